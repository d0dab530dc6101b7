// The help editor's form over a copy of the main form's description: what a line shows, edits
// that the table refuses reported in the editor and never saved, the questions before a change
// is lost, the keyboard (tab order, mnemonics, Enter and Escape, F1 for its own help), the
// checker's findings leading to their lines, and a preview that paints what the popup paints.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kivtest.h"
#include <kiv/core/resources.h>
#include <kiv/editor/helpdoc.h>
#include <kiv/editor/kivhedit.h>
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/stdreg.h>
#include <kiv/winapi/winsim.h>

using namespace kiv;

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path &P) {
  std::ifstream In(P, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void Pump(int Rounds = 5) {
  for (int I = 0; I < Rounds; ++I) Application->ProcessMessages();
}

void RegisterEditor() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterClass(TKivHelpEditor::StaticClass());
  static const std::string Form = Slurp(fs::path(KIV_SOURCE_DIR) / "resources" / "kivhedit.kfm");
  RegisterResource("FORM", "TKivHelpEditor", Form.data(), Form.size());
}

class HelpEditor : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterEditor();
    Application->Reset();
    std::string Templ = (fs::temp_directory_path() / "kivhedit-XXXXXX").string();
    ASSERT_NE(mkdtemp(Templ.data()), nullptr);
    Dir = Templ;
    File = Dir / "kivhdem1.kfm";
    Original = Slurp(fs::path(KIV_SOURCE_DIR) / "resources" / "kivhdem1.kfm");
    std::ofstream(File, std::ios::binary) << Original;
    Doc = std::make_unique<TKivHelpDocument>(File.string());
    Doc->Choose("");
    Application->CreateForm(Editor);
    Editor->Ask = [this](const std::string &Text, UINT Type) {
      Questions.push_back(Text);
      EXPECT_FALSE(Answers.empty()) << Text;
      if (Answers.empty()) return Type == MB_YESNO ? IDNO : IDCANCEL;
      int A = Answers.front();
      Answers.erase(Answers.begin());
      return A;
    };
    Editor->SetDocument(Doc.get());
  }
  void TearDown() override {
    if (HelpPopup && HelpPopup->Visible()) HelpPopup->Hide();
    delete Editor;
    Pump();
    Doc = nullptr;
    fs::remove_all(Dir);
  }
  void Select(const char *Name) {
    int L = Doc->FindLine(Name);
    ASSERT_GE(L, 0) << Name;
    Editor->ControlList->SetItemIndex(L);
    Pump();
  }
  // A key to the focused control, through the class library's key handling.
  void Key(WORD VirtKey) {
    SendMessage(GetFocus(), WM_KEYDOWN, VirtKey, 1);
    Pump();
  }
  // A key as the user presses it, for the control's own widget to handle too.
  void Press(WORD VirtKey) {
    ASSERT_TRUE(SimulateKey(VirtKey));
    Pump();
  }
  void Mnemonic(char Ch) {
    SendMessage(GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(Ch), KF_ALTDOWN);
    Pump();
  }
  // A window painted into a bitmap filled with Fill first: what lies beneath a popup.
  static HDC PaintOf(TWinControl *W, int Width, int Height, TColor Fill) {
    HDC Win = GetDC(W->Handle());
    HDC DC = CreateCompatibleDC(Win);
    ReleaseDC(W->Handle(), Win);
    HBITMAP B = CreateCompatibleBitmap(DC, Width, Height);
    SelectObject(DC, B);
    HBRUSH Brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Fill)));
    TRect All = Rect(0, 0, Width, Height);
    FillRect(DC, &All, Brush);
    DeleteObject(Brush);
    W->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    return DC;
  }
  // The real popup of the selected line's entry with the settings of the document's help
  // component, painted over the editor's colour; W and H its size.
  HDC PopupOfSelected(int &W, int &H) {
    Doc->Help()->ActivateSettings();
    if (!PopupCreated) {
      NeedKivHelpResources();
      Application->CreateForm(HelpPopup);
      PopupCreated = true;
    }
    HelpPopup->FEntry = Doc->EntryOf(Editor->Selected());
    HelpPopup->FColor = CurrentColor;
    HelpPopup->FControlRect = Rect(300, 300, 400, 320);
    HelpPopup->Show();
    Pump();
    W = HelpPopup->ClientWidth();
    H = HelpPopup->ClientHeight();
    return PaintOf(HelpPopup, W, H, Editor->Color());
  }
  std::string Focused() const {
    TWinControl *C = Editor->ActiveControl();
    return C ? C->Name() : "none";
  }

  // The file and the component being edited.
  const std::string Title = "Popup Help Editor - kivhdem1.kfm (Form1/KivHelp1)";
  fs::path Dir, File;
  std::string Original;
  std::unique_ptr<TKivHelpDocument> Doc;
  TKivHelpEditor *Editor = nullptr;
  std::vector<std::string> Questions;
  std::vector<int> Answers;
};

