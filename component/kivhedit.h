// The design-time help editor's form. The program carries its description; the editor has no
// behaviour of its own here.
#pragma once

#include <kiv/ui/forms.h>
#include <kiv/ui/stdctrls.h>

namespace kiv {

class TKivHelpEditor : public TForm {
  KIV_CLASS(TKivHelpEditor, TForm)

  explicit TKivHelpEditor(TComponent *AOwner) : TForm(AOwner) {}

  TLabel *NameHeading = nullptr;
  TLabel *ContextHeading = nullptr;
  TLabel *TextHeading = nullptr;
  TListBox *ControlList = nullptr;
  TLabel *HelpMemoLabel = nullptr;
  TMemo *HelpMemo = nullptr;
  TLabel *ContextEditLabel = nullptr;
  TEdit *ContextEdit = nullptr;
  TButton *DoneBtn = nullptr;
};

} // namespace kiv
