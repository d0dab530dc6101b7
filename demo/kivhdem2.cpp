/*
 * Publishes the modal dialog's components and click handler under string names, and lets its
 * button start mouse help through the dialog's own KivHelp1.
 */
#include "kivhdem2.h"

TModalDialog *ModalDialog = nullptr;

TClass TModalDialog::StaticClass() {
  static const TFieldInfo Fields[] = {
      PublishedField<&TModalDialog::OKBtn>("OKBtn"),
      PublishedField<&TModalDialog::CancelBtn>("CancelBtn"),
      PublishedField<&TModalDialog::Bevel1>("Bevel1"),
      PublishedField<&TModalDialog::Memo1>("Memo1"),
      PublishedField<&TModalDialog::SpeedButton1>("SpeedButton1"),
      PublishedField<&TModalDialog::KivHelp1>("KivHelp1"),
  };
  static const TMethodInfo Methods[] = {
      PublishedMethod<&TModalDialog::SpeedButton1Click>("SpeedButton1Click"),
  };
  // Built once, on the first call; asking for TForm's class here ensures the parent's description
  // exists first.
  static const TClassInfo Info("TModalDialog", TForm::StaticClass(), ConstructorOf<TModalDialog>(),
                               {}, Methods, Fields);
  return &Info;
}

void TModalDialog::SpeedButton1Click(TObject *) {
  KivHelp1->MouseHelp();
}
