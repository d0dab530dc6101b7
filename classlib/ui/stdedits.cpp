// TCustomEdit, TEdit, TMemo with its lines, TListBox with its items.
#include <kiv/ui/stdedits.h>

#include <algorithm>
#include <strings.h>

#include <kiv/core/scopeexit.h>
#include <kiv/ui/canvas.h>

namespace kiv {

namespace {
// The names stand in the order of the enumerators in stdedits.h: taRightJustify is 1 and taCenter
// is 2. A new enumerator needs its name at the same place.
constexpr std::string_view AlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr std::string_view ScrollStyleNames[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
constexpr std::string_view ListBoxStyleNames[] = {"lbStandard", "lbOwnerDrawFixed"};

std::string WindowText(HWND H) {
  // The length leaves out the terminating null, hence one more character in the buffer.
  // GetWindowText returns how many characters it really copied, and the string is cut to that; a
  // window without text gives an empty string.
  int N = GetWindowTextLength(H);
  std::string S(static_cast<size_t>(std::max(N, 0)) + 1, '\0');
  int Got = GetWindowText(H, S.data(), static_cast<int>(S.size()));
  S.resize(static_cast<size_t>(std::max(Got, 0)));
  return S;
}

// Lines of a text: split at CR LF, CR or LF; a break at the very end ends the last line.
std::vector<std::string> SplitLines(std::string_view T) {
  // For a CR LF b, the break is found at 1, the LF at 2 is taken with it, and the next line starts
  // at 3: "a", "b". Two LF in a row give an empty line between them, and an empty text gives no
  // lines at all.
  std::vector<std::string> L;
  size_t Start = 0;
  while (Start < T.size()) {
    size_t End = T.find_first_of("\r\n", Start);
    if (End == std::string_view::npos) End = T.size();
    L.emplace_back(T.substr(Start, End - Start));
    // The bound is tested first because End equals the size when no break was left, and T[End]
    // would then lie outside the text.
    if (End + 1 < T.size() && T[End] == '\r' && T[End + 1] == '\n') ++End;
    Start = End + 1;
  }
  return L;
}

// Breaks go between the lines only, so "a" and "b" become a CR LF b and an empty list becomes an
// empty text. CR LF is the pair an EDIT window shows as a line break.
std::string JoinLines(const std::vector<std::string> &L) {
  std::string T;
  for (size_t I = 0; I < L.size(); ++I) {
    if (I) T += "\r\n";
    T += L[I];
  }
  return T;
}

// The list box's order: letter case ignored, as the window sorts.
bool ListLess(std::string_view A, std::string_view B) {
  // strcasecmp needs null-terminated strings, which a string_view does not promise, hence the
  // copies.
  std::string SA(A), SB(B);
  return strcasecmp(SA.c_str(), SB.c_str()) < 0;
}
} // namespace

const TTypeInfo TypeInfoAlignment = MakeEnumType("TAlignment", AlignmentNames);
const TTypeInfo TypeInfoScrollStyle = MakeEnumType("TScrollStyle", ScrollStyleNames);
const TTypeInfo TypeInfoListBoxStyle = MakeEnumType("TListBoxStyle", ListBoxStyleNames);

// ---------------------------------------------------------------------------------------------
TClass TCustomEdit::StaticClass() {
  // TabStop is listed again with a default of 1, because the constructor turns it on while
  // TWinControl declares 0. Keep the declared default and the constructor in step.
  static const TPropInfo Props[] = {
      OrdProp<&TWinControl::TabStop, &TWinControl::SetTabStop>("TabStop", &TypeInfoBoolean)
          .WithDefault(1),
      OrdProp<&TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly>("ReadOnly", &TypeInfoBoolean)
          .WithDefault(0),
      EventProp<&TCustomEdit::OnChange, &TCustomEdit::OnChange>("OnChange"),
  };
  static const TClassInfo Info("TCustomEdit", TWinControl::StaticClass(), nullptr, Props);
  return &Info;
}

TCustomEdit::TCustomEdit(TComponent *AOwner) : TWinControl(AOwner) {
  FTabStop = true;
  SetBounds(0, 0, 121, 21);
}

void TCustomEdit::CreateParams(TCreateParams &P) {
  // The base call comes first: it starts P afresh, so style bits set before it would be lost.
  TWinControl::CreateParams(P);
  CreateSubClass(P, "EDIT");
  P.Style |= WS_BORDER;
  if (FReadOnly) P.Style |= ES_READONLY;
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  // An EDIT window can change this state while it lives, so it need not be made again. Without a
  // window the field is enough, as CreateParams turns it into ES_READONLY.
  if (HandleAllocated()) SendMessage(FHandle, EM_SETREADONLY, Value, 0);
}

bool TCustomEdit::SyncText() {
  if (!HandleAllocated()) return false;
  std::string T = WindowText(FHandle);
  if (T == FText) return false;
  FText = std::move(T);
  return true;
}

void TCustomEdit::Dispatch(TMessage &M) {
  if (M.Msg == CN_COMMAND && HIWORD(M.WParam) == EN_CHANGE) {
    if (SyncText()) WindowTextChanged();
    Change();
    return;
  }
  TWinControl::Dispatch(M);
}

TClass TEdit::StaticClass() {
  static const TPropInfo Props[] = {
      StrProp<&TCustomEdit::Text, &TCustomEdit::SetText>("Text"),
  };
  static const TClassInfo Info("TEdit", TCustomEdit::StaticClass(), ConstructorOf<TEdit>(), Props);
  return &Info;
}

TEdit::TEdit(TComponent *AOwner) : TCustomEdit(AOwner) {}

void TEdit::CreateParams(TCreateParams &P) {
  TCustomEdit::CreateParams(P);
  // Without this style a single-line EDIT takes no more typing once its width is full.
  P.Style |= ES_AUTOHSCROLL;
}

// ---------------------------------------------------------------------------------------------
TClass TMemoStrings::StaticClass() {
  static const TClassInfo Info("TMemoStrings", TStrings::StaticClass(), nullptr);
  return &Info;
}

const std::vector<std::string> &TMemoStrings::Lines() const {
  if (FSplit && !FUpdating) {
    FLines = SplitLines(FMemo->Text());
    FSplit = false;
  }
  return FLines;
}

void TMemoStrings::Commit() {
  if (FUpdating) return;
  FCommitting = true;
  TScopeExit Done([this] { FCommitting = false; });
  FMemo->SetText(JoinLines(FLines));
}

void TMemoStrings::TextChanged() {
  if (!FCommitting) FSplit = true;
}

int TMemoStrings::Count() const {
  return static_cast<int>(Lines().size());
}

std::string TMemoStrings::Strings(int Index) const {
  const auto &L = Lines();
  if (Index < 0 || Index >= static_cast<int>(L.size())) IndexError();
  return L[static_cast<size_t>(Index)];
}

void TMemoStrings::SetStrings(int Index, std::string_view S) {
  // Called for its effect: it refreshes FLines from the memo, so that the edit below does not
  // start from an old split. Insert and Delete do the same.
  Lines();
  if (Index < 0 || Index >= static_cast<int>(FLines.size())) IndexError();
  FLines[static_cast<size_t>(Index)] = S;
  Commit();
}

void TMemoStrings::Insert(int Index, std::string_view S) {
  Lines();
  // An index equal to the size is allowed and appends. The code after the test relies on
  // IndexError not returning.
  if (Index < 0 || Index > static_cast<int>(FLines.size())) IndexError();
  FLines.insert(FLines.begin() + Index, std::string(S));
  Commit();
}

void TMemoStrings::Delete(int Index) {
  Lines();
  if (Index < 0 || Index >= static_cast<int>(FLines.size())) IndexError();
  FLines.erase(FLines.begin() + Index);
  Commit();
}

void TMemoStrings::Clear() {
  FLines.clear();
  FSplit = false;
  Commit();
}

void TMemoStrings::SetUpdateState(bool Updating) {
  if (Updating) {
    Lines();
    FUpdating = true;
  } else {
    FUpdating = false;
    Commit();
  }
}

// ---------------------------------------------------------------------------------------------
TClass TMemo::StaticClass() {
  // The defaults repeat the field initialisers in the class: left-justified, no scroll bars,
  // WantReturns and WordWrap on. Change them together.
  static const TPropInfo Props[] = {
      OrdProp<&TMemo::Alignment, &TMemo::SetAlignment>("Alignment", &TypeInfoAlignment)
          .WithDefault(0),
      ObjProp<&TMemo::Lines, &TMemo::SetLines>("Lines"),
      OrdProp<&TMemo::ScrollBars, &TMemo::SetScrollBars>("ScrollBars", &TypeInfoScrollStyle)
          .WithDefault(0),
      OrdProp<&TMemo::WantReturns, &TMemo::SetWantReturns>("WantReturns", &TypeInfoBoolean)
          .WithDefault(1),
      OrdProp<&TMemo::WordWrap, &TMemo::SetWordWrap>("WordWrap", &TypeInfoBoolean).WithDefault(1),
  };
  static const TClassInfo Info("TMemo", TCustomEdit::StaticClass(), ConstructorOf<TMemo>(), Props);
  return &Info;
}

TMemo::TMemo(TComponent *AOwner)
    : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() {
  // Done here rather than left to the base destructor, which runs after FLines is gone.
  DestroyHandle();
}

void TMemo::TextChanged() {
  TCustomEdit::TextChanged();
  FLines->TextChanged();
}

void TMemo::WindowTextChanged() {
  TCustomEdit::WindowTextChanged();
  FLines->TextChanged();
}

void TMemo::CreateParams(TCreateParams &P) {
  TCustomEdit::CreateParams(P);
  P.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
  if (FWantReturns) P.Style |= ES_WANTRETURN;
  // A multi-line EDIT wraps its lines unless it may scroll sideways, so this bit is what turns
  // wrapping off.
  if (!FWordWrap) P.Style |= ES_AUTOHSCROLL;
  if (FAlignment == TAlignment::taCenter) P.Style |= ES_CENTER;
  if (FAlignment == TAlignment::taRightJustify) P.Style |= ES_RIGHT;
  if (FScrollBars == TScrollStyle::ssVertical || FScrollBars == TScrollStyle::ssBoth)
    P.Style |= WS_VSCROLL;
  // Wrapped lines never need a horizontal scroll bar.
  if ((FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == TScrollStyle::ssBoth) &&
      !FWordWrap)
    P.Style |= WS_HSCROLL;
}

void TMemo::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // An EDIT window takes this style when it is made, so a new window is needed; its text comes
  // back from FText through CreateParams. The setters of WordWrap, ScrollBars and WantReturns work
  // the same way.
  RecreateWnd();
}

void TMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
}

void TMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
}

void TMemo::SetWantReturns(bool Value) {
  if (FWantReturns == Value) return;
  FWantReturns = Value;
  RecreateWnd();
}

// ---------------------------------------------------------------------------------------------
TClass TListBoxStrings::StaticClass() {
  static const TClassInfo Info("TListBoxStrings", TStrings::StaticClass(), nullptr);
  return &Info;
}

void TListBoxStrings::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError();
}

std::string TListBoxStrings::Strings(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].Str;
}

TObject *TListBoxStrings::Objects(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].Obj;
}

void TListBoxStrings::SetObjects(int Index, TObject *AObject) {
  CheckIndex(Index);
  FItems[static_cast<size_t>(Index)].Obj = AObject;
}

int TListBoxStrings::AddObject(std::string_view S, TObject *AObject) {
  int At = Count();
  // The search needs the items to be in ListLess order already, so whoever calls Insert by index
  // on a sorted list must keep that order. With "Apple", "pear" in the list, "PEAR" is equal to
  // "pear" and goes after it, at 2.
  if (FListBox->Sorted()) {
    // After the items that do not sort after it, as the window inserts.
    auto It =
        std::upper_bound(FItems.begin(), FItems.end(), S,
                         [](std::string_view V, const TItem &I) { return ListLess(V, I.Str); });
    At = static_cast<int>(It - FItems.begin());
  }
  Insert(At, S);
  // Insert stores the item with a null object, so the object is set afterwards at the same index.
  FItems[static_cast<size_t>(At)].Obj = AObject;
  return At;
}