TEST_F(HelpEditor, ALineShowsItsTextItsIdAndWhetherItHasHelp) {
  Editor->Show();
  Pump();
  EXPECT_EQ(Editor->Caption(), Title);
  EXPECT_EQ(Doc->Lines()[static_cast<size_t>(Editor->Selected())].Name, "bExit");
  Select("RadioButton3");
  EXPECT_EQ(Editor->HelpMemo->Text(), "->RadioButton1");
  EXPECT_EQ(Editor->ContextEdit->Text(), "0");
  EXPECT_FALSE(Editor->NoHelpCheck->Checked());
  EXPECT_EQ(Editor->StateLabel->Caption().substr(0, 51),
            "Redirect: shows the help of RadioButton1 (RadioButt");
  Select("KivHelp1"); // an entry without a text
  EXPECT_EQ(Editor->HelpMemo->Text(), "");
  EXPECT_TRUE(Editor->NoHelpCheck->Checked());
  // Typing gives it a text; checking "No help" takes it away again, and an empty text is help.
  Editor->HelpMemo->SetText("Shows help.");
  EXPECT_EQ(Doc->StateOf(Editor->Selected()), TKivHelpState::Text);
  EXPECT_FALSE(Editor->NoHelpCheck->Checked());
  EXPECT_EQ(Editor->Caption(), Title + " *");
  SendMessage(Editor->NoHelpCheck->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Doc->StateOf(Editor->Selected()), TKivHelpState::NoText);
  EXPECT_EQ(Editor->Caption(), Title); // as the file has it
  Editor->HelpMemo->SetText("");
  EXPECT_EQ(Doc->StateOf(Editor->Selected()), TKivHelpState::Empty);
}

TEST_F(HelpEditor, WhatTheTableCannotTakeIsReportedInTheEditorAndNeverSaved) {
  Editor->Show();
  Pump();
  Select("bExit");
  Editor->ContextEdit->SetText("12x");
  EXPECT_EQ(Editor->MessageLabel->Caption(),
            "The context id must be a whole number from 0 to 2147483647, not '12x'");
  EXPECT_EQ(Doc->ContextIdOf(Editor->Selected()), 1);
  Editor->HelpMemo->SetText("Leaves.");
  EXPECT_FALSE(Editor->SaveDocument());
  EXPECT_EQ(Editor->MessageLabel->Caption(),
            "Not saved: The context id must be a whole number from 0 to 2147483647, not '12x'");
  EXPECT_EQ(Focused(), "ContextEdit");
  EXPECT_EQ(Slurp(File), Original);
  Editor->ContextEdit->SetText("42");
  Editor->HelpMemo->SetText("Leaves \xD0\x9F.");
  EXPECT_NE(Editor->MessageLabel->Caption().find("U+041F"), std::string::npos);
  EXPECT_EQ(Doc->TextOf(Editor->Selected()), "Leaves.");
  EXPECT_FALSE(Editor->SaveDocument());
  EXPECT_EQ(Focused(), "HelpMemo");
  EXPECT_EQ(Slurp(File), Original);
  Editor->HelpMemo->SetText("Leaves \xE2\x80\x9Cnow\xE2\x80\x9D.");
  EXPECT_EQ(Editor->MessageLabel->Caption(), "");
  EXPECT_TRUE(Editor->SaveDocument());
  TKivHelpDocument Back(File.string());
  Back.Choose("");
  EXPECT_EQ(Back.TextOf(Back.FindLine("bExit")), "Leaves \xE2\x80\x9Cnow\xE2\x80\x9D.");
  EXPECT_EQ(Back.ContextIdOf(Back.FindLine("bExit")), 42);
  // Success is no error.
  EXPECT_EQ(Editor->MessageLabel->Caption(), "Saved " + File.string() + ".");
  EXPECT_EQ(Editor->MessageLabel->Font()->Color(), clWindowText);
  Editor->ContextEdit->SetText("x");
  EXPECT_EQ(Editor->MessageLabel->Font()->Color(), clMaroon);
}

