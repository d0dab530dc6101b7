// The main demonstration form: every way of starting help, on ordinary controls.
#pragma once

#include "buttons.h"
#include "extctrls.h"
#include "forms.h"
#include "kivhelpp.h"
#include "menus.h"
#include "stdctrls.h"

class TForm1 : public TForm {
  KIV_CLASS(TForm1, TForm)

  explicit TForm1(TComponent *AOwner) : TForm(AOwner) {}

  TButton *bExit = nullptr;
  TSpeedButton *SpeedButton = nullptr;
  TCheckBox *CheckBox = nullptr;
  TListBox *ListBox = nullptr;
  TLabel *Label1 = nullptr;
  TLabel *Label2 = nullptr;
  TGroupBox *GroupBox = nullptr;
  TRadioButton *RadioButton1 = nullptr;
  TRadioButton *RadioButton2 = nullptr;
  TButton *bModal = nullptr;
  TMemo *Memo = nullptr;
  TPopupMenu *PopupMenu1 = nullptr;
  TMenuItem *WhatsThis1 = nullptr;
  TButton *bModeless = nullptr;
  TButton *bOrder = nullptr;
  TKivHelp *KivHelp1 = nullptr;
  TRadioButton *RadioButton3 = nullptr;

  void SpeedButtonClick(TObject *Sender);
  void bExitClick(TObject *Sender);
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void bModalClick(TObject *Sender);
  void WhatsThis1Click(TObject *Sender);
  void bModelessClick(TObject *Sender);
  void bOrderClick(TObject *Sender);
  void KivHelp1HelpDone(TObject *Sender);
};

extern TForm1 *Form1;
