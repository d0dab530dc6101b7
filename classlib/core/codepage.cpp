#include <kiv/core/codepage.h>

#include <kiv/core/charsets.h>
#include <kiv/core/sysutils.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <mutex>

namespace kiv {

namespace {

std::string Lower(std::string_view S) {
  std::string Out(S);
  std::transform(Out.begin(), Out.end(), Out.begin(), [](unsigned char C) {
    return static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C);
  });
  return Out;
}

// The iconv name of a code page given by its number alone.
std::string IconvName(std::string_view Name) {
  const bool Digits = !Name.empty() && std::all_of(Name.begin(), Name.end(),
                                                   [](char C) { return C >= '0' && C <= '9'; });
  return Digits ? "CP" + std::string(Name) : std::string(Name);
}

} // namespace

// One converter each way, kept open: opening one costs more than converting a short text. A
// converter holds state between calls, so each is used under its lock.
struct TCodePage::TIconv {
  iconv_t ToUtf8 = reinterpret_cast<iconv_t>(-1);
  iconv_t FromUtf8 = reinterpret_cast<iconv_t>(-1);
  std::mutex Lock;
  ~TIconv() {
    if (ToUtf8 != reinterpret_cast<iconv_t>(-1)) iconv_close(ToUtf8);
    if (FromUtf8 != reinterpret_cast<iconv_t>(-1)) iconv_close(FromUtf8);
  }

  // Converts In with Cd; false at the first byte that cannot be converted, BadAt its offset.
  static bool Run(iconv_t Cd, std::string_view In, std::string &Out, size_t &BadAt) {
    iconv(Cd, nullptr, nullptr, nullptr, nullptr);
    std::string Result(In.size() * 4 + 16, '\0');
    char *Src = const_cast<char *>(In.data());
    size_t SrcLeft = In.size();
    char *Dst = Result.data();
    size_t DstLeft = Result.size();
    // SrcLeft == 0 on the last round flushes what the converter still holds.
    bool Flushed = false;
    while (!Flushed) {
      Flushed = SrcLeft == 0;
      size_t R = Flushed ? iconv(Cd, nullptr, nullptr, &Dst, &DstLeft)
                         : iconv(Cd, &Src, &SrcLeft, &Dst, &DstLeft);
      if (R != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) {
        const size_t Used = static_cast<size_t>(Dst - Result.data());
        Result.resize(Result.size() * 2);
        Dst = Result.data() + Used;
        DstLeft = Result.size() - Used;
        Flushed = false;
        continue;
      }
      // EILSEQ (no character for these bytes) or EINVAL (cut off at the end).
      BadAt = static_cast<size_t>(Src - In.data());
      return false;
    }
    Result.resize(static_cast<size_t>(Dst - Result.data()));
    Out = std::move(Result);
    return true;
  }
};

TCodePage::TCodePage() = default;

TCodePage::TCodePage(std::string_view Name) {
  const std::string L = Lower(Name);
  if (L == "cp1252" || L == "1252" || L == "windows-1252") return;
  FName = std::string(Name);
  if (L == "utf-8" || L == "utf8" || L == "65001") {
    FUtf8 = true;
    return;
  }
  auto Conv = std::make_shared<TIconv>();
  const std::string IName = IconvName(Name);
  // iconv takes a name loosely (spaces and suffixes such as //TRANSLIT change what it does): only
  // the characters of code page names are taken.
  const bool Plain = std::all_of(IName.begin(), IName.end(), [](char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' ||
           C == '_' || C == '.';
  });
  if (Plain) {
    Conv->ToUtf8 = iconv_open("UTF-8", IName.c_str());
    Conv->FromUtf8 = iconv_open(IName.c_str(), "UTF-8");
  }
  bool Known = Plain && Conv->ToUtf8 != reinterpret_cast<iconv_t>(-1) &&
               Conv->FromUtf8 != reinterpret_cast<iconv_t>(-1) && !IName.empty();
  if (Known) {
    // ASCII's characters in ASCII's bytes, both ways.
    static constexpr std::string_view Probe =
        "object Form1: TForm1 'It''s' #13 = ( ) [ ] < > { } + - 09AZaz_.\r\n";
    std::string Back, There;
    size_t At;
    Known = TIconv::Run(Conv->ToUtf8, Probe, Back, At) && Back == Probe &&
            TIconv::Run(Conv->FromUtf8, Probe, There, At) && There == Probe;
  }
  if (!Known) throw EConvertError("Unknown code page '" + EscapeControls(Name) + "'");
  FIconv = std::move(Conv);
}

