/*
 * Turns each way of asking for help on the main form into a call on its one help component,
 * KivHelp1: the question-mark button, F1 and the menu item. The remaining handlers close the form,
 * open the other two forms or send a help command to the application. The handlers keep no state
 * of their own beyond the down state of SpeedButton, which the component's done event resets.
 */
#include "kivhdem1.h"

#include "kivhdem2.h"
#include "kivhdem3.h"
#include <kiv/winapi/windows.h>

TForm1 *Form1 = nullptr;

// The tables are static locals, built on the first call, so each call returns the same class
// object.
TClass TForm1::StaticClass() {
  static const TFieldInfo Fields[] = {
      PublishedField<&TForm1::bExit>("bExit"),
      PublishedField<&TForm1::SpeedButton>("SpeedButton"),
      PublishedField<&TForm1::CheckBox>("CheckBox"),
      PublishedField<&TForm1::ListBox>("ListBox"),
      PublishedField<&TForm1::Label1>("Label1"),
      PublishedField<&TForm1::Label2>("Label2"),
      PublishedField<&TForm1::GroupBox>("GroupBox"),
      PublishedField<&TForm1::RadioButton1>("RadioButton1"),
      PublishedField<&TForm1::RadioButton2>("RadioButton2"),
      PublishedField<&TForm1::bModal>("bModal"),
      PublishedField<&TForm1::Memo>("Memo"),
      PublishedField<&TForm1::PopupMenu1>("PopupMenu1"),
      PublishedField<&TForm1::WhatsThis1>("WhatsThis1"),
      PublishedField<&TForm1::bModeless>("bModeless"),
      PublishedField<&TForm1::bOrder>("bOrder"),
      PublishedField<&TForm1::KivHelp1>("KivHelp1"),
      PublishedField<&TForm1::RadioButton3>("RadioButton3"),
  };
  static const TMethodInfo Methods[] = {
      PublishedMethod<&TForm1::SpeedButtonClick>("SpeedButtonClick"),
      PublishedMethod<&TForm1::bExitClick>("bExitClick"),
      PublishedMethod<&TForm1::FormKeyDown>("FormKeyDown"),
      PublishedMethod<&TForm1::bModalClick>("bModalClick"),
      PublishedMethod<&TForm1::WhatsThis1Click>("WhatsThis1Click"),
      PublishedMethod<&TForm1::bModelessClick>("bModelessClick"),
      PublishedMethod<&TForm1::bOrderClick>("bOrderClick"),
      PublishedMethod<&TForm1::KivHelp1HelpDone>("KivHelp1HelpDone"),
  };
  static const TClassInfo Info("TForm1", TForm::StaticClass(), ConstructorOf<TForm1>(), {}, Methods,
                               Fields);
  return &Info;
}

void TForm1::SpeedButtonClick(TObject *) {
  KivHelp1->MouseHelp();
}

void TForm1::bExitClick(TObject *) {
  Close();
}

// With no active control, FocusHelp reaches ControlHelp with null, which shows no popup and only
// raises the done event.
void TForm1::FormKeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key == VK_F1) KivHelp1->FocusHelp();
}

void TForm1::bModalClick(TObject *) {
  ModalDialog->ShowModal();
}

// The component the menu was opened for is the one explained, whatever has the focus.
void TForm1::WhatsThis1Click(TObject *) {
  KivHelp1->ControlHelp(PopupMenu1->PopupComponent());
}

void TForm1::bModelessClick(TObject *) {
  fModeless->Show();
}

// Goes to the help system by topic number, without the popup component.
void TForm1::bOrderClick(TObject *) {
  Application->HelpCommand(HELP_CONTEXT, 9999);
}

void TForm1::KivHelp1HelpDone(TObject *) {
  SpeedButton->SetDown(false);
}