// A table that the description leaves empty says why every line has no help.
TEST_F(HelpEditor, AnEmptyTableSaysWhyNothingHasHelp) {
  fs::path Empty = Dir / "empty.kfm";
  std::ofstream(Empty) << "object Form1: TForm1\n  object Button1: TButton\n  end\n"
                          "  object KivHelp1: TKivHelp\n  end\nend\n";
  TKivHelpDocument D(Empty.string());
  D.Choose("");
  Editor->SetDocument(&D);
  const std::string Note = "The description holds no help for Form1/KivHelp1: its table is "
                           "empty. Its program may fill it in code (as examples/hello does); "
                           "what is entered here is stored in the description.";
  EXPECT_EQ(Editor->MessageLabel->Caption(), Note);
  EXPECT_EQ(Editor->MessageLabel->Font()->Color(), clWindowText);
  // It stays while the table is empty, an error told meanwhile; the first entry ends it.
  Editor->SelectLine(D.FindLine("KivHelp1"));
  EXPECT_EQ(Editor->MessageLabel->Caption(), Note);
  Editor->SelectLine(D.FindLine("Button1"));
  Editor->ContextEdit->SetText("x");
  EXPECT_EQ(Editor->MessageLabel->Font()->Color(), clMaroon);
  Editor->ContextEdit->SetText("0");
  EXPECT_EQ(Editor->MessageLabel->Caption(), Note);
  Editor->HelpMemo->SetText("Presses.");
  EXPECT_EQ(Editor->MessageLabel->Caption(), "");
  Editor->SetDocument(Doc.get());
  EXPECT_EQ(Editor->MessageLabel->Caption(), "");
}

// Another program changed the file: the editor says since when, and offers to overwrite it or to
// read it again; neither happens on Cancel.
TEST_F(HelpEditor, AFileChangedOnDiskIsOverwrittenOrReloadedAsChosen) {
  Editor->Show();
  Pump();
  Select("bExit");
  const std::string Own = Editor->HelpMemo->Text();
  auto Theirs = [&](const char *Text) {
    TKivHelpDocument Other(File.string());
    Other.Choose("");
    std::string Error;
    ASSERT_TRUE(Other.SetText(Other.FindLine("bExit"), Text, Error));
    Other.Save();
  };
  Editor->HelpMemo->SetText("Mine.");
  Theirs("Theirs.");
  const std::string TheirFile = Slurp(File);
  Answers = {IDCANCEL};
  EXPECT_FALSE(Editor->SaveDocument());
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0].substr(0, Questions[0].find('\r')),
            File.string() + " was changed by another program since it was opened.");
  EXPECT_EQ(Slurp(File), TheirFile);
  EXPECT_EQ(Editor->Caption(), Title + " *");
  // Overwritten: ours is the file now, and a change after that is one since it was saved here.
  Answers = {IDYES};
  EXPECT_TRUE(Editor->SaveDocument());
  EXPECT_EQ(Editor->Caption(), Title);
  Editor->HelpMemo->SetText("Mine again.");
  Theirs("Theirs again.");
  Answers = {IDNO}; // reload: theirs in the editor, with nothing to save
  EXPECT_FALSE(Editor->SaveDocument());
  ASSERT_EQ(Questions.size(), 3u);
  EXPECT_EQ(Questions[2].substr(0, Questions[2].find('\r')),
            File.string() + " was changed by another program since it was saved here.");
  EXPECT_EQ(Doc->Lines()[static_cast<size_t>(Editor->Selected())].Name, "bExit");
  EXPECT_EQ(Editor->HelpMemo->Text(), "Theirs again.");
  EXPECT_FALSE(Doc->Modified());
  EXPECT_EQ(Editor->Caption(), Title);
  EXPECT_EQ(Editor->MessageLabel->Caption(), "Reloaded " + File.string() + ".");
  // Reloading by itself asks before it loses a change.
  Editor->HelpMemo->SetText(Own);
  Answers = {IDNO, IDYES};
  EXPECT_FALSE(Editor->ReloadDocument());
  EXPECT_EQ(Questions[3], "Reload " + File.string() +
                              " from the disk? The changes to the table made here are lost.");
  EXPECT_EQ(Editor->HelpMemo->Text(), Own);
  EXPECT_TRUE(Editor->ReloadDocument());
  EXPECT_EQ(Editor->HelpMemo->Text(), "Theirs again.");
  EXPECT_TRUE(Answers.empty());
}

