// The modal dialog: popup help with a look of its own, through mouse help mode.
#pragma once

#include <kiv/help/kivhelpp.h>
#include <kiv/ui/buttons.h>
#include <kiv/ui/extctrls.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/stdctrls.h>

using namespace kiv;

class TModalDialog : public TForm {
  KIV_CLASS(TModalDialog, TForm)

  explicit TModalDialog(TComponent *AOwner) : TForm(AOwner) {}

  TBitBtn *OKBtn = nullptr;
  TBitBtn *CancelBtn = nullptr;
  TBevel *Bevel1 = nullptr;
  TMemo *Memo1 = nullptr;
  TSpeedButton *SpeedButton1 = nullptr;
  TKivHelp *KivHelp1 = nullptr;

  void SpeedButton1Click(TObject *Sender);
};

extern TModalDialog *ModalDialog;
