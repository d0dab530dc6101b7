/*
 * Runs the window that edits the help table of one form description, and holds the two dialogs
 * that go with it. SetDocument attaches the document; from then on the list's item index is the
 * index into the document's lines, and ShowLine copies the selected line into the fields. An edit
 * goes the other way: a change handler stores the field in the document, keeps the message of a
 * refusal in FTextError or FIdError, and calls Changed to refresh the caption, the findings and
 * the preview. FShowing is true while code fills the fields, so that the handlers do not take this
 * for typing. LayOut and FitPreview work from the places that FormCreate records, and do nothing
 * before that.
 */
#include <kiv/editor/kivhedit.h>

#include <algorithm>

#include <kiv/help/popup.h>

namespace kiv {

// The tables and the class record are function statics, built on the first call and shared
// afterwards. The code below uses the listed fields without ever setting them, so they must be
// filled before FormCreate runs. FormCloseQuery and ControlListKeyDown are not among the methods
// listed; FormCreate binds those two itself.
TClass TKivHelpEditor::StaticClass() {
  static const TFieldInfo Fields[] = {
      PublishedField<&TKivHelpEditor::NameHeading>("NameHeading"),
      PublishedField<&TKivHelpEditor::ContextHeading>("ContextHeading"),
      PublishedField<&TKivHelpEditor::TextHeading>("TextHeading"),
      PublishedField<&TKivHelpEditor::ControlList>("ControlList"),
      PublishedField<&TKivHelpEditor::HelpMemoLabel>("HelpMemoLabel"),
      PublishedField<&TKivHelpEditor::HelpMemo>("HelpMemo"),
      PublishedField<&TKivHelpEditor::ContextEditLabel>("ContextEditLabel"),
      PublishedField<&TKivHelpEditor::ContextEdit>("ContextEdit"),
      PublishedField<&TKivHelpEditor::NoHelpCheck>("NoHelpCheck"),
      PublishedField<&TKivHelpEditor::RemoveBtn>("RemoveBtn"),
      PublishedField<&TKivHelpEditor::SaveBtn>("SaveBtn"),
      PublishedField<&TKivHelpEditor::DoneBtn>("DoneBtn"),
      PublishedField<&TKivHelpEditor::StateLabel>("StateLabel"),
      PublishedField<&TKivHelpEditor::MessageLabel>("MessageLabel"),
      PublishedField<&TKivHelpEditor::FindingsLabel>("FindingsLabel"),
      PublishedField<&TKivHelpEditor::Findings>("Findings"),
      PublishedField<&TKivHelpEditor::PreviewLabel>("PreviewLabel"),
      PublishedField<&TKivHelpEditor::PreviewBox>("PreviewBox"),
      PublishedField<&TKivHelpEditor::PreviewHBar>("PreviewHBar"),
      PublishedField<&TKivHelpEditor::PreviewVBar>("PreviewVBar"),
      PublishedField<&TKivHelpEditor::KivHelp1>("KivHelp1"),
  };
  static const TMethodInfo Methods[] = {
      PublishedMethod<&TKivHelpEditor::FormCreate>("FormCreate"),
      PublishedMethod<&TKivHelpEditor::FormKeyDown>("FormKeyDown"),
      PublishedMethod<&TKivHelpEditor::ControlListClick>("ControlListClick"),
      PublishedMethod<&TKivHelpEditor::ControlListDrawItem>("ControlListDrawItem"),
      PublishedMethod<&TKivHelpEditor::HelpMemoChange>("HelpMemoChange"),
      PublishedMethod<&TKivHelpEditor::ContextEditChange>("ContextEditChange"),
      PublishedMethod<&TKivHelpEditor::NoHelpCheckClick>("NoHelpCheckClick"),
      PublishedMethod<&TKivHelpEditor::RemoveBtnClick>("RemoveBtnClick"),
      PublishedMethod<&TKivHelpEditor::SaveBtnClick>("SaveBtnClick"),
      PublishedMethod<&TKivHelpEditor::FindingsClick>("FindingsClick"),
      PublishedMethod<&TKivHelpEditor::PreviewBoxPaint>("PreviewBoxPaint"),
      PublishedMethod<&TKivHelpEditor::PreviewScroll>("PreviewScroll"),
  };
  static const TClassInfo Info("TKivHelpEditor", TForm::StaticClass(),
                               ConstructorOf<TKivHelpEditor>(), {}, Methods, Fields);
  return &Info;
}

namespace {
// Where the columns start in a line of the list, as the headings above it stand.
constexpr int ContextColumn = 144;
constexpr int TextColumn = 228;
// A scroll bar's width, and what its arrows scroll: a line of the forms' face.
constexpr int BarWidth = 16;
constexpr int ScrollLine = 13;

// Only '/' separates: "/home/me/main.dfm" gives "main.dfm", a path without a slash comes back
// whole, and one ending in a slash gives an empty string.
std::string BaseName(const std::string &Path) {
  size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// Lines without an entry and entries without a text look alike in the editor: blank memo, box
// checked. An empty text is not among them, because it still shows a popup.
bool HasNoHelp(TKivHelpState S) {
  return S == TKivHelpState::NoEntry || S == TKivHelpState::NoText;
}
} // namespace

void TKivHelpEditor::FormCreate(TObject *) {
  OnCloseQuery = TCloseQueryEvent::Bind<&TKivHelpEditor::FormCloseQuery>(this);
  ControlList->OnKeyDown = TKeyEvent::Bind<&TKivHelpEditor::ControlListKeyDown>(this);
  // The editor's own help, on F1.
  TKivHelpText *T = KivHelp1->HelpText();
  // The first argument is the name of the component the help belongs to, so renaming a component
  // on the form means changing it here too.
  T->AddObject("ControlList",
               TKivHelpData::Create("Every control and menu item of the form, with its context "
                                    "id and the start of its help text. Entries that name no "
                                    "component of the form are marked: select one and press "
                                    "Remove (or Delete) to take it out of the table."));
  T->AddObject("HelpMemo",
               TKivHelpData::Create("The help text of the selected line, as its popup shows it. "
                                    "A text \"->Name\" shows the help of Name instead."));
  T->AddObject("ContextEdit",
               TKivHelpData::Create("The help topic that the popup's last line opens: a whole "
                                    "number from 1 to 2147483647, or 0 for none."));
  T->AddObject("NoHelpCheck",
               TKivHelpData::Create("Checked: the control has no help text (an empty text still "
                                    "shows a popup)."));
  T->AddObject("RemoveBtn", TKivHelpData::Create("Takes the selected entry out of the table."));
  T->AddObject("SaveBtn", TKivHelpData::Create("Writes the table into the form description. "
                                               "Nothing else in the file changes."));
  T->AddObject("DoneBtn", TKivHelpData::Create("Closes the editor; it asks first when the "
                                               "table has changes that are not saved."));
  T->AddObject("Findings", TKivHelpData::Create("What the help checker found in the table, as "
                                                "kivform --lint finds it. Select a finding to "
                                                "go to its entry."));
  // What the window's growth is added to.
  FDesigned = TSize{ClientWidth(), ClientHeight()};
  // Recorded once, before any growth. LayOut computes each place from these and not from the
  // current one, so repeated resizing does not add up rounding or shifts.
  for (int I = 0; I < ControlCount(); ++I)
    FPlaces.emplace_back(Controls(I), Controls(I)->BoundsRect());
}

// The size can change through this call or through WM_SIZE, so both lead to LayOut. Calls that
// come before FormCreate change no places, as LayOut returns while FDesigned is still zero.
void TKivHelpEditor::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TForm::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayOut();
}

void TKivHelpEditor::Dispatch(TMessage &M) {
  // The designed size becomes the smallest the window can be dragged to, as the layout only ever
  // grows from it. The message is answered here and does not reach TForm.
  if (M.Msg == WM_GETMINMAXINFO && FDesigned.cx > 0) {
    reinterpret_cast<MINMAXINFO *>(M.LParam)->ptMinTrackSize =
        Point(static_cast<SHORT>(FDesigned.cx), static_cast<SHORT>(FDesigned.cy));
    return;
  }
  TForm::Dispatch(M);
  if (M.Msg == WM_SIZE) LayOut();
}

void TKivHelpEditor::LayOut() {
  if (FDesigned.cx <= 0) return;
  auto Designed = [&](const TControl *C) {
    for (const auto &[Control, Place] : FPlaces)
      if (Control == C) return Place;
    return TRect{};
  };
  // The width goes to the preview; the height to the preview, and in three equal parts to the
  // list, the text and the findings, what lies between them moving down.
  const int DX = std::max(0, ClientWidth() - FDesigned.cx);
  const int DY = std::max(0, ClientHeight() - FDesigned.cy);
  // The last part takes the remainder, so that the three add up to DY exactly: a growth of 100
  // gives 33, 33 and 34.
  const int ToList = DY / 3, ToText = DY / 3, ToFindings = DY - ToList - ToText;
  const TRect Memo = Designed(HelpMemo);
  const int Column = Designed(PreviewBox).Left;
  for (const auto &[C, R] : FPlaces) {
    // These three depend on the size of the selected popup as well as on the window, so FitPreview
    // places them at the end.
    if (C == PreviewBox || C == PreviewHBar || C == PreviewVBar) continue;
    TRect N = R;
    auto Down = [&](int By) {
      N.Top = static_cast<SHORT>(N.Top + By);
      N.Bottom = static_cast<SHORT>(N.Bottom + By);
    };
    // The order of the tests matters: the preview's column is taken out first and only widens,
    // then what lies below the memo moves by two shares, and what lies between the list and the
    // memo's bottom by one. With shares of 33, the memo moves down 33 and then grows by 33, and
    // what stood below it moves down 66, keeping its distance.
    if (R.Left >= Column)
      N.Right = static_cast<SHORT>(N.Right + DX);
    else if (C == ControlList)
      N.Bottom = static_cast<SHORT>(N.Bottom + ToList);
    else if (R.Top >= Memo.Bottom)
      Down(ToList + ToText);
    else if (R.Top >= Designed(ControlList).Bottom)
      Down(ToList);
    if (C == HelpMemo) N.Bottom = static_cast<SHORT>(N.Bottom + ToText);
    if (C == Findings) N.Bottom = static_cast<SHORT>(N.Bottom + ToFindings);
    if (N != C->BoundsRect()) C->SetBounds(N.Left, N.Top, N.Width(), N.Height());
  }
  FitPreview();
}

TSize TKivHelpEditor::PopupSize(int Line) {
  if (!FDocument || Line < 0 || Line >= static_cast<int>(FDocument->Lines().size()) ||
      !FDocument->Resolve(Line).Entry)
    return TSize{0, 0};
  // As the popup sizes itself: the box, the "more" line, the shadow.
  const TKivPopupLook Look = FDocument->Look(Line);
  TRect Extent;
  TSize More;
  MeasureHelpPopup(PreviewBox->Canvas(), Look, Extent, More);
  const TRect Box = HelpPopupBox(Extent);
  return TSize{Box.Right + 6, Box.Bottom + (Look.HasMore ? 3 + More.cy : 0) + 6};
}

// Shares the preview's area out between the box and the scroll bars. It runs again whenever the
// window, the selected line or its text changes, since each can change which bars are needed.
void TKivHelpEditor::FitPreview() {
  if (FDesigned.cx <= 0) return;
  TRect Area = [&] {
    for (const auto &[C, R] : FPlaces)
      if (C == PreviewBox) return R;
    return TRect{};
  }();
  Area.Right = static_cast<SHORT>(Area.Right + std::max(0, ClientWidth() - FDesigned.cx));
  Area.Bottom = static_cast<SHORT>(Area.Bottom + std::max(0, ClientHeight() - FDesigned.cy));
  // A bar for each way the popup does not fit; one bar takes room from the other way.
  const TSize Need = PopupSize(Selected());
  // V is tested twice because a horizontal bar can make a vertical one necessary. In an area of
  // 200 by 100, a popup of 210 by 90 fits in height at first; H takes 16 from the height, and 90 >
  // 84 then sets V. H needs no second test: if V was set at first, H has already allowed for it,
  // and if V is set later, H is true already.
  bool V = Need.cy > Area.Height();
  const bool H = Need.cx > Area.Width() - (V ? BarWidth : 0);
  V = V || (H && Need.cy > Area.Height() - BarWidth);
  const int W = Area.Width() - (V ? BarWidth : 0), Ht = Area.Height() - (H ? BarWidth : 0);
  if (PreviewBox->BoundsRect() != Bounds(Area.Left, Area.Top, W, Ht)) {
    PreviewBox->SetBounds(Area.Left, Area.Top, W, Ht);
    PreviewBox->Invalidate();
  }
  // The range ends at the whole size less one, since a scroll bar's thumb stops at maximum - page
  // + 1: 210 pixels with 184 visible give a maximum of 209 and a last position of 26, which is 210
  // - 184. A bar that is not shown goes back to 0, so no old offset returns with it. A page scroll
  // leaves one line of the previous view visible.
  auto Fit = [](TScrollBar *Bar, bool Shown, int Visible, int Whole) {
    Bar->SetPageSize(std::max(Visible, 1));
    Bar->SetParams(Shown ? Bar->Position() : 0, 0, std::max(Whole, Visible) - 1);
    Bar->SetSmallChange(ScrollLine);
    Bar->SetLargeChange(std::max(Visible - ScrollLine, ScrollLine));
    Bar->SetVisible(Shown);
  };
  PreviewHBar->SetBounds(Area.Left, Area.Top + Ht, W, BarWidth);
  PreviewVBar->SetBounds(Area.Left + W, Area.Top, BarWidth, Ht);
  Fit(PreviewHBar, H, W, Need.cx);
  Fit(PreviewVBar, V, Ht, Need.cy);
}

// The part of the popup in view, in the popup's own coordinates. A hidden bar counts as 0 whatever
// its position.
TRect TKivHelpEditor::PreviewShows() const {
  const int X = PreviewHBar->Visible() ? PreviewHBar->Position() : 0;
  const int Y = PreviewVBar->Visible() ? PreviewVBar->Position() : 0;
  return Bounds(X, Y, PreviewBox->Width(), PreviewBox->Height());
}

// Moving a bar needs only a repaint, as PreviewBoxPaint reads the positions each time.
void TKivHelpEditor::PreviewScroll(TObject *) {
  PreviewBox->Invalidate();
}

void TKivHelpEditor::FormKeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key != VK_F1) return;
  KivHelp1->FocusHelp();
  Key = 0;
}

