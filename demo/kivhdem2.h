// The modal dialog: popup help with a look of its own, through mouse help mode.
#pragma once

#include "buttons.h"
#include "extctrls.h"
#include "forms.h"
#include "kivhelpp.h"
#include "stdctrls.h"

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
