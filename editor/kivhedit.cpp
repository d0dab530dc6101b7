#include <kiv/editor/kivhedit.h>

#include <algorithm>

#include <kiv/help/popup.h>

namespace kiv {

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
  };
  static const TClassInfo Info("TKivHelpEditor", TForm::StaticClass(),
                               ConstructorOf<TKivHelpEditor>(), {}, Methods, Fields);
  return &Info;
}

namespace {
// Where the columns start in a line of the list, as the headings above it stand.
constexpr int ContextColumn = 144;
constexpr int TextColumn = 228;

std::string BaseName(const std::string &Path) {
  size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

bool HasNoHelp(TKivHelpState S) {
  return S == TKivHelpState::NoEntry || S == TKivHelpState::NoText;
}
} // namespace

void TKivHelpEditor::FormCreate(TObject *) {
  OnCloseQuery = TCloseQueryEvent::Bind<&TKivHelpEditor::FormCloseQuery>(this);
  ControlList->OnKeyDown = TKeyEvent::Bind<&TKivHelpEditor::ControlListKeyDown>(this);
  // The editor's own help, on F1.
  TKivHelpText *T = KivHelp1->HelpText();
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
}

void TKivHelpEditor::FormKeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key != VK_F1) return;
  KivHelp1->FocusHelp();
  Key = 0;
}

void TKivHelpEditor::ControlListKeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key != VK_DELETE) return;
  RemoveBtnClick(this);
  Key = 0;
}

void TKivHelpEditor::SetDocument(TKivHelpDocument *Document) {
  FDocument = Document;
  FillList(Document && !Document->Lines().empty() ? 0 : -1);
  UpdateCaption();
  Check();
  // A table that the description leaves empty would show "(no help)" on every line without
  // saying why.
  if (Document && Document->Help() && Document->Help()->HelpText()->Count() == 0)
    Message("The description holds no help for " + Document->ComponentName() +
                ": its table is empty (a program may fill it in code instead).",
            false);
}

int TKivHelpEditor::Question(const std::string &Text, UINT Type) {
  if (Ask) return Ask(Text, Type);
  return MessageBox(Handle(), Text.c_str(), "Popup Help Editor", Type);
}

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
  if (Select >= Items->Count()) Select = Items->Count() - 1;
  SelectLine(Select);
}

void TKivHelpEditor::ShowLine() {
  const int L = Selected();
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
  FTextError.clear();
  FIdError.clear();
  Message("");
  PreviewBox->Invalidate();
}

void TKivHelpEditor::Changed() {
  const int L = Selected();
  if (L >= 0) {
    StateLabel->SetCaption(FDocument->Describe(L));
    RemoveBtn->SetEnabled(FDocument->Lines()[static_cast<size_t>(L)].Entry >= 0);
  }
  Message(!FIdError.empty() ? FIdError : FTextError);
  ControlList->Invalidate();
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
  if (C != Caption()) SetCaption(C);
}

void TKivHelpEditor::Check() {
  if (!FDocument) return;
  const std::string Against =
      FDocument->HelpFileName().empty()
          ? "Chec&ker findings (no help file: context ids go unchecked):"
          : "Chec&ker findings, context ids against " + BaseName(FDocument->HelpFileName()) + ":";
  if (FindingsLabel->Caption() != Against) FindingsLabel->SetCaption(Against);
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
  if (int L = FDocument->FindLine(FFindings[static_cast<size_t>(I)].Name); L >= 0) SelectLine(L);
}

void TKivHelpEditor::ControlListClick(TObject *) {
  ShowLine();
}

void TKivHelpEditor::ControlListDrawItem(TWinControl *, int Index, TRect R, TOwnerDrawState State) {
  TCanvas *C = ControlList->Canvas();
  const bool Selected = State.Contains(TOwnerDrawStateItem::odSelected);
  if (Selected) {
    C->Brush()->SetColor(clHighlight);
    C->Font()->SetColor(clHighlightText);
  }
  C->FillRect(R);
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
  if (!Selected && !Mark.empty())
    C->Font()->SetColor(L.Kind == TKivHelpLine::Orphan ? clMaroon : clGrayText);
  auto Cell = [&](int From, int To, const std::string &Text) {
    TRect Box = Rect(R.Left + From, R.Top, std::min<int>(R.Left + To, R.Right), R.Bottom);
    C->TextRect(Box, Box.Left + 2, R.Top + 1, Text);
  };
  Cell(0, ContextColumn, L.Name);
  if (FDocument->EntryOf(Index))
    Cell(ContextColumn, TextColumn, std::to_string(FDocument->ContextIdOf(Index)));
  Cell(TextColumn, R.Right - R.Left, Mark + FDocument->Summary(Index));
}

void TKivHelpEditor::HelpMemoChange(TObject *) {
  const int L = Selected();
  if (FShowing || L < 0) return;
  std::string Error;
  if (!FDocument->SetText(L, HelpMemo->Text(), Error)) {
    FTextError = Error;
  } else {
    FTextError.clear();
    FShowing = true;
    NoHelpCheck->SetChecked(false);
    FShowing = false;
  }
  Changed();
}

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
  FillList(L);
  Changed();
}

bool TKivHelpEditor::SaveDocument() {
  if (!FDocument) return false;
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

bool TKivHelpEditor::ReloadDocument(bool Asked) {
  if (!FDocument) return false;
  if (!Asked && FDocument->Modified() &&
      Question("Reload " + FDocument->FileName() +
                   " from the disk? The changes to the table made here are lost.",
               MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  const int L = Selected();
  const std::string Name = L >= 0 ? FDocument->Lines()[static_cast<size_t>(L)].Name : "";
  try {
    FDocument->Reload();
  } catch (const Exception &E) {
    Message("Not reloaded: " + E.Message());
    return false;
  }
  // The same line again where the file still has it.
  const int Again = FDocument->FindLine(Name);
  FillList(Again >= 0 ? Again : std::min(std::max(L, 0), int(FDocument->Lines().size()) - 1));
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
  // As the popup paints itself: the shadow over what lies beneath, then the box.
  const TKivPopupLook Look = FDocument->Look(L);
  TRect Extent;
  TSize More;
  MeasureHelpPopup(C, Look, Extent, More);
  const TRect Box = HelpPopupBox(Extent);
  const int Height = Box.Bottom + (Look.HasMore ? 3 + More.cy : 0);
  PaintHelpPopupShadow(C->Handle(), Rect(0, 0, Box.Right + 6, Height + 6));
  PaintHelpPopup(C, Look, Box, More.cy);
}

// ---------------------------------------------------------------------------------------------
int AskOverwriteOrReload(const std::string &Text) {
  auto *F = new TForm(Application);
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
  switch (F->ShowModal()) {
  case mrYes: return IDYES;
  case mrNo: return IDNO;
  default: return IDCANCEL;
  }
}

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
  const auto At = std::find(Names.begin(), Names.end(), Preselected);
  List->SetItemIndex(Names.empty() ? -1 : At != Names.end() ? int(At - Names.begin()) : 0);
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
  delete F;
  return Chosen;
}

} // namespace kiv