bool TCodePage::ToUtf8(std::string_view Bytes, std::string &Out, size_t *BadAt) const {
  if (IsAscii(Bytes)) {
    Out = std::string(Bytes);
    return true;
  }
  if (FUtf8) {
    if (kiv::IsUtf8(Bytes)) {
      Out = std::string(Bytes);
      return true;
    }
    if (BadAt) {
      size_t Pos = 0;
      char32_t C;
      while (Pos < Bytes.size() && NextCodePoint(Bytes, Pos, C)) {}
      *BadAt = Pos;
    }
    return false;
  }
  if (!FIconv) {
    Out = Cp1252ToUtf8(Bytes);
    return true;
  }
  std::lock_guard Guard(FIconv->Lock);
  size_t At = 0;
  if (TIconv::Run(FIconv->ToUtf8, Bytes, Out, At)) return true;
  if (BadAt) *BadAt = At;
  return false;
}

std::string TCodePage::ToUtf8(std::string_view Bytes) const {
  std::string Out;
  size_t At = 0;
  if (!ToUtf8(Bytes, Out, &At))
    throw EConvertError("Bytes that " + FName + " has no character for at offset " +
                        std::to_string(At));
  return Out;
}

bool TCodePage::FromUtf8(std::string_view S, std::string &Out, size_t *BadAt, char32_t *Bad) const {
  if (!FIconv && !FUtf8) return Utf8ToCp1252(S, Out, BadAt, Bad);
  // Malformed UTF-8 first, so that every code page reports it alike.
  size_t Pos = 0;
  char32_t C;
  while (Pos < S.size()) {
    if (!NextCodePoint(S, Pos, C)) {
      if (BadAt) *BadAt = Pos;
      if (Bad) *Bad = 0xFFFD;
      return false;
    }
  }
  if (FUtf8 || IsAscii(S)) {
    Out = std::string(S);
    return true;
  }
  std::lock_guard Guard(FIconv->Lock);
  size_t At = 0;
  std::string Bytes, Back;
  size_t BackAt;
  if (TIconv::Run(FIconv->FromUtf8, S, Bytes, At)) {
    // Some converters give a near character's bytes (cp932 takes ¥ to the byte of \): only bytes
    // that read back as the same characters count.
    if (TIconv::Run(FIconv->ToUtf8, Bytes, Back, BackAt) && Back == S) {
      Out = std::move(Bytes);
      return true;
    }
    // The first character that does not come back.
    At = 0;
    for (size_t Pos = 0; Pos < S.size();) {
      const size_t CharAt = Pos;
      NextCodePoint(S, Pos, C);
      std::string_view One = S.substr(CharAt, Pos - CharAt);
      if (!TIconv::Run(FIconv->FromUtf8, One, Bytes, BackAt) ||
          !TIconv::Run(FIconv->ToUtf8, Bytes, Back, BackAt) || Back != One) {
        At = CharAt;
        break;
      }
    }
  }
  if (BadAt) *BadAt = At;
  if (Bad) {
    size_t P = At;
    *Bad = NextCodePoint(S, P, C) ? C : 0xFFFD;
  }
  return false;
}

namespace {
struct TCharset {
  std::string_view Ident;
  int Value;
  std::string_view CodePage; // empty: names none of its own
};
constexpr TCharset Charsets[] = {
    {"ANSI_CHARSET", 0, "cp1252"},
    {"DEFAULT_CHARSET", 1, ""},
    {"SYMBOL_CHARSET", 2, ""},
    {"MAC_CHARSET", 77, "macintosh"},
    {"SHIFTJIS_CHARSET", 128, "cp932"},
    {"HANGEUL_CHARSET", 129, "cp949"},
    {"JOHAB_CHARSET", 130, "johab"},
    {"GB2312_CHARSET", 134, "gbk"},
    {"CHINESEBIG5_CHARSET", 136, "cp950"},
    {"GREEK_CHARSET", 161, "cp1253"},
    {"TURKISH_CHARSET", 162, "cp1254"},
    {"VIETNAMESE_CHARSET", 163, "cp1258"},
    {"HEBREW_CHARSET", 177, "cp1255"},
    {"ARABIC_CHARSET", 178, "cp1256"},
    {"BALTIC_CHARSET", 186, "cp1257"},
    {"RUSSIAN_CHARSET", 204, "cp1251"},
    {"THAI_CHARSET", 222, "cp874"},
    {"EASTEUROPE_CHARSET", 238, "cp1250"},
    {"OEM_CHARSET", 255, ""},
};
} // namespace

std::optional<std::string_view> CharsetCodePage(int Charset) {
  for (const TCharset &C : Charsets)
    if (C.Value == Charset && !C.CodePage.empty()) return C.CodePage;
  return std::nullopt;
}

std::optional<std::string_view> CharsetCodePage(std::string_view Ident) {
  for (const TCharset &C : Charsets)
    if (SameText(C.Ident, Ident) && !C.CodePage.empty()) return C.CodePage;
  return std::nullopt;
}

} // namespace kiv