void TKivHelpEditor::ControlListKeyDown(TObject *, WORD &Key, TShiftState) {
  // Setting Key to 0 marks the key as handled. RemoveBtnClick checks for itself that there is an
  // entry, because this way in bypasses the button's disabled state.
  if (Key != VK_DELETE) return;
  RemoveBtnClick(this);
  Key = 0;
}

// The document is used through this pointer from here on, so it must outlive its use here; null
// empties the list. The pointer is set first because PopupSize reads it while the largest popup is
// being measured.
void TKivHelpEditor::SetDocument(TKivHelpDocument *Document) {
  FDocument = Document;
  // The window grows, within the screen (room left for the window manager's frame and panels),
  // for the preview to show the largest popup whole.
  if (Document && FDesigned.cx > 0) {
    TSize Largest{0, 0};
    for (int L = 0; L < static_cast<int>(Document->Lines().size()); ++L) {
      const TSize S = PopupSize(L);
      Largest = TSize{std::max(Largest.cx, S.cx), std::max(Largest.cy, S.cy)};
    }
    TRect Preview;
    for (const auto &[C, R] : FPlaces)
      if (C == PreviewBox) Preview = R;
    // Only what the largest popup lacks is added: a preview 200 wide with a popup of 260 makes a
    // window designed 500 wide 560, or the screen's width less 16 if that is smaller. The tests
    // below let the window grow but not shrink.
    const int Wide =
        std::min(FDesigned.cx + std::max(0, Largest.cx - Preview.Width()), Screen->Width() - 16);
    const int High =
        std::min(FDesigned.cy + std::max(0, Largest.cy - Preview.Height()), Screen->Height() - 64);
    if (Wide > ClientWidth()) SetClientWidth(Wide);
    if (High > ClientHeight()) SetClientHeight(High);
  }
  FillList(Document && !Document->Lines().empty() ? 0 : -1);
  UpdateCaption();
  Check();
}