// Done (by Enter, Escape or its mnemonic) with an unsaved change asks: Cancel stays, No leaves the
// file as it was, Yes saves.
TEST_F(HelpEditor, ClosingWithAnUnsavedChangeAsks) {
  // Each step in a turn of the modal loop of its own, after the loop has seen the one before.
  static std::vector<std::function<void()>> Steps;
  static TKivHelpEditor *Live;
  static uintptr_t Turn = 0;
  Live = Editor;
  // Keys sent as they are, without turning the loop: the modal loop answers each.
  auto Send = [](WORD VirtKey) { SendMessage(GetFocus(), WM_KEYDOWN, VirtKey, 1); };
  auto Alt = [](char Ch) {
    SendMessage(GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(Ch), KF_ALTDOWN);
  };
  auto Run = [&](std::vector<std::function<void()>> Acts) {
    Steps = std::move(Acts);
    static TQueuedProc Next = [](void *) {
      if (Steps.empty()) return;
      // Not before the loop has answered the step before: its result taken, or refused.
      if (Live->ModalResult() == mrNone) {
        auto Step = Steps.front();
        Steps.erase(Steps.begin());
        Step();
      }
      PostCallAfter(20, Next, nullptr);
    };
    PostCallAfter(20, Next, nullptr);
    // A safety net: a loop that does not end fails the test instead of hanging it; a net left
    // from a loop that ended does nothing.
    PostCallAfter(
        3000,
        [](void *T) {
          if (reinterpret_cast<uintptr_t>(T) == Turn && Live) Live->SetModalResult(mrAbort);
        },
        reinterpret_cast<void *>(++Turn));
    TModalResult R = Editor->ShowModal();
    ++Turn;
    return R;
  };
  // Unchanged: no question.
  EXPECT_EQ(Run({[&] { Send(VK_RETURN); }}), mrOk);
  EXPECT_TRUE(Questions.empty());
  Editor->HelpMemo->SetText("Leaves.");
  Answers = {IDCANCEL, IDNO};
  EXPECT_EQ(Run({[&] { Send(VK_ESCAPE); },
                 [&] {
                   // Cancel: still there, the change kept.
                   EXPECT_TRUE(Editor->Visible());
                   EXPECT_TRUE(Doc->Modified());
                   Alt('d');
                 }}),
            mrOk);
  ASSERT_EQ(Questions.size(), 2u);
  EXPECT_EQ(Questions[0],
            "Save the changes to the help table of Form1/KivHelp1 in " + File.string() + "?");
  EXPECT_EQ(Slurp(File), Original);
  Answers = {IDYES};
  EXPECT_EQ(Run({[&] { Send(VK_RETURN); }}), mrOk);
  EXPECT_FALSE(Doc->Modified());
  EXPECT_NE(Slurp(File), Original);
  // Yes while an edit is refused: not saved, and the editor stays.
  Editor->ContextEdit->SetText("-1");
  Editor->HelpMemo->SetText("Once more.");
  const std::string Saved = Slurp(File);
  Answers = {IDYES, IDNO};
  EXPECT_EQ(Run({[&] { Send(VK_RETURN); },
                 [&] {
                   EXPECT_TRUE(Editor->Visible());
                   Send(VK_RETURN);
                 }}),
            mrOk);
  EXPECT_EQ(Slurp(File), Saved);
  EXPECT_TRUE(Answers.empty());
  Live = nullptr;
}

