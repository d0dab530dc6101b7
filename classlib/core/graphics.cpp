/*
 * Describes colours, font styles and pitches to the property system and implements TFont on top of
 * them. Each setter ignores a value that is already set; otherwise it stores the value and calls
 * Changed. Size has no field of its own: it is computed from FHeight and set through SetHeight.
 */
#include <kiv/core/graphics.h>

namespace kiv {

static constexpr TIdentMapEntry ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
};

const TTypeInfo TypeInfoColor{TTypeKind::Integer, "TColor", INT32_MIN, INT32_MAX, ColorNames};

// These names carry no values, unlike ColorNames, so their order must follow the enumerators.
static constexpr std::string_view FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline",
                                                      "fsStrikeOut"};
const TTypeInfo TypeInfoFontStyle = MakeEnumType("TFontStyle", FontStyleNames);
const TTypeInfo TypeInfoFontStyles = MakeSetType("TFontStyles", &TypeInfoFontStyle);
static constexpr std::string_view FontPitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
const TTypeInfo TypeInfoFontPitch = MakeEnumType("TFontPitch", FontPitchNames);

// A negative Color is a system colour whose low byte indexes Scheme: low byte 5 gives clWhite.
// Indexes past the table's end give clBlack.
TColor ColorToRGB(TColor Color) {
  // The classic default scheme, indexed by system colour.
  static constexpr TColor Scheme[] = {
      clSilver, clTeal,  clNavy,   clWhite,  clWhite, clWhite, clBlack,  clBlack,
      clBlack,  clWhite, clSilver, clSilver, clGray,  clNavy,  clWhite,  clSilver,
      clGray,   clGray,  clBlack,  clBlack,  clWhite, clBlack, clSilver,
  };
  if (Color >= 0) return Color & 0xFFFFFF;
  unsigned Index = static_cast<unsigned>(Color) & 0xFF;
  return Index < std::size(Scheme) ? Scheme[Index] : clBlack;
}

TClass TFont::StaticClass() {
  // Size is not stored because Height already holds the same information, and more exactly: Height
  // -14 reads as Size 11, but setting Size 11 gives Height -15.
  static const TPropInfo Props[] = {
      OrdProp<&TFont::Color, &TFont::SetColor>("Color", &TypeInfoColor),
      OrdProp<&TFont::Height, &TFont::SetHeight>("Height", &TypeInfoInteger),
      StrProp<&TFont::Name, &TFont::SetName>("Name"),
      OrdProp<&TFont::Pitch, &TFont::SetPitch>("Pitch", &TypeInfoFontPitch)
          .WithDefault(static_cast<int>(TFontPitch::fpDefault)),
      OrdProp<&TFont::Size, &TFont::SetSize>("Size", &TypeInfoInteger).NotStored(),
      OrdProp<&TFont::Style, &TFont::SetStyle>("Style", &TypeInfoFontStyles),
  };
  static const TClassInfo Info("TFont", TPersistent::StaticClass(), nullptr, Props);
  return &Info;
}

void TFont::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

void TFont::SetHeight(int Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  Changed();
}

// An empty name leaves the current one in place.
void TFont::SetName(std::string_view Value) {
  if (Value.empty() || FName == Value) return;
  FName = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (FPitch == Value) return;
  FPitch = Value;
  Changed();
}

// The sign flips: a negative height gives a positive size. Adding 48, half the divisor, rounds to
// the nearest point, so Height -11 gives 840 / 96 = 8, and Height 11 gives -8.
int TFont::Size() const {
  int Pixels = FHeight < 0 ? -FHeight : FHeight;
  int Points = (Pixels * 72 + 48) / 96;
  return FHeight < 0 ? Points : -Points;
}

void TFont::SetSize(int Points) {
  // Division truncates toward zero, so the rounding term takes the sign of Points. Size 8 gives
  // 804 / 72 = 11, hence Height -11; Size -8 gives Height 11.
  int Pixels = (Points * 96 + (Points < 0 ? -36 : 36)) / 72;
  SetHeight(-Pixels);
}

void TFont::Assign(TPersistent *Source) {
  if (!Is<TFont>(Source)) return TPersistent::Assign(Source);
  auto *F = static_cast<TFont *>(Source);
  if (F == this) return;
  // Compared before copying, since afterwards the fields are equal. Copying the fields directly
  // instead of through the setters means Changed runs at most once, when the whole font is in
  // place.
  bool Differs = FColor != F->FColor || FHeight != F->FHeight || FName != F->FName ||
                 FStyle != F->FStyle || FPitch != F->FPitch;
  FColor = F->FColor;
  FHeight = F->FHeight;
  FName = F->FName;
  FStyle = F->FStyle;
  FPitch = F->FPitch;
  if (Differs) Changed();
}

} // namespace kiv