std::string TKivHelpEditor::TableNote() const {
  // An empty table would show "(no help)" on every line without saying why.
  if (!FDocument || !FDocument->Help() || FDocument->Help()->HelpText()->Count() > 0) return {};
  return "The description holds no help for " + FDocument->ComponentName() +
         ": its table is empty. Its program may fill it in code (as examples/hello does); what "
         "is entered here is stored in the description.";
}

int TKivHelpEditor::Question(const std::string &Text, UINT Type) {
  // Ask, when set, answers in place of the message box, so it must return the same ID codes, such
  // as IDYES.
  if (Ask) return Ask(Text, Type);
  return MessageBox(Handle(), Text.c_str(), "Popup Help Editor", Type);
}

// The index is checked against the document too, because the list box can hold more items than
// there are lines, as between Remove and the FillList after it. Callers may index Lines with any
// result that is not -1.
int TKivHelpEditor::Selected() const {
  if (!FDocument) return -1;
  int I = ControlList->ItemIndex();
  return I >= 0 && I < static_cast<int>(FDocument->Lines().size()) ? I : -1;
}

void TKivHelpEditor::SelectLine(int Line) {
  ControlList->SetItemIndex(Line);
  ShowLine();
}

void TKivHelpEditor::FillList(int Select) {
  TStrings *Items = ControlList->Items();
  Items->Clear();
  // In the document's order, which is the list's: each goes in after the ones before it.
  if (FDocument)
    for (const TKivHelpLine &L : FDocument->Lines()) Items->Add(L.Name);
  // Removing the last of five lines asks for index 4 of a list that now has four, and gets 3. An
  // empty list gives -1, which ShowLine shows as blank fields.
  if (Select >= Items->Count()) Select = Items->Count() - 1;
  SelectLine(Select);
}

