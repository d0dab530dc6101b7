// The main demonstration form: every way of starting help, on ordinary controls.
#pragma once

#include <kiv/help/kivhelpp.h>
#include <kiv/ui/buttons.h>
#include <kiv/ui/extctrls.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/menus.h>
#include <kiv/ui/stdctrls.h>

using namespace kiv;

// The tour drives this form from outside through Form1, clicking the centres of its controls, so
// the fields it uses must stay public.
class TForm1 : public TForm {
  KIV_CLASS(TForm1, TForm)

  explicit TForm1(TComponent *AOwner) : TForm(AOwner) {}

  // These initialisers run after TForm's constructor, so a component pointer stored any earlier
  // would be reset to null.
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
  // The tour picks this item with one Down and Return after right-clicking RadioButton3, so its
  // place in the menu matters.
  TMenuItem *WhatsThis1 = nullptr;
  TButton *bModeless = nullptr;
  TButton *bOrder = nullptr;
  TKivHelp *KivHelp1 = nullptr;
  TRadioButton *RadioButton3 = nullptr;

  void SpeedButtonClick(TObject *Sender);
  void bExitClick(TObject *Sender);
  // Key is passed by reference, so a change made here reaches the caller.
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void bModalClick(TObject *Sender);
  void WhatsThis1Click(TObject *Sender);
  void bModelessClick(TObject *Sender);
  void bOrderClick(TObject *Sender);
  void KivHelp1HelpDone(TObject *Sender);
};

extern TForm1 *Form1;
