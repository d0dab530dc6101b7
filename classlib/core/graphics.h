// Colours and fonts as data; the window side draws with them.
#pragma once

#include <cstdint>
#include <string>

#include <kiv/core/export.h>
#include <kiv/core/persistent.h>

namespace kiv {

// $00BBGGRR, or a system colour: the sign bit set and the system colour's index below it.
using TColor = int32_t;

// The system colour of that index.
constexpr TColor SystemColor(int Index) {
  // The index is or-ed in without a mask, so it must be small and not negative. SystemColor(5)
  // gives 0x80000005, a negative TColor, while an explicit colour such as clBlue, 0xFF0000, is
  // positive, so the sign tells the two kinds apart.
  return static_cast<TColor>(0x80000000u | unsigned(Index));
}

//@{
// The system colours, by their classic indexes: each shows as the classic default scheme has it
// (ColorToRGB).
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
//@}

//@{
// The sixteen named colours.
inline constexpr TColor clBlack = 0x000000;
// Read the digits as blue, green, red: 0x000080 is half-strength red, and 0x800000 is navy.
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
//@}

// The colour of those red, green and blue parts.
constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) {
  // The bytes are promoted to int before the shifts and the top byte stays zero, so the result
  // can't be taken for a system colour. RGB(255, 0, 0) is 0x0000FF, the value of clRed.
  return R | G << 8 | B << 16;
}

// The RGB value of a colour; system colours take the classic default scheme.
KIV_CORE_API TColor ColorToRGB(TColor Color);

extern KIV_CORE_API const TTypeInfo TypeInfoColor; // integers with the cl... names

//@{
// A font's styles.
enum class KIV_CORE_API TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
//@}
// A font's pitch.
enum class KIV_CORE_API TFontPitch { fpDefault, fpVariable, fpFixed };

//@{
// The types of a font's Style (its members, and the set) and Pitch properties.
extern KIV_CORE_API const TTypeInfo TypeInfoFontStyle;
extern KIV_CORE_API const TTypeInfo TypeInfoFontStyles;
extern KIV_CORE_API const TTypeInfo TypeInfoFontPitch;
//@}

// A font's attributes: face, height, style, pitch and colour.
class KIV_CORE_API TFont : public TPersistent {
  KIV_CLASS(TFont, TPersistent)

  TFont() = default;

  //@{
  // The text's colour (clWindowText at first).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  //@}
  //@{
  // Negative: the character height in pixels; positive: the cell height.
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  //@}
  //@{
  // The face's name ("MS Sans Serif" at first).
  const std::string &Name() const { return FName; }
  void SetName(std::string_view Value);
  //@}
  //@{
  // Bold, italic, underlined, struck out.
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  //@}
  //@{
  // The pitch asked for: the face's own (fpDefault), proportional or fixed.
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  //@}
  //@{
  // Size in points at 96 pixels per inch, derived from Height.
  int Size() const;
  void SetSize(int Points);
  //@}

  void Assign(TPersistent *Source) override;

  // Fired after every change of an attribute.
  TNotifyEvent OnChange;

private:
  // Without a handler this does nothing, as TEvent tests its code pointer before the call.
  void Changed() { OnChange(this); }
  TColor FColor = clWindowText;
  // 11 pixels at 96 per inch are 11 * 72 / 96 = 8.25 points.
  int FHeight = -11;
  std::string FName = "MS Sans Serif";
  TFontStyles FStyle;
  TFontPitch FPitch = TFontPitch::fpDefault;
};

} // namespace kiv