void TKivHelpEditor::ShowLine() {
  const int L = Selected();
  // Without this flag, filling the memo would run HelpMemoChange, and merely selecting a line
  // without an entry would store an empty text and so create one.
  FShowing = true;
  if (L < 0) {
    HelpMemo->SetText("");
    ContextEdit->SetText("");
    NoHelpCheck->SetChecked(false);
    StateLabel->SetCaption("");
  } else {
    const TKivHelpState S = FDocument->StateOf(L);
    HelpMemo->SetText(HasNoHelp(S) ? std::string() : FDocument->TextOf(L));
    ContextEdit->SetText(std::to_string(FDocument->ContextIdOf(L)));
    NoHelpCheck->SetChecked(HasNoHelp(S));
    StateLabel->SetCaption(FDocument->Describe(L));
  }
  RemoveBtn->SetEnabled(L >= 0 && FDocument->Lines()[static_cast<size_t>(L)].Entry >= 0);
  FShowing = false;
  // The fields now show what the document holds, so a refused input of the line left behind is
  // dropped and no longer blocks saving. The message is replaced as well, which is why callers
  // with a message of their own set it after this.
  FTextError.clear();
  FIdError.clear();
  Message(TableNote(), false);
  // Each line's popup from its top left corner.
  PreviewHBar->SetPosition(0);
  PreviewVBar->SetPosition(0);
  FitPreview();
  PreviewBox->Invalidate();
}

