// The modeless window: popup help with the component's defaults, through mouse help mode.
#pragma once

#include <kiv/help/kivhelpp.h>
#include <kiv/ui/buttons.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/stdctrls.h>

using namespace kiv;

class TfModeless : public TForm {
  KIV_CLASS(TfModeless, TForm)

  explicit TfModeless(TComponent *AOwner) : TForm(AOwner) {}

  TMemo *Memo1 = nullptr;
  TButton *Button1 = nullptr;
  TSpeedButton *SpeedButton1 = nullptr;
  TKivHelp *KivHelp1 = nullptr;

  void SpeedButton1Click(TObject *Sender);
  void Button1Click(TObject *Sender);
};

extern TfModeless *fModeless;