TEST_F(HelpEditor, KeysAloneReachEveryControlAndF1ShowsTheEditorsOwnHelp) {
  Editor->Show();
  Pump();
  EXPECT_EQ(Focused(), "ControlList");
  std::vector<std::string> Order;
  for (int I = 0; I < 8; ++I) {
    Key(VK_TAB);
    Order.push_back(Focused());
  }
  EXPECT_EQ(Order, (std::vector<std::string>{"HelpMemo", "ContextEdit", "NoHelpCheck", "RemoveBtn",
                                             "SaveBtn", "DoneBtn", "Findings", "ControlList"}));
  for (auto [Ch, Name] : {std::pair<char, const char *>{'h', "HelpMemo"},
                          {'i', "ContextEdit"},
                          {'k', "Findings"},
                          {'c', "ControlList"}}) {
    Mnemonic(Ch);
    EXPECT_EQ(Focused(), Name) << Ch;
  }
  // The list's keys: Down moves to the next line; Delete offers to remove its entry.
  Press(VK_DOWN);
  EXPECT_EQ(Doc->Lines()[static_cast<size_t>(Editor->Selected())].Name, "bModal");
  Answers = {IDNO, IDYES};
  Key(VK_DELETE);
  EXPECT_EQ(Questions.back(), "Remove the entry of bModal from the table?");
  EXPECT_EQ(Doc->StateOf(Editor->Selected()), TKivHelpState::Text);
  Mnemonic('m');
  EXPECT_EQ(Doc->StateOf(Editor->Selected()), TKivHelpState::NoEntry);
  EXPECT_EQ(Editor->Caption(), Title + " *");
  // "No help" by its mnemonic, then saved by the save button's.
  Select("bExit");
  Mnemonic('n');
  EXPECT_EQ(Doc->StateOf(Editor->Selected()), TKivHelpState::NoText);
  Mnemonic('s');
  EXPECT_FALSE(Doc->Modified());
  EXPECT_EQ(Editor->MessageLabel->Caption(), "Saved " + File.string() + ".");
  // F1 on the context id: the editor's own help for it.
  Mnemonic('i');
  Key(VK_F1);
  ASSERT_NE(HelpPopup, nullptr);
  EXPECT_TRUE(HelpPopup->Visible());
  EXPECT_EQ(HelpPopup->FShownText.substr(0, 40), "The help topic that the popup's last lin");
}

TEST_F(HelpEditor, AFindingLeadsToItsLine) {
  Editor->Checker = [](const TKivHelpDocument &D) {
    std::vector<TKivHelpFinding> F;
    for (const TKivHelpLine &L : D.Lines())
      if (L.Kind == TKivHelpLine::Control && D.StateOf(D.FindLine(L.Name)) == TKivHelpState::Empty)
        F.push_back({"empty: " + L.Name, L.Name});
    F.push_back({"a note about nothing in particular", ""});
    return F;
  };
  Editor->Show();
  Editor->SetDocument(Doc.get()); // checked when shown
  Pump();
  ASSERT_EQ(Editor->Findings->Items()->Count(), 1);
  Select("Memo");
  Editor->HelpMemo->SetText(""); // checked after every change
  ASSERT_EQ(Editor->Findings->Items()->Count(), 2);
  EXPECT_EQ(Editor->Findings->Items()->Strings(0), "empty: Memo");
  Select("bExit");
  Editor->Findings->SetItemIndex(0);
  Pump();
  EXPECT_EQ(Doc->Lines()[static_cast<size_t>(Editor->Selected())].Name, "Memo");
  EXPECT_EQ(Editor->HelpMemo->Text(), "");
  Editor->Findings->SetItemIndex(1); // about no line: the selection stays
  Pump();
  EXPECT_EQ(Doc->Lines()[static_cast<size_t>(Editor->Selected())].Name, "Memo");
}