// Follows each edit. It leaves the memo and the context id as typed, so a refused input stays on
// screen to be corrected. Remove is updated because typing into a line without an entry creates
// one.
void TKivHelpEditor::Changed() {
  const int L = Selected();
  if (L >= 0) {
    StateLabel->SetCaption(FDocument->Describe(L));
    RemoveBtn->SetEnabled(FDocument->Lines()[static_cast<size_t>(L)].Entry >= 0);
  }
  // Either error stays until its own field is accepted, so correcting one brings up the other. The
  // context id's comes first, as in SaveDocument.
  if (!FIdError.empty() || !FTextError.empty())
    Message(!FIdError.empty() ? FIdError : FTextError);
  else
    Message(TableNote(), false);
  ControlList->Invalidate();
  FitPreview();
  PreviewBox->Invalidate();
  UpdateCaption();
  Check();
}

void TKivHelpEditor::UpdateCaption() {
  std::string C = "Popup Help Editor";
  if (FDocument) {
    C += " - " + BaseName(FDocument->FileName());
    if (!FDocument->ComponentName().empty()) C += " (" + FDocument->ComponentName() + ")";
    if (FDocument->Modified()) C += " *";
  }
  // This runs at every keystroke, so the caption is set only when it differs. A complete one reads
  // "Popup Help Editor - main.dfm (KivHelp1) *", the star marking unsaved changes.
  if (C != Caption()) SetCaption(C);
}

void TKivHelpEditor::Check() {
  if (!FDocument) return;
  const std::string Against =
      FDocument->HelpFileName().empty()
          ? "Chec&ker findings (no help file: context ids go unchecked):"
          : "Chec&ker findings, context ids against " + BaseName(FDocument->HelpFileName()) + ":";
  if (FindingsLabel->Caption() != Against) FindingsLabel->SetCaption(Against);
  // A Checker, when set, supplies the whole list in place of the document's own check.
  if (Checker) return ShowFindings(Checker(*FDocument));
  // The help checker's, as kivform --lint lists them, without the file and the component.
  std::vector<TKivHelpFinding> List;
  for (const THelpFinding &F : FDocument->Check())
    List.push_back({F.Control + (F.Error ? ": error: " : ": note: ") + F.Message, F.Control});
  ShowFindings(List);
}

void TKivHelpEditor::Message(const std::string &Text, bool Error) {
  MessageLabel->Font()->SetColor(Error ? clMaroon : clWindowText);
  if (MessageLabel->Caption() != Text) MessageLabel->SetCaption(Text);
}

void TKivHelpEditor::ShowFindings(const std::vector<TKivHelpFinding> &List) {
  // FFindings stays parallel to the list box's items: FindingsClick uses the item index to get the
  // name that a finding belongs to.
  FFindings = List;
  TStrings *Items = Findings->Items();
  Items->BeginUpdate();
  Items->Clear();
  for (const TKivHelpFinding &F : FFindings) Items->Add(F.Text);
  Items->EndUpdate();
}

void TKivHelpEditor::FindingsClick(TObject *) {
  const int I = Findings->ItemIndex();
  if (!FDocument || I < 0 || I >= static_cast<int>(FFindings.size())) return;
  // A finding whose name has no line leaves the selection where it is.
  if (int L = FDocument->FindLine(FFindings[static_cast<size_t>(I)].Name); L >= 0) SelectLine(L);
}

void TKivHelpEditor::ControlListClick(TObject *) {
  ShowLine();
}

