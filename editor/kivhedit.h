// The help editor's form: a help component's table shown line by line for the controls and menu
// items of a form description (helpdoc.h), edited in place, with a preview of each line's popup,
// the checker's findings, and saving. The program kivhedit carries its description.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <kiv/editor/helpdoc.h>
#include <kiv/help/kivhelp.h>
#include <kiv/ui/extctrls.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/stdctrls.h>

namespace kiv {

// A finding of the help checker as the editor lists it: one line of text, and the name of the
// entry or control it is about, whose line selecting it leads to (empty: none).
struct TKivHelpFinding {
  std::string Text;
  std::string Name;
};

class TKivHelpEditor : public TForm {
  KIV_CLASS(TKivHelpEditor, TForm)

  explicit TKivHelpEditor(TComponent *AOwner) : TForm(AOwner) {}

  // Shows the document's table (Choose has been called); the document stays the caller's and
  // must outlive the editor's use of it.
  void SetDocument(TKivHelpDocument *Document);
  TKivHelpDocument *Document() const { return FDocument; }
  // Lists the checker's findings; each leads to its line when selected.
  void ShowFindings(const std::vector<TKivHelpFinding> &Findings);
  // Called with the document when it is shown and after every change, for the findings to list;
  // unset, the help checker's findings (helpcheck.h) are listed.
  std::function<std::vector<TKivHelpFinding>(const TKivHelpDocument &)> Checker;
  // Asks the user (MessageBox's types and answers); a test answers itself. The question what
  // to do with a file that another program changed comes as MB_YESNOCANCEL: IDYES overwrites
  // it, IDNO reloads it, IDCANCEL does neither (the user sees "Overwrite", "Reload", "Cancel").
  std::function<int(const std::string &Text, UINT Type)> Ask;

  // The selected line of the document, -1 for none.
  int Selected() const;
  void SelectLine(int Line);
  // Saves, asking before it overwrites a file that another program changed (which it offers to
  // reload instead); refuses while an edit is not stored. True when the file holds the table
  // now.
  bool SaveDocument();
  // Reads the file again, asking first when that loses changes (unless Asked): true when done.
  bool ReloadDocument(bool Asked = false);
  // The lines under the text: what went wrong (in the errors' colour), or what was done.
  void Message(const std::string &Text, bool Error = true);

  TLabel *NameHeading = nullptr;
  TLabel *ContextHeading = nullptr;
  TLabel *TextHeading = nullptr;
  TListBox *ControlList = nullptr;
  TLabel *HelpMemoLabel = nullptr;
  TMemo *HelpMemo = nullptr;
  TLabel *ContextEditLabel = nullptr;
  TEdit *ContextEdit = nullptr;
  TCheckBox *NoHelpCheck = nullptr;
  TButton *RemoveBtn = nullptr;
  TButton *SaveBtn = nullptr;
  TButton *DoneBtn = nullptr;
  TLabel *StateLabel = nullptr;
  TLabel *MessageLabel = nullptr;
  TLabel *FindingsLabel = nullptr;
  TListBox *Findings = nullptr;
  TLabel *PreviewLabel = nullptr;
  TPaintBox *PreviewBox = nullptr;
  TScrollBar *PreviewHBar = nullptr;
  TScrollBar *PreviewVBar = nullptr;
  TKivHelp *KivHelp1 = nullptr;

  // Published handlers, bound by name in the editor's description.
  void FormCreate(TObject *Sender);
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void ControlListClick(TObject *Sender);
  void ControlListDrawItem(TWinControl *Control, int Index, TRect Rect, TOwnerDrawState State);
  void HelpMemoChange(TObject *Sender);
  void ContextEditChange(TObject *Sender);
  void NoHelpCheckClick(TObject *Sender);
  void RemoveBtnClick(TObject *Sender);
  void SaveBtnClick(TObject *Sender);
  void FindingsClick(TObject *Sender);
  void PreviewBoxPaint(TObject *Sender);
  void PreviewScroll(TObject *Sender);

  // The window grows the preview (and the lists and the text, in height); it is no smaller than
  // designed.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(TMessage &Message) override;
  // The size of a line's popup, its shadow included (0 x 0 for none), and the part of the
  // selected line's that the preview shows.
  TSize PopupSize(int Line);
  TRect PreviewShows() const;

private:
  void FormCloseQuery(TObject *Sender, bool &CanClose);
  void ControlListKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  int Question(const std::string &Text, UINT Type);
  void FillList(int Select);
  void ShowLine();
  void Changed();
  void UpdateCaption();
  void Check();
  // What the message lines say while nothing else: why an empty table has no help.
  std::string TableNote() const;
  // The controls where the window's size puts them.
  void LayOut();
  // The preview's scroll bars for the selected line's popup: shown where it does not fit.
  void FitPreview();

  TKivHelpDocument *FDocument = nullptr;
  std::vector<TKivHelpFinding> FFindings;
  bool FShowing = false;  // a line being shown: its controls' changes are not edits
  std::string FTextError; // the memo holds a text that could not be stored
  std::string FIdError;   // the context id edit holds what is not a context id
  // The client size and the controls' places as designed, which the window's growth adds to.
  TSize FDesigned{0, 0};
  std::vector<std::pair<TControl *, TRect>> FPlaces;
};

// Asks what to do with a file that another program changed, Text saying what each choice does:
// IDYES to overwrite it, IDNO to reload it, IDCANCEL for neither (also Enter and Escape).
int AskOverwriteOrReload(const std::string &Text);

// Asks which of a form's help components to edit, Preselected selected at first (else the
// first): the chosen name, or empty when cancelled.
std::string ChooseHelpComponent(const std::vector<std::string> &Names,
                                const std::string &Preselected = {});

} // namespace kiv
