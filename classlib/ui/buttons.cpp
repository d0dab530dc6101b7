// TSpeedButton and TBitBtn, with the face, glyph and layout drawing they share.
#include <kiv/ui/buttons.h>

#include <algorithm>

namespace kiv {

namespace {
// Must stay in the order of TBitBtnKind, as each name is matched to its value by position.
constexpr std::string_view BitBtnKindNames[] = {"bkCustom", "bkOK", "bkCancel"};

// GDI calls such as SetTextColor need a real RGB value, while colours like clBtnFace are system
// colour names.
COLORREF RGBOf(TColor C) {
  return static_cast<COLORREF>(ColorToRGB(C));
}

void Line(TCanvas *C, TColor Color, int X1, int Y1, int X2, int Y2) {
  C->Pen()->SetColor(Color);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

// Fills R with the face colour and draws a raised or a sunken edge two pixels wide; R becomes
// the area inside the edge.
void DrawFace(TCanvas *C, TRect &R, bool Sunken) {
  C->Brush()->SetStyle(TBrushStyle::bsSolid);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(R);
  // TRect excludes its right and bottom edge, so Rt and B are the last column and row inside it.
  const int L = R.Left, T = R.Top, Rt = R.Right - 1, B = R.Bottom - 1;
  // Too small for two edges of two pixels: the area is filled, and R goes back to the caller
  // unshrunk.
  if (R.Width() < 4 || R.Height() < 4) return;
  // LineTo leaves out its end point, so the lines run one pixel past the corner: in a button 25
  // wide, a line from 0 to Rt + 1 = 25 covers pixels 0 to 24. The order matters too, as later
  // lines take over the corners they share with earlier ones.
  if (Sunken) {
    Line(C, clBlack, L, B, L, T);
    Line(C, clBlack, L, T, Rt + 1, T);
    Line(C, clBtnShadow, L + 1, B - 1, L + 1, T + 1);
    Line(C, clBtnShadow, L + 1, T + 1, Rt, T + 1);
    Line(C, clBtnHighlight, L, B, Rt + 1, B);
    Line(C, clBtnHighlight, Rt, B, Rt, T - 1);
  } else {
    Line(C, clBtnHighlight, L, B, L, T);
    Line(C, clBtnHighlight, L, T, Rt + 1, T);
    Line(C, clBlack, L, B, Rt + 1, B);
    Line(C, clBlack, Rt, B, Rt, T - 1);
    Line(C, clBtnShadow, L + 1, B - 1, Rt, B - 1);
    Line(C, clBtnShadow, Rt - 1, B - 1, Rt - 1, T);
  }
  InflateRect(&R, -2, -2);
}

// A latched-down button's face: a checkerboard of white and the face colour.
void DrawDither(TCanvas *C, const TRect &R) {
  // Each row takes two bytes, because CreateBitmap wants rows padded to 16 bits; the second byte
  // of a pair is only padding.
  static const BYTE Bits[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  HBITMAP B = CreateBitmap(8, 8, 1, 1, Bits);
  HBRUSH P = CreatePatternBrush(B);
  HDC DC = C->Handle();
  // A monochrome pattern brush has no colours of its own: it takes the DC's text colour for 0 bits
  // and background colour for 1 bits, so both must be set before PatBlt.
  SetTextColor(DC, RGBOf(clBtnHighlight));
  SetBkColor(DC, RGBOf(clBtnFace));
  HGDIOBJ Old = SelectObject(DC, P);
  PatBlt(DC, R.Left, R.Top, R.Width(), R.Height(), PATCOPY);
  // A brush must not be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(DC, Old);
  DeleteObject(P);
  DeleteObject(B);
}

// Width of one image: a bitmap 36 wide with 2 images gives 18. An empty glyph gives 0, which
// Layout and DrawGlyph take as no glyph.
int GlyphWidth(const TBitmap *G, int NumGlyphs) {
  return G->Empty() ? 0 : G->Width() / std::max(NumGlyphs, 1);
}

// Image Index of the glyph (the first one when there are fewer), its transparent colour left out.
void DrawGlyph(TCanvas *C, TBitmap *G, int NumGlyphs, int Index, int X, int Y) {
  int W = GlyphWidth(G, NumGlyphs);
  if (W <= 0) return;
  // With 2 images, Index 3 (latched down) draws image 0.
  if (Index >= NumGlyphs) Index = 0;
  TRect Src = Bounds(Index * W, 0, W, G->Height());
  C->BrushCopy(Bounds(X, Y, W, G->Height()), G, Src, G->TransparentColor());
}

// Where Layout puts things: the glyph's top-left corner and the caption's rectangle, in the same
// coordinates as Area.
struct TLayout {
  TPoint Glyph;
  TRect Text;
};

// Glyph left of the caption inside Area. Margin -1 centres the pair; Spacing -1 spreads the
// space evenly (with Margin -1) or centres the caption in the space right of the glyph.
TLayout Layout(const TRect &Area, TSize Glyph, TSize Text, int Margin, int Spacing) {
  const int W = Area.Width(), H = Area.Height();
  // With only a glyph or only a caption there is no gap to leave, and Margin -1 then centres the
  // one that is there.
  if (Glyph.cx == 0 || Text.cx == 0) Spacing = 0;
  if (Margin == -1) {
    // With W 100, a glyph 16 wide and a caption 40 wide, Margin and Spacing -1 share the 44 free
    // pixels in three: both become 14, the glyph starts at 14 and the caption at 44.
    if (Spacing == -1) {
      Margin = (W - Glyph.cx - Text.cx) / 3;
      Spacing = Margin;
    } else {
      // With the same sizes and Spacing 4, Margin is (100 - 16 - 4 - 40) / 2 = 20, so the caption
      // starts at 40. A pair wider than Area gives a negative Margin and sticks out at the left.
      Margin = (W - Glyph.cx - Spacing - Text.cx) / 2;
    }
  } else if (Spacing == -1) {
    // With the same sizes and Margin 10, 34 pixels are left around the caption: Spacing becomes 17
    // and the caption starts at 43.
    Spacing = (W - Margin - Glyph.cx - Text.cx) / 2;
  }
  TLayout L;
  L.Glyph = Point(Area.Left + Margin, Area.Top + (H - Glyph.cy) / 2);
  L.Text = Bounds(Area.Left + Margin + Glyph.cx + Spacing, Area.Top + (H - Text.cy) / 2, Text.cx,
                  Text.cy);
  return L;
}

// DT_CALCRECT makes DrawText measure without drawing. It measures with the canvas's current font,
// so the Paint methods call SetFont first.
TSize CaptionSize(TCanvas *C, const std::string &Caption) {
  if (Caption.empty()) return {};
  TRect R;
  DrawText(C->Handle(), Caption.c_str(), -1, &R, DT_SINGLELINE | DT_CALCRECT);
  return {R.Width(), R.Height()};
}

void DrawCaption(TCanvas *C, const std::string &Caption, TRect R, bool Enabled) {
  if (Caption.empty()) return;
  // A clear brush lets the face show between the letters. It is set back to solid at the end for
  // whatever is drawn next.
  C->Brush()->SetStyle(TBrushStyle::bsClear);
  const UINT Flags = DT_SINGLELINE | DT_NOCLIP;
  if (Enabled) {
    C->Font()->SetColor(clBtnText);
    DrawText(C->Handle(), Caption.c_str(), -1, &R, Flags);
  } else {
    // Disabled text looks engraved: a light copy one pixel down and right, then the
    // shadow-coloured text over it. Drawn the other way round, the light copy would cover the dark
    // one.
    TRect Light = R;
    OffsetRect(&Light, 1, 1);
    C->Font()->SetColor(clBtnHighlight);
    DrawText(C->Handle(), Caption.c_str(), -1, &Light, Flags);
    C->Font()->SetColor(clBtnShadow);
    DrawText(C->Handle(), Caption.c_str(), -1, &R, Flags);
  }
  C->Brush()->SetStyle(TBrushStyle::bsSolid);
}

bool IsLoading(const TComponent *C) {
  return C->ComponentState().Contains(TComponentStateItem::csLoading);
}

// Keeps the number of images within what a glyph can hold: 0 becomes 1 and 9 becomes 4.
int ClampGlyphs(int Value) {
  return std::clamp(Value, 1, 4);
}
} // namespace

const TTypeInfo TypeInfoBitBtnKind = MakeEnumType("TBitBtnKind", BitBtnKindNames);

// ---------------------------------------------------------------------------------------------
TClass TSpeedButton::StaticClass() {
  static const TPropInfo Props[] = {
      OrdProp<&TControl::Color, &TControl::SetColor>("Color", &TypeInfoColor)
          .WithDefault(clBtnFace),
      OrdProp<&TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp>("AllowAllUp",
                                                                       &TypeInfoBoolean)
          .WithDefault(0),
      OrdProp<&TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex>("GroupIndex",
                                                                       &TypeInfoInteger)
          .WithDefault(0),
      OrdProp<&TSpeedButton::Down, &TSpeedButton::SetDown>("Down", &TypeInfoBoolean).WithDefault(0),
      StrProp<&TControl::Caption, &TControl::SetCaption>("Caption"),
      ObjProp<&TSpeedButton::Glyph, &TSpeedButton::SetGlyph>("Glyph"),
      OrdProp<&TSpeedButton::Margin, &TSpeedButton::SetMargin>("Margin", &TypeInfoInteger)
          .WithDefault(-1),
      OrdProp<&TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs>("NumGlyphs", &TypeInfoInteger)
          .WithDefault(1),
      OrdProp<&TSpeedButton::Spacing, &TSpeedButton::SetSpacing>("Spacing", &TypeInfoInteger)
          .WithDefault(4),
  };
  static const TClassInfo Info("TSpeedButton", TGraphicControl::StaticClass(),
                               ConstructorOf<TSpeedButton>(), Props);
  return &Info;
}

TSpeedButton::TSpeedButton(TComponent *AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  FColor = clBtnFace;
  FGlyph->OnChange = TNotifyEvent::Bind<&TSpeedButton::GlyphChanged>(this);
  // The click comes from MouseUp, after the latching.
  FControlStyle.Exclude(TControlStyleItem::csClickEvents);
  SetBounds(0, 0, 25, 25);
}

TSpeedButton::~TSpeedButton() {}

void TSpeedButton::GlyphChanged(TObject *) {
  Invalidate();
}

// Calls Fn for the other speed buttons with the same parent and group number. Group 0 means no
// group, so such buttons never affect each other, and a button without a parent visits nobody.
template <class F> void TSpeedButton::ForEachInGroup(F &&Fn) {
  if (!FParent || FGroupIndex == 0) return;
  for (int I = 0; I < FParent->ControlCount(); ++I) {
    TControl *C = FParent->Controls(I);
    if (C == this || !Is<TSpeedButton>(C)) continue;
    auto *B = static_cast<TSpeedButton *>(C);
    if (B->FGroupIndex == FGroupIndex) Fn(B);
  }
}

// Callers that change FDown do so before this call, since the event sent here can make a screen
// reader ask AccessibleInfo, which reads FDown. An unchanged state causes neither a repaint nor an
// event.
void TSpeedButton::SetState(TButtonState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
  // Every change of Down changes the state too.
  NotifyAccessible(this, EVENT_OBJECT_STATECHANGE);
}

// The base call comes first because it sets the graphic role and the name from the caption, which
// are then replaced or completed here.
void TSpeedButton::AccessibleInfo(ACCINFO &Info) const {
  TGraphicControl::AccessibleInfo(Info);
  Info.Role = ROLE_SYSTEM_PUSHBUTTON;
  if (Info.Name.empty()) Info.Name = Name();
  if (FGroupIndex != 0) Info.State |= STATE_SYSTEM_CHECKABLE;
  if (FDown) Info.State |= STATE_SYSTEM_CHECKED;
  if (FState == TButtonState::bsDown || FState == TButtonState::bsExclusive)
    Info.State |= STATE_SYSTEM_PRESSED;
  if (FEnabled) Info.DefaultAction = "Press";
}

// Follows the order of MouseUp: latch first, then Click. A down button that may not go up stays
// down but still fires its click.
bool TSpeedButton::AccessibleAction() {
  if (!FEnabled || !FVisible) return false;
  if (FGroupIndex != 0) SetDown(!FDown);
  Click();
  return true;
}

void TSpeedButton::SetNumGlyphs(int Value) {
  Value = ClampGlyphs(Value);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  // -1 is the request to centre in Layout; anything below it is ignored, leaving the old margin.
  if (FMargin == Value || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

// While loading, only the number is stored and Loaded applies the rules. Afterwards, a down button
// that leaves for group 0 springs up, because only grouped buttons can stay down.
void TSpeedButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  if (IsLoading(this)) return;
  if (Value == 0 && FDown) {
    FDown = false;
    SetState(TButtonState::bsUp);
  }
  // A group shares AllowAllUp.
  bool AllUp = FAllowAllUp;
  // If this button or any member of the new group allows all up, the whole group does: a button
  // with False joining one with True becomes True. In group 0 nobody is visited and the button
  // keeps its own value.
  ForEachInGroup([&](TSpeedButton *B) { AllUp = AllUp || B->FAllowAllUp; });
  SetAllowAllUp(AllUp);
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  if (IsLoading(this)) return;
  // Sets the field directly: calling the setter on the others would make each of them call back
  // into the group without end.
  ForEachInGroup([&](TSpeedButton *B) { B->FAllowAllUp = Value; });
}

void TSpeedButton::SetDown(bool Value) {
  // Properties of a description come in any order: the rules apply once all are read.
  if (IsLoading(this)) {
    FDown = Value;
    FState = Value ? TButtonState::bsExclusive : TButtonState::bsUp;
    return;
  }
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // Value can only be False here, as it differs from a True FDown: the group's down button refuses
  // to go up unless AllowAllUp is set.
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  SetState(Value ? TButtonState::bsExclusive : TButtonState::bsUp);
  // The others are released by hand, since SetDown(false) would be refused without AllowAllUp and
  // leave two buttons down.
  if (Value)
    ForEachInGroup([](TSpeedButton *B) {
      if (!B->FDown) return;
      B->FDown = false;
      B->SetState(TButtonState::bsUp);
    });
}

// Replays what the description stored, now under the group's rules. FDown is cleared first because
// SetDown returns early on an unchanged value. If two buttons of a group were stored down, the
// first one loaded releases the other, whose own Loaded then finds FDown False.
void TSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  bool Down = FDown && FGroupIndex != 0;
  FDown = false;
  FState = TButtonState::bsUp;
  // Only True is passed on; passing on False would wipe out a True that another member has already
  // spread.
  if (FAllowAllUp) SetAllowAllUp(true);
  if (Down) SetDown(true);
}

// A latched button keeps its latched state while pressed. FDragging marks the press as begun here,
// and MouseMove and MouseUp do nothing without it.
void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != TMouseButton::mbLeft || !FEnabled) return;
  if (!FDown) SetState(TButtonState::bsDown);
  FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // Dragging off the button lets it spring up and dragging back presses it again, showing whether
  // a release now would click.
  bool Inside = PtInRect(ClientRect(), Point(X, Y));
  if (FDown)
    SetState(TButtonState::bsExclusive);
  else
    SetState(Inside ? TButtonState::bsDown : TButtonState::bsUp);
}

// Ends the press, latches, then clicks. A release outside neither latches nor clicks, but still
// clears the pressed look.
void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button != TMouseButton::mbLeft || !FDragging) return;
  FDragging = false;
  bool Inside = PtInRect(ClientRect(), Point(X, Y));
  if (FGroupIndex == 0) {
    SetState(TButtonState::bsUp);
  } else {
    if (Inside) SetDown(!FDown);
    // SetDown may have refused or not been called, so the state is taken from FDown again;
    // otherwise the button could stay in bsDown.
    SetState(FDown ? TButtonState::bsExclusive : TButtonState::bsUp);
  }
  // Click comes last, so an OnClick handler sees the final Down and State.
  if (Inside) Click();
}