void TListBoxStrings::Insert(int Index, std::string_view S) {
  if (Index < 0 || Index > Count()) IndexError();
  // The index is taken as given, even in a sorted list. LB_INSERTSTRING does not sort either, not
  // even under LBS_SORT, so both lists keep the same indexes; LB_ADDSTRING would let the window
  // choose the place.
  FItems.insert(FItems.begin() + Index, TItem{std::string(S), nullptr});
  if (FListBox->HandleAllocated()) {
    std::string T(S);
    SendMessage(FListBox->Handle(), LB_INSERTSTRING, static_cast<WPARAM>(Index),
                reinterpret_cast<LPARAM>(T.c_str()));
  }
}

void TListBoxStrings::Delete(int Index) {
  CheckIndex(Index);
  FItems.erase(FItems.begin() + Index);
  if (FListBox->HandleAllocated())
    SendMessage(FListBox->Handle(), LB_DELETESTRING, static_cast<WPARAM>(Index), 0);
}

void TListBoxStrings::Clear() {
  FItems.clear();
  if (FListBox->HandleAllocated()) SendMessage(FListBox->Handle(), LB_RESETCONTENT, 0, 0);
}

void TListBoxStrings::Sort() {
  // Only the items here are reordered, equal ones keeping their order. The window does not learn
  // of it, so SetSorted makes it again afterwards.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const TItem &A, const TItem &B) { return ListLess(A.Str, B.Str); });
}