TEST_F(HelpEditor, TheHelpCheckersFindingsAreListedAndFollowTheTable) {
  Editor->Show();
  Pump();
  EXPECT_EQ(Editor->Findings->Items()->Count(), 0); // the shipped form passes
  Select("bExit");
  const std::string Own = Editor->HelpMemo->Text();
  Editor->HelpMemo->SetText("->Nobody");
  ASSERT_EQ(Editor->Findings->Items()->Count(), 2);
  EXPECT_EQ(Editor->Findings->Items()->Strings(0),
            "bExit: error: redirects to Nobody, which has no entry");
  EXPECT_EQ(Editor->Findings->Items()->Strings(1).substr(0, 13), "bExit: note: ");
  Select("Memo");
  Editor->Findings->SetItemIndex(0);
  Pump();
  EXPECT_EQ(Doc->Lines()[static_cast<size_t>(Editor->Selected())].Name, "bExit");
  // A text too short for its popup's "more" line.
  Editor->HelpMemo->SetText("Leaves.");
  ASSERT_EQ(Editor->Findings->Items()->Count(), 1);
  EXPECT_EQ(Editor->Findings->Items()->Strings(0).substr(0, 28), "bExit: note: its popup cuts ");
  Editor->HelpMemo->SetText(Own);
  EXPECT_EQ(Editor->Findings->Items()->Count(), 0);
  // Against the program's help file, which the heading names: an id without a topic.
  EXPECT_EQ(Editor->FindingsLabel->Caption(),
            "Chec&ker findings (no help file: context ids go unchecked):");
  Doc->UseHelpFile((fs::path(KIV_SOURCE_DIR) / "resources" / "kivhelpp.hlp").string());
  Editor->ContextEdit->SetText("999");
  EXPECT_EQ(Editor->FindingsLabel->Caption(),
            "Chec&ker findings, context ids against kivhelpp.hlp:");
  ASSERT_EQ(Editor->Findings->Items()->Count(), 1);
  EXPECT_EQ(Editor->Findings->Items()->Strings(0),
            "bExit: error: context id 999 has no topic in the help file");
}

// The editor's form painted into a bitmap, and the real popup for the same entry in another: the
// preview's pixels are the popup's, its shadow over the editor's background.
TEST_F(HelpEditor, ThePreviewPaintsWhatThePopupPaints) {
  Editor->Show();
  Pump();
  Select("Label2"); // with a topic: the "more" line too
  HDC Preview = PaintOf(Editor, Editor->ClientWidth(), Editor->ClientHeight(), Editor->Color());
  int W, H;
  HDC Popup = PopupOfSelected(W, H);
  int Wrong = 0, Ink = 0;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      COLORREF P = GetPixel(Popup, X, Y);
      Ink += P == 0;
      if (GetPixel(Preview, Editor->PreviewBox->Left() + X, Editor->PreviewBox->Top() + Y) != P &&
          ++Wrong < 5)
        ADD_FAILURE() << "pixel " << X << "," << Y;
    }
  EXPECT_EQ(Wrong, 0);
  EXPECT_GT(Ink, 200); // text, frame and shadow were drawn
  EXPECT_TRUE(HelpPopup->FHasMore);
  EXPECT_FALSE(Editor->PreviewHBar->Visible() || Editor->PreviewVBar->Visible());
  DeleteDC(Preview);
  DeleteDC(Popup);
}