void TSpeedButton::Paint() {
  TCanvas *C = Canvas();
  TRect R = ClientRect();
  const bool Sunken = FState == TButtonState::bsDown || FState == TButtonState::bsExclusive;
  DrawFace(C, R, Sunken);
  // The checkerboard goes in before R is shifted, so that it fills exactly the area DrawFace left
  // inside the edge.
  if (FState == TButtonState::bsExclusive && !FDragging) DrawDither(C, R);
  // Glyph and caption move one pixel down and right with a sunken face.
  if (Sunken) OffsetRect(&R, 1, 1);
  C->SetFont(FFont.get());
  TSize G{GlyphWidth(FGlyph.get(), FNumGlyphs), FGlyph->Empty() ? 0 : FGlyph->Height()};
  TLayout L = Layout(R, G, CaptionSize(C, FText), FMargin, FSpacing);
  // Picks the image by position: 0 up, 1 disabled, 2 pressed, 3 latched down. Disabled comes
  // before the other states, so a disabled latched button draws image 1.
  int Image = !FEnabled ? 1 : FState == TButtonState::bsDown ? 2 : Sunken ? 3 : 0;
  DrawGlyph(C, FGlyph.get(), FNumGlyphs, Image, L.Glyph.X, L.Glyph.Y);
  DrawCaption(C, FText, L.Text, FEnabled);
}