// ---------------------------------------------------------------------------------------------
TClass TListBox::StaticClass() {
  static const TPropInfo Props[] = {
      OrdProp<&TWinControl::TabStop, &TWinControl::SetTabStop>("TabStop", &TypeInfoBoolean)
          .WithDefault(1),
      OrdProp<&TListBox::ItemHeight, &TListBox::SetItemHeight>("ItemHeight", &TypeInfoInteger)
          .WithDefault(16),
      ObjProp<&TListBox::Items, &TListBox::SetItems>("Items"),
      OrdProp<&TListBox::Sorted, &TListBox::SetSorted>("Sorted", &TypeInfoBoolean).WithDefault(0),
      OrdProp<&TListBox::Style, &TListBox::SetStyle>("Style", &TypeInfoListBoxStyle).WithDefault(0),
      EventProp<&TListBox::OnDrawItem, &TListBox::OnDrawItem>("OnDrawItem"),
  };
  static const TClassInfo Info("TListBox", TWinControl::StaticClass(), ConstructorOf<TListBox>(),
                               Props);
  return &Info;
}

TListBox::TListBox(TComponent *AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()),
      FItems(std::make_unique<TListBoxStrings>(this)) {
  FCanvas->SetControl(this);
  FTabStop = true;
  FControlStyle.Exclude(TControlStyleItem::csClickEvents); // a click is a change of selection
  SetBounds(0, 0, 121, 97);
}

TListBox::~TListBox() {
  DestroyHandle(); // while the items are still there
  FItems = nullptr;
  FCanvas = nullptr;
}

TCanvas *TListBox::Canvas() const {
  return FCanvas.get();
}

void TListBox::CreateParams(TCreateParams &P) {
  TWinControl::CreateParams(P);
  CreateSubClass(P, "LISTBOX");
  P.Style |= WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS;
  if (FSorted) P.Style |= LBS_SORT;
  if (FStyle == TListBoxStyle::lbOwnerDrawFixed) P.Style |= LBS_OWNERDRAWFIXED;
}

