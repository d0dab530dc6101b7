// Code pages: the 8-bit and multi-byte character sets that older programs kept their texts in
// (cp1251 for Russian, cp932 for Japanese, gbk for Chinese, ...), converted to and from UTF-8
// through the C library's iconv. The Western code page (cp1252) is converted by the class
// library itself (charsets.h), so that its five unassigned bytes keep standing for the control
// codes of their value and every byte comes back as it was.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <kiv/core/export.h>

namespace kiv {

// A code page of 8-bit strings: the Western one (cp1252), UTF-8 or one of iconv's, with
// conversions to and from UTF-8.
class KIV_CORE_API TCodePage {
public:
  // The Western code page.
  TCodePage();
  // The code page named as iconv names it, case aside ("cp1251", "CP932", "gbk", "big5",
  // "windows-1250", "utf-8"), or by its number alone ("1251" for cp1251). EConvertError "Unknown
  // code page 'Name'" for a name that iconv has no converter for, or for one whose bytes are not
  // ASCII's where ASCII's characters are (UTF-16, EBCDIC): form descriptions and help texts keep
  // their syntax in ASCII.
  explicit TCodePage(std::string_view Name);

  // Its name as given, "cp1252" for the Western one.
  const std::string &Name() const { return FName; }
  // Whether this is the Western code page (cp1252), converted without iconv.
  bool IsWestern() const { return !FIconv && !FUtf8; }
  // Whether this is UTF-8, converted by checking it only.
  bool IsUtf8() const { return FUtf8; }

  // Bytes in this code page as UTF-8. False at a byte or sequence that it has no character for,
  // or one cut off at the end, with Out unchanged and BadAt (when given) its offset in Bytes.
  bool ToUtf8(std::string_view Bytes, std::string &Out, size_t *BadAt = nullptr) const;
  // The same, throwing EConvertError naming the code page and the offset.
  std::string ToUtf8(std::string_view Bytes) const;
  // S (UTF-8) in this code page. False at a character that it has no bytes for, or at malformed
  // UTF-8, with Out unchanged, BadAt (when given) the offset in S of that character and Bad (when
  // given) the character (0xFFFD for malformed UTF-8).
  bool FromUtf8(std::string_view S, std::string &Out, size_t *BadAt = nullptr,
                char32_t *Bad = nullptr) const;

  // The same code page: the same name as given.
  bool operator==(const TCodePage &Other) const { return FName == Other.FName; }

private:
  struct TIconv;
  std::string FName = "cp1252";
  bool FUtf8 = false;
  std::shared_ptr<TIconv> FIconv; // none for the Western code page and UTF-8
};

//@{
// The code page that a font's Charset names, by its value or its identifier (SHIFTJIS_CHARSET or
// 128 for cp932, RUSSIAN_CHARSET or 204 for cp1251, ANSI_CHARSET or 0 for cp1252, ...); none for
// the charsets that name no code page of their own (DEFAULT_CHARSET, SYMBOL_CHARSET,
// OEM_CHARSET) and for values unknown.
KIV_CORE_API std::optional<std::string_view> CharsetCodePage(int Charset);
KIV_CORE_API std::optional<std::string_view> CharsetCodePage(std::string_view Ident);
//@}

} // namespace kiv