// ---------------------------------------------------------------------------------------------
namespace {
// What SetKind gives a button of one kind. Glyph names a bitmap resource of the program.
struct TKindValues {
  const char *Caption;
  const char *Glyph;
  TModalResult Result;
};
// Indexed by TBitBtnKind, so the rows must keep the order of the enum.
constexpr TKindValues KindValues[] = {
    {"", "", mrNone}, {"OK", "BBOK", mrOk}, {"Cancel", "BBCANCEL", mrCancel}};

// The object is cast without a check: this and the functions below may be used only for the
// properties of a TBitBtn.
const TKindValues &ValuesOf(const TObject *O) {
  return KindValues[static_cast<int>(static_cast<const TBitBtn *>(O)->Kind())];
}
bool IsCustom(const TObject *O) {
  return static_cast<const TBitBtn *>(O)->Kind() == TBitBtnKind::bkCustom;
}
// What a Kind sets is stored only where the button differs from it.
bool CaptionStored(const TObject *O) {
  // For an OK button the caption "OK" gives False and "Accept" gives True.
  return IsCustom(O) || static_cast<const TBitBtn *>(O)->Caption() != ValuesOf(O).Caption;
}
bool DefaultStored(const TObject *O) {
  auto *B = static_cast<const TBitBtn *>(O);
  // The comparison in brackets is the value SetKind gives: Default is on for bkOK and off for
  // bkCancel.
  return IsCustom(O) || B->Default() != (B->Kind() == TBitBtnKind::bkOK);
}
bool CancelStored(const TObject *O) {
  auto *B = static_cast<const TBitBtn *>(O);
  return IsCustom(O) || B->Cancel() != (B->Kind() == TBitBtnKind::bkCancel);
}
bool ModalResultStored(const TObject *O) {
  return IsCustom(O) || static_cast<const TBitBtn *>(O)->ModalResult() != ValuesOf(O).Result;
}
bool NumGlyphsStored(const TObject *O) {
  // 2 is the number of images SetKind sets for each kind but bkCustom.
  return IsCustom(O) || static_cast<const TBitBtn *>(O)->NumGlyphs() != 2;
}
} // namespace