void TKivHelpEditor::ControlListDrawItem(TWinControl *, int Index, TRect R, TOwnerDrawState State) {
  TCanvas *C = ControlList->Canvas();
  // This local hides the method Selected() here: it tells whether the item being drawn is
  // highlighted, not which line is chosen.
  const bool Selected = State.Contains(TOwnerDrawStateItem::odSelected);
  if (Selected) {
    C->Brush()->SetColor(clHighlight);
    C->Font()->SetColor(clHighlightText);
  }
  C->FillRect(R);
  // The test comes after FillRect, so an item without a line still gets its background.
  if (!FDocument || Index >= static_cast<int>(FDocument->Lines().size())) return;
  const TKivHelpLine &L = FDocument->Lines()[static_cast<size_t>(Index)];
  std::string Mark;
  switch (L.Kind) {
  case TKivHelpLine::Orphan: Mark = "[names nothing] "; break;
  case TKivHelpLine::Shared: Mark = "[shared text] "; break;
  case TKivHelpLine::Duplicate: Mark = "[another entry] "; break;
  case TKivHelpLine::OtherComponent: Mark = "[not a control] "; break;
  default: break;
  }
  // On a highlighted item the mark keeps the highlight's text colour, so that it stays readable.
  if (!Selected && !Mark.empty())
    C->Font()->SetColor(L.Kind == TKivHelpLine::Orphan ? clMaroon : clGrayText);
  // Each text is clipped to its column, so a long name cannot run into the context ids. The right
  // edge never passes the item's own.
  auto Cell = [&](int From, int To, const std::string &Text) {
    TRect Box = Rect(R.Left + From, R.Top, std::min<int>(R.Left + To, R.Right), R.Bottom);
    C->TextRect(Box, Box.Left + 2, R.Top + 1, Text);
  };
  Cell(0, ContextColumn, L.Name);
  // The column stays blank without an entry, which tells such a line from an entry whose context
  // id is 0.
  if (FDocument->EntryOf(Index))
    Cell(ContextColumn, TextColumn, std::to_string(FDocument->ContextIdOf(Index)));
  Cell(TextColumn, R.Right - R.Left, Mark + FDocument->Summary(Index));
}

// A refused text leaves the entry as it was while the memo keeps what was typed; FTextError then
// holds up saving. Deleting all of the text stores an empty text, not the absence of one, so the
// box is unchecked then too.
void TKivHelpEditor::HelpMemoChange(TObject *) {
  const int L = Selected();
  if (FShowing || L < 0) return;
  std::string Error;
  if (!FDocument->SetText(L, HelpMemo->Text(), Error)) {
    FTextError = Error;
  } else {
    FTextError.clear();
    // Unchecking from code must not run NoHelpCheckClick, which would store the same text a second
    // time.
    FShowing = true;
    NoHelpCheck->SetChecked(false);
    FShowing = false;
  }
  Changed();
}

// An input such as "12x" is refused and the document keeps the last id it accepted, so the field
// and the table can differ until FIdError is cleared.
void TKivHelpEditor::ContextEditChange(TObject *) {
  const int L = Selected();
  if (FShowing || L < 0) return;
  std::string Error;
  if (!FDocument->SetContextId(L, ContextEdit->Text(), Error))
    FIdError = Error;
  else
    FIdError.clear();
  Changed();
}

void TKivHelpEditor::NoHelpCheckClick(TObject *) {
  const int L = Selected();
  if (FShowing || L < 0) return;
  // Checking the box takes the text from the entry but leaves it in the memo, so unchecking it
  // again stores the same text, as long as no other line was selected in between. A refused text
  // no longer matters once the entry has none.
  if (NoHelpCheck->Checked()) {
    FDocument->SetNoText(L);
    FTextError.clear();
  } else {
    std::string Error;
    if (!FDocument->SetText(L, HelpMemo->Text(), Error)) FTextError = Error;
  }
  Changed();
}