// The window grows the preview, and the lists and the text in height; it opens large enough for
// the largest popup where the screen allows, and the preview scrolls where that is still too
// small, its pixels the popup's own from where the bars stand.
TEST_F(HelpEditor, ThePreviewShowsTheWholePopupAsTheWindowGrowsAndScrollsBeyond) {
  Editor->Show();
  Pump();
  MINMAXINFO Info;
  SendMessage(Editor->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
  EXPECT_EQ(Info.ptMinTrackSize, Point(860, 498)); // as designed
  struct TPlace {
    TControl *C;
    TRect Was;
  };
  std::vector<TPlace> Places;
  for (TControl *C :
       std::initializer_list<TControl *>{Editor->PreviewBox, Editor->ControlList, Editor->HelpMemo,
                                         Editor->DoneBtn, Editor->MessageLabel, Editor->Findings})
    Places.push_back({C, C->BoundsRect()});
  Editor->SetBounds(Editor->Left(), Editor->Top(), Editor->Width() + 100, Editor->Height() + 90);
  Pump();
  auto Grew = [&](TControl *C) {
    for (const TPlace &P : Places)
      if (P.C == C)
        return std::vector<int>{C->Top() - P.Was.Top, C->Width() - P.Was.Width(),
                                C->Height() - P.Was.Height()};
    return std::vector<int>{};
  };
  EXPECT_EQ(Grew(Editor->PreviewBox), (std::vector<int>{0, 100, 90}));
  EXPECT_EQ(Grew(Editor->ControlList), (std::vector<int>{0, 0, 30}));
  EXPECT_EQ(Grew(Editor->HelpMemo), (std::vector<int>{30, 0, 30}));
  EXPECT_EQ(Grew(Editor->DoneBtn), (std::vector<int>{30, 0, 0}));
  EXPECT_EQ(Grew(Editor->MessageLabel), (std::vector<int>{60, 0, 0}));
  EXPECT_EQ(Grew(Editor->Findings), (std::vector<int>{60, 0, 30}));
  Editor->SetBounds(Editor->Left(), Editor->Top(), Editor->Width() - 100, Editor->Height() - 90);
  Pump();
  EXPECT_EQ(Grew(Editor->PreviewBox), (std::vector<int>{0, 0, 0}));

  // Opened on a table with a tall popup: the window is as much taller as it needs.
  Select("Memo");
  const int L = Editor->Selected();
  std::string Tall;
  for (int I = 1; I <= 40; ++I) Tall += "Line " + std::to_string(I) + "\r\n";
  std::string Error;
  ASSERT_TRUE(Doc->SetText(L, Tall, Error));
  const TSize Need = Editor->PopupSize(L);
  EXPECT_GT(Need.cy, Editor->PreviewBox->Height());
  Editor->SetDocument(Doc.get());
  Select("Memo");
  EXPECT_EQ(Editor->ClientHeight(), 498 + Need.cy - 466);
  EXPECT_EQ(Editor->PreviewBox->Height(), Need.cy);
  EXPECT_FALSE(Editor->PreviewVBar->Visible());

  // Taller and wider than the screen lets the window be: both bars, each as long as the popup.
  Doc->Help()->SetMaxWidth(600);
  Editor->HelpMemo->SetText(Tall + Tall + Tall + Tall + std::string(120, 'w') + " end");
  const TSize Huge = Editor->PopupSize(Editor->Selected());
  ASSERT_TRUE(Editor->PreviewHBar->Visible() && Editor->PreviewVBar->Visible());
  EXPECT_EQ(Editor->PreviewVBar->Max() + 1, Huge.cy);
  EXPECT_EQ(Editor->PreviewVBar->PageSize(), Editor->PreviewBox->Height());
  EXPECT_EQ(Editor->PreviewHBar->Max() + 1, Huge.cx);
  // The arrows scroll a line, a click beside the thumb a page less a line.
  auto Click = [](TControl *Bar, int X, int Y) {
    const TPoint P = Bar->ClientToScreen(Point(static_cast<SHORT>(X), static_cast<SHORT>(Y)));
    SimulateClick(P.X, P.Y, VK_LBUTTON);
    Pump();
  };
  TScrollBar *V = Editor->PreviewVBar;
  Click(V, 8, V->Height() - 8);
  EXPECT_EQ(V->Position(), 13);
  Click(V, 8, V->Height() - 24);
  EXPECT_EQ(V->Position(), 13 + Editor->PreviewBox->Height() - 13);
  Click(Editor->PreviewHBar, Editor->PreviewHBar->Width() - 8, 8);
  EXPECT_EQ(Editor->PreviewShows().Left, 13);
  EXPECT_EQ(Editor->PreviewShows().Top, V->Position());
  HDC Preview = PaintOf(Editor, Editor->ClientWidth(), Editor->ClientHeight(), Editor->Color());
  int W, H;
  HDC Popup = PopupOfSelected(W, H);
  EXPECT_EQ(W, Huge.cx);
  EXPECT_EQ(H, Huge.cy);
  const TRect Shows = Editor->PreviewShows();
  int Wrong = 0;
  for (int Y = 0; Y < Shows.Height(); ++Y)
    for (int X = 0; X < Shows.Width(); ++X)
      if (GetPixel(Preview, Editor->PreviewBox->Left() + X, Editor->PreviewBox->Top() + Y) !=
              GetPixel(Popup, Shows.Left + X, Shows.Top + Y) &&
          ++Wrong < 5)
        ADD_FAILURE() << "pixel " << X << "," << Y;
  EXPECT_EQ(Wrong, 0);
  DeleteDC(Preview);
  DeleteDC(Popup);
  // Another line starts at its popup's top left corner again.
  Doc->Help()->SetMaxWidth(300);
  Select("bExit");
  EXPECT_FALSE(Editor->PreviewHBar->Visible() || Editor->PreviewVBar->Visible());
  EXPECT_EQ(Editor->PreviewShows().Left, 0);
  EXPECT_EQ(Editor->PreviewShows().Top, 0);
}

} // namespace