TClass TBitBtn::StaticClass() {
  static const TPropInfo Props[] = {
      OrdProp<&TButton::Cancel, &TButton::SetCancel>("Cancel", &TypeInfoBoolean)
          .WithDefault(0)
          .StoredWhen(&CancelStored),
      StrProp<&TControl::Caption, &TControl::SetCaption>("Caption").StoredWhen(&CaptionStored),
      OrdProp<&TButton::Default, &TButton::SetDefault>("Default", &TypeInfoBoolean)
          .WithDefault(0)
          .StoredWhen(&DefaultStored),
      OrdProp<&TButton::ModalResult, &TButton::SetModalResult>("ModalResult", &TypeInfoModalResult)
          .WithDefault(mrNone)
          .StoredWhen(&ModalResultStored),
      ObjProp<&TBitBtn::Glyph, &TBitBtn::SetGlyph>("Glyph").StoredWhen(&IsCustom),
      OrdProp<&TBitBtn::Kind, &TBitBtn::SetKind>("Kind", &TypeInfoBitBtnKind).WithDefault(0),
      OrdProp<&TBitBtn::Margin, &TBitBtn::SetMargin>("Margin", &TypeInfoInteger).WithDefault(-1),
      OrdProp<&TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs>("NumGlyphs", &TypeInfoInteger)
          .WithDefault(1)
          .StoredWhen(&NumGlyphsStored),
      OrdProp<&TBitBtn::Spacing, &TBitBtn::SetSpacing>("Spacing", &TypeInfoInteger).WithDefault(4),
  };
  static const TClassInfo Info("TBitBtn", TButton::StaticClass(), ConstructorOf<TBitBtn>(), Props);
  return &Info;
}