void TKivHelpEditor::RemoveBtnClick(TObject *) {
  const int L = Selected();
  if (L < 0 || FDocument->Lines()[static_cast<size_t>(L)].Entry < 0) return;
  const std::string Name = FDocument->Lines()[static_cast<size_t>(L)].Name;
  if (Question("Remove the entry of " + Name + " from the table?", MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return;
  FDocument->Remove(L);
  // A component's line stays and is selected again; any other line is gone, and the one that
  // followed it now has this index.
  FillList(L);
  Changed();
}

// True only when the file was written. FormCloseQuery relies on this to keep the window open after
// a refusal, a failure, a cancel or a reload.
bool TKivHelpEditor::SaveDocument() {
  if (!FDocument) return false;
  // While an input stands refused, the document still has the older value. Saving now would write
  // something other than what the fields show, so the focus goes to the field to correct instead.
  if (!FIdError.empty() || !FTextError.empty()) {
    const bool Id = !FIdError.empty();
    Message("Not saved: " + (Id ? FIdError : FTextError));
    TWinControl *Fix = Id ? static_cast<TWinControl *>(ContextEdit) : HelpMemo;
    if (Fix->CanFocus()) Fix->SetFocus();
    return false;
  }
  try {
    if (FDocument->Save() == TKivHelpDocument::NotSavedChangedOnDisk) {
      const char *Since = FDocument->LastRead() == TKivHelpDocument::SavedHere ? "it was saved here"
                          : FDocument->LastRead() == TKivHelpDocument::Reloaded ? "it was reloaded"
                                                                                : "it was opened";
      const std::string Text = FDocument->FileName() + " was changed by another program since " +
                               Since +
                               ".\r\n\r\nOverwrite: save this table over it; that program's "
                               "changes to the file are lost.\r\nReload: read the file again; "
                               "the changes made here are lost.";
      // The answers are ID codes either way: IDYES overwrites, IDNO reloads. A reload counts as
      // not saved, since the changes made here were given up.
      switch (Ask ? Ask(Text, MB_YESNOCANCEL | MB_ICONWARNING) : AskOverwriteOrReload(Text)) {
      case IDYES: FDocument->Save(true); break;
      case IDNO: ReloadDocument(true); return false;
      default: Message("Not saved: the file was changed by another program."); return false;
      }
    }
  } catch (const Exception &E) {
    Message(E.Message());
    return false;
  }
  Message("Saved " + FDocument->FileName() + ".", false);
  UpdateCaption();
  return true;
}

// Asked says that the user has already agreed to lose the changes, as in the dialog of
// SaveDocument. Otherwise the question comes only when there are changes to lose.
bool TKivHelpEditor::ReloadDocument(bool Asked) {
  if (!FDocument) return false;
  if (!Asked && FDocument->Modified() &&
      Question("Reload " + FDocument->FileName() +
                   " from the disk? The changes to the table made here are lost.",
               MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  const int L = Selected();
  // A copy, because Reload replaces the lines and a reference into them would not survive it.
  const std::string Name = L >= 0 ? FDocument->Lines()[static_cast<size_t>(L)].Name : "";
  try {
    FDocument->Reload();
  } catch (const Exception &E) {
    Message("Not reloaded: " + E.Message());
    return false;
  }
  // The same line again where the file still has it.
  const int Again = FDocument->FindLine(Name);
  const int Last = static_cast<int>(FDocument->Lines().size()) - 1;
  FillList(Again >= 0 ? Again : std::min(std::max(L, 0), Last));
  // Must follow FillList, which goes through ShowLine and puts its own note in the message line.
  Message("Reloaded " + FDocument->FileName() + ".", false);
  ControlList->Invalidate();
  UpdateCaption();
  Check();
  return true;
}

void TKivHelpEditor::SaveBtnClick(TObject *) {
  SaveDocument();
}

void TKivHelpEditor::FormCloseQuery(TObject *, bool &CanClose) {
  if (!FDocument || !FDocument->Modified()) return;
  switch (Question("Save the changes to the help table of " + FDocument->ComponentName() + " in " +
                       FDocument->FileName() + "?",
                   MB_YESNOCANCEL | MB_ICONQUESTION)) {
  // Answering yes closes the window only if the save went through. No leaves CanClose as it came
  // in, and any other answer keeps the window open.
  case IDYES: CanClose = SaveDocument(); break;
  case IDNO: break;
  default: CanClose = false;
  }
}

void TKivHelpEditor::PreviewBoxPaint(TObject *) {
  TCanvas *C = PreviewBox->Canvas();
  const int L = Selected();
  if (L < 0) return;
  const TKivHelpResolution R = FDocument->Resolve(L);
  if (!R.Entry) {
    C->Brush()->SetColor(Color());
    C->Font()->SetColor(clGrayText);
    C->TextOut(0, 0, "No popup shows for this line.");
    return;
  }
  // As the popup paints itself: the shadow over what lies beneath, then the box; scrolled to
  // the part the bars show.
  const TKivPopupLook Look = FDocument->Look(L);
  TRect Extent;
  TSize More;
  MeasureHelpPopup(C, Look, Extent, More);
  const TRect Box = HelpPopupBox(Extent);
  const int Height = Box.Bottom + (Look.HasMore ? 3 + More.cy : 0);
  const TRect Shows = PreviewShows();
  TPoint Origin;
  // This call is there to read the origin in use, which is then shifted by the scrolled part and
  // put back after painting. With an origin of 300, 40 and a bar at 26, the popup is painted from
  // 274, 40, so the painting functions can work from 0, 0.
  SetViewportOrgEx(C->Handle(), 0, 0, &Origin);
  SetViewportOrgEx(C->Handle(), Origin.X - Shows.Left, Origin.Y - Shows.Top, nullptr);
  // The shadow goes first, so that the box covers all but the 6 pixels showing at its right and
  // bottom.
  PaintHelpPopupShadow(C->Handle(), Rect(0, 0, Box.Right + 6, Height + 6));
  PaintHelpPopup(C, Look, Box, More.cy);
  SetViewportOrgEx(C->Handle(), Origin.X, Origin.Y, nullptr);
}

// ---------------------------------------------------------------------------------------------
int AskOverwriteOrReload(const std::string &Text) {
  auto *F = new TForm(Application);
  // Deletes the form on every way out, also when ShowModal throws; the label and the buttons are
  // owned by the form and go with it.
  TScopeExit Freed([F] { delete F; });
  F->SetBorderStyle(TFormBorderStyle::bsDialog);
  F->SetPosition(TPosition::poScreenCenter);
  F->SetCaption("Popup Help Editor");
  F->SetClientWidth(360);
  F->SetClientHeight(132);
  auto *Prompt = new TLabel(F);
  Prompt->SetParent(F);
  Prompt->SetAutoSize(false);
  Prompt->SetWordWrap(true);
  Prompt->SetBounds(8, 8, 344, 84);
  Prompt->SetCaption(Text);
  const struct {
    const char *Caption;
    TModalResult Result;
  } Buttons[] = {{"&Overwrite", mrYes}, {"&Reload", mrNo}, {"Cancel", mrCancel}};
  for (int I = 0; I < 3; ++I) {
    auto *B = new TButton(F);
    B->SetParent(F);
    B->SetBounds(116 + 81 * I, 100, 75, 25);
    B->SetCaption(Buttons[I].Caption);
    B->SetModalResult(Buttons[I].Result);
    // Nothing is lost by Enter or Escape.
    B->SetDefault(I == 2);
    B->SetCancel(I == 2);
    if (I == 2) F->SetActiveControl(B);
  }
  // The modal results become the ID codes of a message box, so that SaveDocument can treat this
  // answer and that of Ask alike. Closing the dialog without a button counts as cancel.
  switch (F->ShowModal()) {
  case mrYes: return IDYES;
  case mrNo: return IDNO;
  default: return IDCANCEL;
  }
}

// Returns the chosen name, or an empty string when the dialog is cancelled or nothing is selected.
std::string ChooseHelpComponent(const std::vector<std::string> &Names,
                                const std::string &Preselected) {
  auto *F = new TForm(Application);
  F->SetBorderStyle(TFormBorderStyle::bsDialog);
  F->SetPosition(TPosition::poScreenCenter);
  F->SetCaption("Choose a Help Component");
  F->SetClientWidth(268);
  F->SetClientHeight(176);
  auto *Prompt = new TLabel(F);
  Prompt->SetParent(F);
  Prompt->SetBounds(8, 8, 252, 13);
  Prompt->SetCaption("The form has several. &Edit the table of:");
  auto *List = new TListBox(F);
  List->SetParent(F);
  List->SetBounds(8, 24, 252, 112);
  for (const std::string &N : Names) List->Items()->Add(N);
  // A preselected name that is not in the list falls back to the first one; an empty list selects
  // nothing.
  const auto At = std::find(Names.begin(), Names.end(), Preselected);
  List->SetItemIndex(Names.empty()       ? -1
                     : At != Names.end() ? static_cast<int>(At - Names.begin())
                                         : 0);
  // The label cannot take the focus itself, so its access key leads to the list.
  Prompt->SetFocusControl(List);
  auto *Ok = new TButton(F);
  Ok->SetParent(F);
  Ok->SetBounds(104, 144, 75, 25);
  Ok->SetCaption("OK");
  Ok->SetDefault(true);
  Ok->SetModalResult(mrOk);
  auto *Cancel = new TButton(F);
  Cancel->SetParent(F);
  Cancel->SetBounds(185, 144, 75, 25);
  Cancel->SetCaption("Cancel");
  Cancel->SetCancel(true);
  Cancel->SetModalResult(mrCancel);
  F->SetActiveControl(List);
  std::string Chosen;
  if (F->ShowModal() == mrOk && List->ItemIndex() >= 0)
    Chosen = List->Items()->Strings(List->ItemIndex());
  // The name was copied into Chosen before this, as the list and its strings go with the form.
  delete F;
  return Chosen;
}

} // namespace kiv