namespace {

// Several help components and none named: a small dialog asks which, the one the form uses
// selected at first; Escape chooses none.
TEST(HelpChooser, AsksWhichTableAndCancelChoosesNone) {
  RegisterEditor();
  Application->Reset();
  Application->Handle(); // the platform is up before anything is queued
  static std::vector<WORD> Keys;
  static int Tries;
  static bool Sent;
  // Each round's watch is its own: one still queued from the round before ends at its next turn.
  static intptr_t Round = 0;
  // Keys once they would reach the dialog's list: the list has the focus and keys go to the
  // dialog's window. Then a watch until the dialog has gone, which fails and ends it if it is
  // still up long after (keys that went nowhere), so that the test ends instead of waiting.
  static TQueuedProc Step = [](void *Of) {
    if (reinterpret_cast<intptr_t>(Of) != Round) return;
    TForm *Dialog = nullptr;
    for (int I = Application->ComponentCount() - 1; I >= 0 && !Dialog; --I)
      if (auto *F = dynamic_cast<TForm *>(Application->Components(I)); F && F->Modal()) Dialog = F;
    if (!Dialog && Sent) return;
    if (++Tries > 250) {
      ADD_FAILURE() << (Sent ? "the chooser stayed up after its keys"
                             : "keys never went to the chooser's list");
      if (Dialog) Dialog->SetModalResult(mrCancel);
      return;
    }
    if (!Sent && Dialog && KeyTargetWindow() == Dialog->Handle() &&
        Is<TListBox>(TWinControl::FindControl(GetFocus()))) {
      Sent = true;
      for (WORD K : Keys) ASSERT_TRUE(SimulateKey(K));
    }
    PostCallAfter(20, Step, Of);
  };
  const std::vector<std::string> Names = {"Form1/KivHelp1", "Form1/Frame1/KivHelp1",
                                          "Form1/KivHelp2"};
  const struct {
    std::vector<WORD> Keys;
    const char *Preselected;
    const char *Chosen;
  } Rounds[] = {{{VK_DOWN, VK_RETURN}, "", "Form1/Frame1/KivHelp1"},
                {{VK_RETURN}, "Form1/KivHelp2", "Form1/KivHelp2"},
                {{VK_UP, VK_RETURN}, "Form1/KivHelp2", "Form1/Frame1/KivHelp1"},
                {{VK_ESCAPE}, "Form1/KivHelp2", ""}};
  for (const auto &R : Rounds) {
    Keys = R.Keys;
    Tries = 0;
    Sent = false;
    PostCallAfter(20, Step, reinterpret_cast<void *>(++Round));
    EXPECT_EQ(ChooseHelpComponent(Names, R.Preselected), R.Chosen) << R.Preselected;
  }
}

} // namespace
