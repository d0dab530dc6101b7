// TButton, TCheckBox, TRadioButton, TGroupBox, TScrollBar and TLabel.
#include <kiv/ui/stdctrls.h>

#include <kiv/ui/canvas.h>
#include <kiv/ui/forms.h>

#include <algorithm>

namespace kiv {

namespace {
// Listed in the order of the enum's values, as a name is found by its position.
constexpr std::string_view ScrollBarKindNames[] = {"sbHorizontal", "sbVertical"};

// Controls that look like buttons take the face colour.
TPropInfo ButtonFaceColor() {
  // Goes together with FColor = clBtnFace in the constructors of the controls that use it; change
  // both or neither.
  return OrdProp<&TControl::Color, &TControl::SetColor>("Color", &TypeInfoColor)
      .WithDefault(clBtnFace);
}
TPropInfo CaptionProp() {
  return StrProp<&TControl::Caption, &TControl::SetCaption>("Caption");
}
// The default differs by class and has to agree with FTabStop after construction: TButton and
// TCheckBox set it to true and pass true here.
TPropInfo TabStopProp(bool Default) {
  return OrdProp<&TWinControl::TabStop, &TWinControl::SetTabStop>("TabStop", &TypeInfoBoolean)
      .WithDefault(Default);
}
} // namespace

// ---------------------------------------------------------------------------------------------
TClass TButton::StaticClass() {
  static const TPropInfo Props[] = {
      ButtonFaceColor(),
      TabStopProp(true),
      OrdProp<&TButton::Cancel, &TButton::SetCancel>("Cancel", &TypeInfoBoolean).WithDefault(0),
      CaptionProp(),
      OrdProp<&TButton::Default, &TButton::SetDefault>("Default", &TypeInfoBoolean).WithDefault(0),
      OrdProp<&TButton::ModalResult, &TButton::SetModalResult>("ModalResult", &TypeInfoModalResult)
          .WithDefault(mrNone),
  };
  static const TClassInfo Info("TButton", TWinControl::StaticClass(), ConstructorOf<TButton>(),
                               Props);
  return &Info;
}

TButton::TButton(TComponent *AOwner) : TWinControl(AOwner) {
  FTabStop = true;
  FColor = clBtnFace;
  // Clicks come from the window as BN_CLICKED.
  FControlStyle.Exclude(TControlStyleItem::csClickEvents);
  SetBounds(0, 0, 75, 25);
}

// FDefault is the lasting wish, FActive the present state: the button drawn as default, which also
// answers Enter. A focused button is active itself; the default one is active while the focus is
// on something other than a button. So setting Default while another button has the focus changes
// only FDefault, and CMFocusChanged activates this one later.
void TButton::SetDefault(bool Value) {
  FDefault = Value;
  TForm *F = GetParentForm(this);
  TWinControl *Focus = F ? F->ActiveControl() : nullptr;
  bool Active = Focus == this || (Value && !Is<TButton>(Focus));
  if (Active != FActive) {
    FActive = Active;
    SetButtonStyle(Active);
  }
}

void TButton::CreateParams(TCreateParams &P) {
  TWinControl::CreateParams(P);
  CreateSubClass(P, "BUTTON");
  // Takes the state from FActive, because a change made before the window existed sent no message.
  P.Style |= FActive ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::SetButtonStyle(bool ADefault) {
  // The last argument has the window redraw itself at once. Without a window nothing is lost, as
  // CreateParams reads FActive.
  if (FHandle) SendMessage(FHandle, BM_SETSTYLE, ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() {
  // The form's result is set before the inherited Click, so code run from there sees it and can
  // still change it, for instance back to mrNone to keep a modal form open.
  if (FModalResult != mrNone)
    if (TForm *F = GetParentForm(this)) F->SetModalResult(FModalResult);
  TWinControl::Click();
}

void TButton::Dispatch(TMessage &M) {
  switch (M.Msg) {
  case CN_COMMAND:
    // The high word of WParam is the notification code; other notifications of the window are
    // dropped.
    if (HIWORD(M.WParam) == BN_CLICKED) Click();
    return;
  case CM_DIALOGKEY: CMDialogKey(M); return;
  case CM_DIALOGCHAR: CMDialogChar(M); return;
  case CM_FOCUSCHANGED: CMFocusChanged(M); return;
  default: TWinControl::Dispatch(M);
  }
}

void TButton::CMDialogKey(TMessage &M) {
  // Enter goes by FActive and not by FDefault, so a focused button takes it from the default one.
  // Escape goes by FCancel, wherever the focus is.
  bool Mine = (M.WParam == VK_RETURN && FActive) || (M.WParam == VK_ESCAPE && FCancel);
  // A button that cannot take the focus leaves Result alone, and the form's broadcast goes on to
  // the next control. A nonzero Result ends it.
  if (Mine && CanFocus()) {
    Click();
    M.Result = 1;
  }
}

void TButton::CMDialogChar(TMessage &M) {
  // The mnemonic clicks the button without moving the focus to it, unlike those of check boxes and
  // radio buttons.
  if (IsAccel(static_cast<WORD>(M.WParam), FText) && CanFocus()) {
    Click();
    M.Result = 1;
  }
}

// Follows the same rule as SetDefault, with LParam carrying the control that now has the focus.
// Take a default button A and a plain button B: focus on B makes B active and A not; focus on to a
// scroll bar makes A active again and B not. Each button works this out for itself from the same
// message.
void TButton::CMFocusChanged(TMessage &M) {
  auto *Focus = reinterpret_cast<TWinControl *>(M.LParam);
  bool Active = Focus == this || (FDefault && !Is<TButton>(Focus));
  if (Active == FActive) return;
  FActive = Active;
  SetButtonStyle(Active);
}

// ---------------------------------------------------------------------------------------------
TClass TButtonControl::StaticClass() {
  // No constructor is registered, so this class serves only as a base for the two below.
  static const TClassInfo Info("TButtonControl", TWinControl::StaticClass(), nullptr);
  return &Info;
}

TButtonControl::TButtonControl(TComponent *AOwner, DWORD ButtonStyle)
    : TWinControl(AOwner), FButtonStyle(ButtonStyle) {
  FColor = clBtnFace;
  // The descendants call Click themselves when BN_CLICKED arrives, so the mouse's own click events
  // are switched off for both.
  FControlStyle.Exclude(TControlStyleItem::csClickEvents);
}

void TButtonControl::CreateParams(TCreateParams &P) {
  TWinControl::CreateParams(P);
  CreateSubClass(P, "BUTTON");
  P.Style |= FButtonStyle;
}

void TButtonControl::InitializeWindow() {
  TWinControl::InitializeWindow();
  // FChecked may have been set before there was a window, and a recreated window starts unticked,
  // so the state is handed over each time.
  SendMessage(FHandle, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Keeps the field and the window in step without calling Click; BM_SETCHECK sends no BN_CLICKED
// back, so there is no loop.
void TButtonControl::StoreChecked(bool Value) {
  FChecked = Value;
  if (FHandle) SendMessage(FHandle, BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
}

// ---------------------------------------------------------------------------------------------
TClass TCheckBox::StaticClass() {
  static const TPropInfo Props[] = {
      ButtonFaceColor(),
      TabStopProp(true),
      CaptionProp(),
      OrdProp<&TCheckBox::Checked, &TCheckBox::SetChecked>("Checked", &TypeInfoBoolean)
          .WithDefault(0),
  };
  static const TClassInfo Info("TCheckBox", TButtonControl::StaticClass(),
                               ConstructorOf<TCheckBox>(), Props);
  return &Info;
}

// The automatic style makes the window flip its own tick on a click, which is why Dispatch reads
// the state back.
TCheckBox::TCheckBox(TComponent *AOwner) : TButtonControl(AOwner, BS_AUTOCHECKBOX) {
  FTabStop = true;
  SetBounds(0, 0, 97, 17);
}

// Setting the state from code does not call Click.
void TCheckBox::SetChecked(bool Value) {
  if (FChecked != Value) StoreChecked(Value);
}

void TCheckBox::Dispatch(TMessage &M) {
  switch (M.Msg) {
  case CN_COMMAND:
    if (HIWORD(M.WParam) == BN_CLICKED) {
      // The window ticked or cleared itself already.
      FChecked = SendMessage(FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED;
      Click();
    }
    return;
  case CM_DIALOGCHAR:
    // Here the window has not flipped anything, so the state is changed first. Click then finds
    // the new state in FChecked, just as after a mouse click.
    if (IsAccel(static_cast<WORD>(M.WParam), FText) && CanFocus()) {
      SetFocus();
      SetChecked(!FChecked);
      Click();
      M.Result = 1;
    }
    return;
  default: TButtonControl::Dispatch(M);
  }
}

// ---------------------------------------------------------------------------------------------
TClass TRadioButton::StaticClass() {
  static const TPropInfo Props[] = {
      ButtonFaceColor(),
      CaptionProp(),
      OrdProp<&TRadioButton::Checked, &TRadioButton::SetChecked>("Checked", &TypeInfoBoolean)
          .WithDefault(0),
  };
  static const TClassInfo Info("TRadioButton", TButtonControl::StaticClass(),
                               ConstructorOf<TRadioButton>(), Props);
  return &Info;
}

// The plain style, not the automatic one: the window leaves its tick alone on a click, and
// SetChecked does both the ticking and the clearing of the others.
TRadioButton::TRadioButton(TComponent *AOwner) : TButtonControl(AOwner, BS_RADIOBUTTON) {
  SetBounds(0, 0, 113, 17);
}

// The group is the set of radio buttons with the same parent. With A ticked, B.SetChecked(true)
// stores B's tick and then calls A.SetChecked(false), which stores and returns at the test of
// Value, so the calls go one level deep. Clearing a button ticks no other, and a group may have
// none ticked.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  StoreChecked(Value);
  // A button ticked before it has a parent clears nobody.
  if (!Value || !FParent) return;
  for (int I = 0; I < FParent->ControlCount(); ++I) {
    TControl *C = FParent->Controls(I);
    if (C != this && Is<TRadioButton>(C)) static_cast<TRadioButton *>(C)->SetChecked(false);
  }
}

void TRadioButton::Dispatch(TMessage &M) {
  switch (M.Msg) {
  case CN_COMMAND:
    // A click on a button already ticked is ignored, so Click runs only when the choice moves
    // here.
    if (HIWORD(M.WParam) == BN_CLICKED && !FChecked) {
      SetChecked(true);
      Click();
    }
    return;
  case CM_DIALOGCHAR:
    if (IsAccel(static_cast<WORD>(M.WParam), FText) && CanFocus()) {
      SetFocus();
      if (!FChecked) {
        SetChecked(true);
        Click();
      }
      // The key counts as used even when the button was ticked already and only the focus moved.
      M.Result = 1;
    }
    return;
  default: TButtonControl::Dispatch(M);
  }
}

// ---------------------------------------------------------------------------------------------
const TTypeInfo TypeInfoScrollBarKind = MakeEnumType("TScrollBarKind", ScrollBarKindNames);

TClass TScrollBar::StaticClass() {
  static const TPropInfo Props[] = {
      ButtonFaceColor(),
      TabStopProp(false),
      OrdProp<&TScrollBar::Kind, &TScrollBar::SetKind>("Kind", &TypeInfoScrollBarKind)
          .WithDefault(0),
      OrdProp<&TScrollBar::Min, &TScrollBar::SetMin>("Min", &TypeInfoInteger).WithDefault(0),
      OrdProp<&TScrollBar::Max, &TScrollBar::SetMax>("Max", &TypeInfoInteger).WithDefault(100),
      OrdProp<&TScrollBar::PageSize, &TScrollBar::SetPageSize>("PageSize", &TypeInfoInteger)
          .WithDefault(0),
      OrdProp<&TScrollBar::Position, &TScrollBar::SetPosition>("Position", &TypeInfoInteger)
          .WithDefault(0),
      OrdProp<&TScrollBar::SmallChange, &TScrollBar::SetSmallChange>("SmallChange",
                                                                     &TypeInfoInteger)
          .WithDefault(1),
      OrdProp<&TScrollBar::LargeChange, &TScrollBar::SetLargeChange>("LargeChange",
                                                                     &TypeInfoInteger)
          .WithDefault(1),
      EventProp<&TScrollBar::OnChange, &TScrollBar::OnChange>("OnChange"),
  };
  static const TClassInfo Info("TScrollBar", TWinControl::StaticClass(),
                               ConstructorOf<TScrollBar>(), Props);
  return &Info;
}

TScrollBar::TScrollBar(TComponent *AOwner) : TWinControl(AOwner) {
  FColor = clBtnFace;
  FControlStyle.Exclude(TControlStyleItem::csClickEvents);
  SetBounds(0, 0, 121, 16);
}

void TScrollBar::CreateParams(TCreateParams &P) {
  TWinControl::CreateParams(P);
  CreateSubClass(P, "SCROLLBAR");
  // Horizontal needs no flag, as it is the style's zero value.
  if (FKind == TScrollBarKind::sbVertical) P.Style |= SBS_VERT;
}

void TScrollBar::InitializeWindow() {
  TWinControl::InitializeWindow();
  // A new window knows nothing of the range, page and position held in the fields.
  UpdateWindow();
}

// A bar of 121 by 16 becomes 16 by 121. While a description is being read the swap is left out,
// since the sizes read are taken as they stand.
void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Turned, as the classic bar is: the width and height change places.
  if (!ComponentState().Contains(TComponentStateItem::csReading))
    SetBounds(FLeft, FTop, FHeight, FWidth);
  // The direction is a creation style, so an existing window has to be made again;
  // InitializeWindow then refills its range.
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBar::SetPageSize(int Value) {
  // A negative page counts as 0. SetParams runs afterwards because a larger page lowers the
  // highest position and may push the present one down.
  FPageSize = std::max(Value, 0);
  SetParams(FPosition, FMin, FMax);
}

// The thumb covers PageSize units, so its start cannot reach Max. For 0 to 100 and a page of 10
// the result is 100 - 9 = 91; a page of 0 or 1 gives 100. A page of 200 would give -99, and the
// outer max lifts that to Min, which also keeps the bounds of std::clamp in order.
int TScrollBar::Highest() const {
  return std::max(FMin, FMax - std::max(FPageSize - 1, 0));
}

// Stores the range before calling Highest, which reads it. A Max below Min is raised to Min. The
// position is cut to the range at once and not remembered: 150 in a range of 0 to 100 becomes 100
// and stays 100 if Max later grows to 200. OnChange does not fire from here.
void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  FMin = AMin;
  FMax = std::max(AMin, AMax);
  FPosition = std::clamp(APosition, FMin, Highest());
  UpdateWindow();
}

void TScrollBar::UpdateWindow() {
  if (!HandleAllocated()) return;
  SCROLLINFO I;
  // Range, page and position go in one message, so the window never checks a new position against
  // an old range.
  I.fMask = SIF_ALL;
  I.nMin = FMin;
  I.nMax = FMax;
  I.nPage = static_cast<UINT>(FPageSize);
  I.nPos = FPosition;
  SendMessage(FHandle, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&I));
}

void TScrollBar::Scroll(TMessage &M) {
  int New = FPosition;
  switch (LOWORD(M.WParam)) {
  case SB_LINEUP: New -= FSmallChange; break;
  case SB_LINEDOWN: New += FSmallChange; break;
  case SB_PAGEUP: New -= FLargeChange; break;
  case SB_PAGEDOWN: New += FLargeChange; break;
  case SB_TOP: New = FMin; break;
  case SB_BOTTOM: New = Highest(); break;
  // The position is asked of the window because the message itself carries only 16 bits of it.
  // Both codes are handled alike, so OnChange follows the thumb during a drag.
  case SB_THUMBTRACK:
  case SB_THUMBPOSITION: {
    SCROLLINFO I;
    I.fMask = SIF_ALL;
    SendMessage(FHandle, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&I));
    New = I.nTrackPos;
    break;
  }
  // Other codes, such as the one that ends a scroll, change nothing.
  default: return;
  }
  // A step may overshoot: from 95 with a LargeChange of 10 and a highest position of 100, 105
  // becomes 100.
  New = std::clamp(New, FMin, Highest());
  // A scroll bar window does not keep a new position by itself, so it is told, even when the
  // clamped value equals the old one.
  if (FHandle) SendMessage(FHandle, SBM_SETPOS, static_cast<WPARAM>(New), 0);
  if (New == FPosition) return;
  // Stored before OnChange, so the handler reads the new position; a scroll that ends where it
  // began fires nothing.
  FPosition = New;
  OnChange(this);
}

void TScrollBar::Dispatch(TMessage &M) {
  switch (M.Msg) {
  case CN_HSCROLL:
  case CN_VSCROLL: Scroll(M); return;
  default: TWinControl::Dispatch(M);
  }
}

// ---------------------------------------------------------------------------------------------
TClass TGroupBox::StaticClass() {
  static const TPropInfo Props[] = {ButtonFaceColor(), CaptionProp()};
  static const TClassInfo Info("TGroupBox", TWinControl::StaticClass(), ConstructorOf<TGroupBox>(),
                               Props);
  return &Info;
}

TGroupBox::TGroupBox(TComponent *AOwner) : TWinControl(AOwner) {
  FColor = clBtnFace;
  FControlStyle.Include(TControlStyleItem::csAcceptsControls);
  SetBounds(0, 0, 185, 105);
}

void TGroupBox::CreateParams(TCreateParams &P) {
  TWinControl::CreateParams(P);
  CreateSubClass(P, "BUTTON");
  // WS_CLIPCHILDREN keeps the box from painting over the controls inside it.
  P.Style |= BS_GROUPBOX | WS_CLIPCHILDREN;
}

void TGroupBox::Dispatch(TMessage &M) {
  if (M.Msg == CM_DIALOGCHAR) {
    // The group's mnemonic goes to its first control that takes the focus.
    if (IsAccel(static_cast<WORD>(M.WParam), FText) && CanFocus()) {
      if (TWinControl *First = FindNextControl(nullptr, true, true, false)) First->SetFocus();
      // The key counts as used even when the group has no control to take the focus.
      M.Result = 1;
    }
    return;
  }
  TWinControl::Dispatch(M);
}

// ---------------------------------------------------------------------------------------------
TClass TLabel::StaticClass() {
  static const TPropInfo Props[] = {
      ButtonFaceColor(),
      OrdProp<&TLabel::Alignment, &TLabel::SetAlignment>("Alignment", &TypeInfoAlignment)
          .WithDefault(0),
      OrdProp<&TLabel::AutoSize, &TLabel::SetAutoSize>("AutoSize", &TypeInfoBoolean).WithDefault(1),
      CaptionProp(),
      ObjProp<&TLabel::FocusControl, &TLabel::SetFocusControl>("FocusControl"),
      OrdProp<&TLabel::WordWrap, &TLabel::SetWordWrap>("WordWrap", &TypeInfoBoolean).WithDefault(0),
  };
  static const TClassInfo Info("TLabel", TGraphicControl::StaticClass(), ConstructorOf<TLabel>(),
                               Props);
  return &Info;
}

TLabel::TLabel(TComponent *AOwner) : TGraphicControl(AOwner) {
  FColor = clBtnFace;
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  // Switching AutoSize off keeps the present size, as AdjustBounds then returns at once.
  AdjustBounds();
}

void TLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  // Needed besides AdjustBounds: with AutoSize off the bounds stay the same while the lines break
  // differently.
  Invalidate();
}

void TLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TLabel::SetFocusControl(TWinControl *Value) {
  if (FFocusControl == Value) return;
  // The label does not own the control. The free notification lets Notification clear the pointer
  // when that control is destroyed.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TLabel::Notification(TComponent *AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  // Measuring is put off while the description is read and done here once, with caption, font and
  // flags all in place.
  AdjustBounds();
}

void TLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TLabel::AccessibleInfo(ACCINFO &Info) const {
  TGraphicControl::AccessibleInfo(Info);
  Info.Role = ROLE_SYSTEM_STATICTEXT;
}

// Measuring and painting share these flags, so the size found fits the text as drawn. Left
// alignment adds none.
UINT TLabel::TextFlags() const {
  UINT F = DT_EXPANDTABS;
  if (FWordWrap) F |= DT_WORDBREAK;
  if (FAlignment == TAlignment::taCenter) F |= DT_CENTER;
  if (FAlignment == TAlignment::taRightJustify) F |= DT_RIGHT;
  return F;
}

void TLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(TComponentStateItem::csLoading)) return;
  // Measured without a window, so that sizing never makes the parent's window early.
  HDC DC = CreateCompatibleDC(nullptr);
  // Without a device context the label keeps its present bounds.
  if (!DC) return;
  HGDIOBJ Old = SelectObject(DC, FontHandle(FFont.get()));
  // With word wrap the width is given and only the height is measured; without it the rectangle
  // starts at zero and DrawText widens it to the text.
  TRect R = Rect(0, 0, FWordWrap ? FWidth : 0, 0);
  // An empty caption still has the height of a line.
  std::string Text = FText.empty() ? std::string(" ") : FText;
  // DT_CALCRECT makes this fill in R without drawing.
  DrawText(DC, Text.c_str(), -1, &R, TextFlags() | DT_CALCRECT);
  // The font is selected out again before the context is deleted.
  SelectObject(DC, Old);
  DeleteDC(DC);
  int W = FWordWrap ? FWidth : R.Right;
  // A right-justified label keeps its right edge: Left 10 and Width 65 with a new width of 40 give
  // 10 + 65 - 40 = 35, so the edge stays at 75. The other alignments keep the left edge.
  int X = FAlignment == TAlignment::taRightJustify ? FLeft + FWidth - W : FLeft;
  SetBounds(X, FTop, W, R.Bottom);
}

void TLabel::Paint() {
  TCanvas *C = Canvas();
  TRect R = ClientRect();
  C->Brush()->SetStyle(TBrushStyle::bsSolid);
  // The background takes the parent's colour, so the label blends in; its own Color counts only
  // without a parent.
  C->Brush()->SetColor(FParent ? FParent->Color() : FColor);
  C->FillRect(R);
  // With a clear brush the text leaves its background alone, so the second pass of disabled text
  // does not wipe out the first.
  C->Brush()->SetStyle(TBrushStyle::bsClear);
  C->SetFont(FFont.get());
  if (FEnabled) {
    DrawText(C->Handle(), FText.c_str(), -1, &R, TextFlags());
  } else {
    // Disabled text is embossed: a light copy one pixel down and right, the shadow over it.
    C->Font()->SetColor(clBtnHighlight);
    TRect Light = R;
    OffsetRect(&Light, 1, 1);
    DrawText(C->Handle(), FText.c_str(), -1, &Light, TextFlags());
    C->Font()->SetColor(clBtnShadow);
    DrawText(C->Handle(), FText.c_str(), -1, &R, TextFlags());
  }
  C->Brush()->SetStyle(TBrushStyle::bsSolid);
}

void TLabel::Dispatch(TMessage &M) {
  // A label cannot take the focus, so its mnemonic passes it to FocusControl. If any condition
  // fails, the message goes on to the inherited Dispatch with Result untouched.
  if (M.Msg == CM_DIALOGCHAR && FFocusControl && FEnabled &&
      IsAccel(static_cast<WORD>(M.WParam), FText) && FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    M.Result = 1;
    return;
  }
  TGraphicControl::Dispatch(M);
}

} // namespace kiv