void TListBox::InitializeWindow() {
  // The base call sets font and brush and shows the window; the fresh window is still without
  // items, which are filled in from FItems next.
  TWinControl::InitializeWindow();
  // The items go in as they stand here: the window's own sorting is not asked again.
  for (size_t I = 0; I < FItems->FItems.size(); ++I)
    SendMessage(FHandle, LB_INSERTSTRING, I,
                reinterpret_cast<LPARAM>(FItems->FItems[I].Str.c_str()));
  if (FStyle == TListBoxStyle::lbOwnerDrawFixed)
    SendMessage(FHandle, LB_SETITEMHEIGHT, 0, MAKELPARAM(FItemHeight, 0));
  // The selection comes after the items, since LB_SETCURSEL fails for an index the window does not
  // have yet.
  if (FItemIndex >= 0) SendMessage(FHandle, LB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
}

void TListBox::DestroyWnd() {
  // The selection is read while the window can still answer. With item 3 selected, SetStyle leads
  // here through RecreateWnd, 3 is kept in FItemIndex, and InitializeWindow selects 3 in the new
  // window.
  if (FHandle) FItemIndex = ItemIndex();
  TWinControl::DestroyWnd();
}

void TListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (Value) FItems->Sort();
  RecreateWnd();
}

void TListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TListBox::SetItemHeight(int Value) {
  // Zero and negative heights are ignored without an error. In the standard style the value is
  // only remembered, until InitializeWindow of an owner-drawn window uses it.
  if (Value <= 0 || FItemHeight == Value) return;
  FItemHeight = Value;
  if (FHandle && FStyle == TListBoxStyle::lbOwnerDrawFixed)
    SendMessage(FHandle, LB_SETITEMHEIGHT, 0, MAKELPARAM(Value, 0));
}

int TListBox::ItemIndex() const {
  // While there is a window, the user can change the selection at any time, so the window is asked
  // and FItemIndex may be out of date.
  if (!FHandle) return FItemIndex;
  LRESULT R = SendMessage(FHandle, LB_GETCURSEL, 0, 0);
  return R == LB_ERR ? -1 : static_cast<int>(R);
}

void TListBox::SetItemIndex(int Value) {
  // -1 is valid and clears the selection. Setting the index from code brings no LBN_SELCHANGE, so
  // it causes no Click.
  if (Value < -1 || Value >= FItems->Count()) throw EListError(SysMsg::ListIndexError);
  FItemIndex = Value;
  if (FHandle) SendMessage(FHandle, LB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

void TListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas *C = FCanvas.get();
  // An unselected item keeps the colours that CNDrawItem has just set on the canvas.
  if (State.Contains(TOwnerDrawStateItem::odSelected)) {
    C->Brush()->SetColor(clHighlight);
    C->Font()->SetColor(clHighlightText);
  }
  C->FillRect(Rect);
  C->TextOut(Rect.Left + 2, Rect.Top, FItems->Strings(Index));
}

void TListBox::CNDrawItem(TMessage &M) {
  const auto *D = reinterpret_cast<const DRAWITEMSTRUCT *>(M.LParam);
  // Set first, so that the message counts as handled even when there is nothing to draw. An empty
  // list box can ask for item -1, to show the focus; the range test turns that away.
  M.Result = 1;
  const int Index = static_cast<int>(D->itemID);
  if (Index < 0 || Index >= FItems->Count()) return;
  TOwnerDrawState State;
  if (D->itemState & ODS_SELECTED) State.Include(TOwnerDrawStateItem::odSelected);
  if (D->itemState & ODS_DISABLED) State.Include(TOwnerDrawStateItem::odDisabled);
  if (D->itemState & ODS_FOCUS) State.Include(TOwnerDrawStateItem::odFocused);
  // The canvas draws on the message's device context while the lock lives. Font and brush are set
  // for each item, because drawing a selected one leaves the highlight colours behind.
  TCanvasLock Lock(FCanvas.get(), D->hDC);
  FCanvas->SetFont(Font());
  FCanvas->Brush()->SetColor(FColor);
  if (OnDrawItem)
    OnDrawItem(this, Index, D->rcItem, State);
  else
    DrawItem(Index, D->rcItem, State);
}

void TListBox::Dispatch(TMessage &M) {
  if (M.Msg == CN_COMMAND) {
    // A change of selection is the list's click; its other notifications end here without effect.
    if (HIWORD(M.WParam) == LBN_SELCHANGE) Click();
    return;
  }
  if (M.Msg == CN_DRAWITEM) return CNDrawItem(M);
  TWinControl::Dispatch(M);
}

} // namespace kiv