TBitBtn::TBitBtn(TComponent *AOwner)
    : TButton(AOwner), FCanvas(std::make_unique<TControlCanvas>()),
      FGlyph(std::make_unique<TBitmap>()) {
  FCanvas->SetControl(this);
  FGlyph->OnChange = TNotifyEvent::Bind<&TBitBtn::GlyphChanged>(this);
  // Drawn here, not by a standard button: clicks come from the mouse messages.
  FControlStyle.Include(TControlStyleItem::csClickEvents);
}

TBitBtn::~TBitBtn() {
  // The window goes first, while canvas and glyph still exist: messages sent during its
  // destruction can still reach Dispatch and the painting here. Left to a base destructor, they
  // would come after these members were gone.
  DestroyHandle();
  FCanvas = nullptr;
  FGlyph = nullptr;
}

void TBitBtn::CreateParams(TCreateParams &P) {
  TWinControl::CreateParams(P); // a plain window of its own class
}

void TBitBtn::GlyphChanged(TObject *) {
  // A glyph of one's own makes the button a custom one.
  if (!FSettingKind) FKind = TBitBtnKind::bkCustom;
  Invalidate();
}

// Applies a kind's whole set of values. There is no early return for the same kind, so setting
// bkOK again brings back the caption "OK" on a button that was renamed. bkCustom changes nothing
// but the kind.
void TBitBtn::SetKind(TBitBtnKind Value) {
  FKind = Value;
  if (Value == TBitBtnKind::bkCustom) return;
  const TKindValues &K = KindValues[static_cast<int>(Value)];
  // Loading the glyph below fires GlyphChanged, which would turn the kind back to bkCustom without
  // this flag.
  FSettingKind = true;
  SetCaption(K.Caption);
  SetDefault(Value == TBitBtnKind::bkOK);
  SetCancel(Value == TBitBtnKind::bkCancel);
  SetModalResult(K.Result);
  FNumGlyphs = 2;
  // A program without the standard glyph still gets a working button.
  if (HBITMAP H = LoadBitmap(HInstance, K.Glyph))
    FGlyph->SetHandle(H);
  else
    FGlyph->Assign(nullptr);
  FSettingKind = false;
  Invalidate();
}

