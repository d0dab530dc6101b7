/*
 * Describes the modeless window's class by member names, and provides its two button handlers, one
 * starting mouse help and the other closing the window.
 */
#include "kivhdem3.h"

TfModeless *fModeless = nullptr;

TClass TfModeless::StaticClass() {
  static const TFieldInfo Fields[] = {
      PublishedField<&TfModeless::Memo1>("Memo1"),
      PublishedField<&TfModeless::Button1>("Button1"),
      PublishedField<&TfModeless::SpeedButton1>("SpeedButton1"),
      PublishedField<&TfModeless::KivHelp1>("KivHelp1"),
  };
  static const TMethodInfo Methods[] = {
      PublishedMethod<&TfModeless::SpeedButton1Click>("SpeedButton1Click"),
      PublishedMethod<&TfModeless::Button1Click>("Button1Click"),
  };
  static const TClassInfo Info("TfModeless", TForm::StaticClass(), ConstructorOf<TfModeless>(), {},
                               Methods, Fields);
  return &Info;
}

// The pick may fall outside this window: the tour clicks here, then on the main form's bExit, and
// pictures the help.
void TfModeless::SpeedButton1Click(TObject *) {
  KivHelp1->MouseHelp();
}

void TfModeless::Button1Click(TObject *) {
  Close();
}
