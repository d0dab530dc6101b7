/*
 * Fills %s placeholders in message patterns and compares names without regard to ASCII case, both
 * byte by byte.
 */
#include <kiv/core/sysutils.h>

namespace kiv {

std::string Format(std::string_view Pattern, std::initializer_list<std::string_view> Args) {
  std::string Result;
  Result.reserve(Pattern.size() + 32);
  auto Arg = Args.begin();
  for (size_t I = 0; I < Pattern.size(); ++I) {
    if (Pattern[I] == '%' && I + 1 < Pattern.size() && Pattern[I + 1] == 's') {
      // A %s beyond the last argument yields nothing; inserted text is not scanned again, so a %s
      // within it stays.
      if (Arg != Args.end()) Result += *Arg++;
      ++I;
    } else {
      Result += Pattern[I];
    }
  }
  return Result;
}

bool SameText(std::string_view A, std::string_view B) {
  // Folding ASCII case keeps the length, so unequal sizes settle it.
  if (A.size() != B.size()) return false;
  // ASCII letters only, whatever the locale: bytes of UTF-8 names compare as they are.
  auto Lower = [](char C) {
    auto U = static_cast<unsigned char>(C);
    return U >= 'A' && U <= 'Z' ? U + ('a' - 'A') : U;
  };
  for (size_t I = 0; I < A.size(); ++I)
    if (A[I] != B[I] && Lower(A[I]) != Lower(B[I])) return false;
  return true;
}

} // namespace kiv