void TBitBtn::SetNumGlyphs(int Value) {
  Value = ClampGlyphs(Value);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TBitBtn::SetMargin(int Value) {
  if (FMargin == Value || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TBitBtn::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

// The argument is not needed: Paint asks IsActive for the black border, so a repaint is enough.
void TBitBtn::SetButtonStyle(bool) {
  Invalidate();
}

void TBitBtn::SetPressed(bool Value) {
  if (FPressed == Value) return;
  FPressed = Value;
  Invalidate();
}

void TBitBtn::PaintWindow(HDC DC) {
  // Locked stays in scope until Paint returns, so all the drawing happens under it.
  TCanvasLock Locked(FCanvas.get(), DC);
  Paint();
}

void TBitBtn::Paint() {
  TCanvas *C = FCanvas.get();
  TRect R = ClientRect();
  const bool HasFocus = Focused();
  C->Brush()->SetStyle(TBrushStyle::bsSolid);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(R);
  // The button that Enter clicks wears a black border.
  if ((IsActive() || HasFocus) && R.Width() > 2 && R.Height() > 2) {
    // FrameRect draws with the brush, hence the black one. R then shrinks by a pixel so that the
    // face's edge lies inside the border, and DrawFace sets the brush back to the face colour.
    C->Brush()->SetColor(clBlack);
    C->FrameRect(R);
    InflateRect(&R, -1, -1);
  }
  DrawFace(C, R, FPressed);
  if (FPressed) OffsetRect(&R, 1, 1);
  C->SetFont(FFont.get());
  TSize G{GlyphWidth(FGlyph.get(), FNumGlyphs), FGlyph->Empty() ? 0 : FGlyph->Height()};
  TLayout L = Layout(R, G, CaptionSize(C, FText), FMargin, FSpacing);
  // There is no image 3 here, as this button does not latch.
  int Image = !FEnabled ? 1 : FPressed ? 2 : 0;
  DrawGlyph(C, FGlyph.get(), FNumGlyphs, Image, L.Glyph.X, L.Glyph.Y);
  DrawCaption(C, FText, L.Text, FEnabled);
  // A dotted frame around the caption shows the focus, 2 pixels wider on each side and 1 higher.
  // The brush must be clear or Rectangle would paint over the text; pen and brush go back to solid
  // because the canvas is kept for the next painting.
  if (HasFocus && !FText.empty()) {
    TRect F = L.Text;
    InflateRect(&F, 2, 1);
    C->Brush()->SetStyle(TBrushStyle::bsClear);
    C->Pen()->SetColor(clBlack);
    C->Pen()->SetStyle(TPenStyle::psDot);
    C->Rectangle(F);
    C->Pen()->SetStyle(TPenStyle::psSolid);
    C->Brush()->SetStyle(TBrushStyle::bsSolid);
  }
}

void TBitBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft && FEnabled) {
    // Focus is taken before the press is recorded, so focus messages caused by it cannot cancel
    // the new press.
    if (CanFocus() && !Focused()) SetFocus();
    FMouseDown = true;
    SetPressed(true);
  }
  TButton::MouseDown(Button, Shift, X, Y);
}

void TBitBtn::MouseMove(TShiftState Shift, int X, int Y) {
  // The button looks pressed only while the pointer is over it, as long as the left button is
  // held.
  if (FMouseDown) SetPressed(PtInRect(ClientRect(), Point(X, Y)));
  TButton::MouseMove(Shift, X, Y);
}

// Only ends the pressed look. The click itself comes from the inherited mouse handling, as
// csClickEvents is set, so calling Click here would fire it twice.
void TBitBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft && FMouseDown) {
    FMouseDown = false;
    SetPressed(false);
  }
  TButton::MouseUp(Button, Shift, X, Y);
}

void TBitBtn::Dispatch(TMessage &M) {
  switch (M.Msg) {
  // Bit 30 of LParam is set when the key was already down, so the repeats of a held Space are not
  // taken as new presses.
  case WM_KEYDOWN:
    // Space presses the button; its release clicks it.
    if (M.WParam == VK_SPACE && !(M.LParam & (LPARAM(1) << 30)) && FEnabled) {
      FSpaceDown = true;
      SetPressed(true);
    }
    break;
  case WM_KEYUP:
    // FSpaceDown shows that the press began on this button: a Space pressed elsewhere and released
    // here does not click.
    if (M.WParam == VK_SPACE && FSpaceDown) {
      FSpaceDown = false;
      SetPressed(false);
      Click();
      // The release is used up here, and the return keeps the inherited handling from acting on it
      // too.
      M.Result = 1;
      return;
    }
    break;
  case WM_SETFOCUS: Invalidate(); break;
  // Losing the focus gives up a press in progress, so a Space released after the focus returns
  // does not click. The message still goes on to TButton.
  case WM_KILLFOCUS:
    FSpaceDown = false;
    FMouseDown = false;
    SetPressed(false);
    Invalidate();
    break;
  default: break;
  }
  TButton::Dispatch(M);
}

} // namespace kiv
