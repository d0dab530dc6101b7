// TBevel and TPaintBox.
#include <kiv/ui/extctrls.h>

namespace kiv {

namespace {
// Kept in the order of TBevelShape's enumerators: bsTopLine has the value 2 and stands at index 2.
constexpr std::string_view BevelShapeNames[] = {"bsBox",        "bsFrame",    "bsTopLine",
                                                "bsBottomLine", "bsLeftLine", "bsRightLine"};
constexpr std::string_view BevelStyleNames[] = {"bsLowered", "bsRaised"};

// LineTo leaves its end pixel unpainted, so callers pass one past the last: from (0, 0) to (50, 0)
// the pixels 0 to 49 are painted.
void Line(TCanvas *C, TColor Color, int X1, int Y1, int X2, int Y2) {
  C->Pen()->SetColor(Color);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

// Top and left edges of the pixels L..R, T..B (inclusive) in TopLeft, bottom and right edges in
// BottomRight.
void BevelRect(TCanvas *C, int L, int T, int R, int B, TColor TopLeft, TColor BottomRight) {
  // The left edge runs upward and stops just below (L, T); the top edge paints that corner.
  Line(C, TopLeft, L, B, L, T);
  Line(C, TopLeft, L, T, R + 1, T);
  // Drawn after the other two, these edges take the shared corners (R, T) and (L, B) for
  // BottomRight. The bottom line may stop before R because this one has already painted (R, B).
  Line(C, BottomRight, R, T, R, B + 1);
  Line(C, BottomRight, L, B, R, B);
}
} // namespace

const TTypeInfo TypeInfoBevelShape = MakeEnumType("TBevelShape", BevelShapeNames);
const TTypeInfo TypeInfoBevelStyle = MakeEnumType("TBevelStyle", BevelStyleNames);

TClass TBevel::StaticClass() {
  // Both defaults are ordinal 0, bsBox and bsLowered, the values the fields start with.
  static const TPropInfo Props[] = {
      OrdProp<&TBevel::Shape, &TBevel::SetShape>("Shape", &TypeInfoBevelShape).WithDefault(0),
      OrdProp<&TBevel::Style, &TBevel::SetStyle>("Style", &TypeInfoBevelStyle).WithDefault(0),
  };
  static const TClassInfo Info("TBevel", TGraphicControl::StaticClass(), ConstructorOf<TBevel>(),
                               Props);
  return &Info;
}

TBevel::TBevel(TComponent *AOwner) : TGraphicControl(AOwner) {
  // Nothing to click: mouse input goes through to whatever the frame surrounds.
  FControlStyle.Exclude(TControlStyleItem::csCaptureMouse);
  FControlStyle.Exclude(TControlStyleItem::csClickEvents);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void TBevel::AccessibleInfo(ACCINFO &Info) const {
  // The base fills the record first; the role has to be set after it to prevail.
  TGraphicControl::AccessibleInfo(Info);
  const bool Box = FShape == TBevelShape::bsBox || FShape == TBevelShape::bsFrame;
  Info.Role = Box ? ROLE_SYSTEM_GROUPING : ROLE_SYSTEM_SEPARATOR;
}

void TBevel::Paint() {
  TCanvas *C = Canvas();
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(TPenStyle::psSolid);
  const bool Lowered = FStyle == TBevelStyle::bsLowered;
  const TColor Dark = Lowered ? clBtnShadow : clBtnHighlight;
  const TColor Light = Lowered ? clBtnHighlight : clBtnShadow;
  const int W = FWidth, H = FHeight;
  // An empty control has nothing to outline: with W = 0 the right edge would fall at -1.
  if (W <= 0 || H <= 0) return;
  switch (FShape) {
  case TBevelShape::bsBox: BevelRect(C, 0, 0, W - 1, H - 1, Dark, Light); break;
  case TBevelShape::bsFrame:
    // Etched: a light rectangle one pixel down and right of a dark one.
    BevelRect(C, 1, 1, W - 1, H - 1, Light, Light);
    // In a 50 by 50 control the light outline spans 1 to 49 and the dark one 0 to 48. They cross
    // at (1, 48) and (48, 1), where the dark one, drawn second, stays on top.
    BevelRect(C, 0, 0, W - 2, H - 2, Dark, Dark);
    break;
  case TBevelShape::bsTopLine:
    Line(C, Dark, 0, 0, W, 0);
    Line(C, Light, 0, 1, W, 1);
    break;
  case TBevelShape::bsBottomLine:
    // With H = 50 the dark line is row 48 and the light one row 49, the last of the control.
    Line(C, Dark, 0, H - 2, W, H - 2);
    Line(C, Light, 0, H - 1, W, H - 1);
    break;
  case TBevelShape::bsLeftLine:
    Line(C, Dark, 0, 0, 0, H);
    Line(C, Light, 1, 0, 1, H);
    break;
  case TBevelShape::bsRightLine:
    Line(C, Dark, W - 2, 0, W - 2, H);
    Line(C, Light, W - 1, 0, W - 1, H);
    break;
  }
}

TClass TPaintBox::StaticClass() {
  static const TPropInfo Props[] = {
      EventProp<&TPaintBox::OnPaint, &TPaintBox::OnPaint>("OnPaint"),
  };
  static const TClassInfo Info("TPaintBox", TGraphicControl::StaticClass(),
                               ConstructorOf<TPaintBox>(), Props);
  return &Info;
}

TPaintBox::TPaintBox(TComponent *AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
  TCanvas *C = Canvas();
  // Set before each OnPaint, so that a font or brush colour left by the previous paint does not
  // carry over.
  C->SetFont(FFont.get());
  C->Brush()->SetColor(FColor);
  OnPaint(this);
}

} // namespace kiv
