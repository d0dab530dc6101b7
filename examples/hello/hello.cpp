// The smallest program with popup help: a form of its own, read from its text description
// (hello.kfm, built into the program), whose controls get help by F1, by "What's This?" on a
// right click, and by the question-mark button and a click on the control.
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/buttons.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/menus.h>
#include <kiv/ui/stdctrls.h>
#include <kiv/ui/stdreg.h>

using namespace kiv;

void RegisterHelloResources(); // made by the build from hello.kfm

// The form's class: the published fields take the components of the description by name, the
// published methods are its event handlers by name.
class THelloForm : public TForm {
  KIV_CLASS(THelloForm, TForm)

  explicit THelloForm(TComponent *AOwner) : TForm(AOwner) {}

  TEdit *NameEdit = nullptr;
  TButton *GreetButton = nullptr;
  TLabel *Greeting = nullptr;
  TSpeedButton *HelpButton = nullptr;
  TPopupMenu *PopupMenu1 = nullptr;
  TKivHelp *KivHelp1 = nullptr;

  // The help table: each control's name, its text, and a help topic (0: none).
  void FormCreate(TObject *) {
    TKivHelpText *Table = KivHelp1->HelpText();
    Table->AddObject("NameEdit", TKivHelpData::Create("Type your name here, then press Enter."));
    Table->AddObject("GreetButton", TKivHelpData::Create("Greets whoever is named on the left."));
    Table->AddObject("Greeting", TKivHelpData::Create("The greeting appears here."));
    Table->AddObject("HelpButton", TKivHelpData::Create("Press this, then click a control to "
                                                        "see its help. Escape gives up."));
  }
  void FormKeyDown(TObject *, WORD &Key, TShiftState) {
    if (Key == VK_F1) KivHelp1->FocusHelp();
  }
  void GreetButtonClick(TObject *) { Greeting->SetCaption("Hello, " + NameEdit->Text() + "!"); }
  void HelpButtonClick(TObject *) { KivHelp1->MouseHelp(); }
  void WhatsThis1Click(TObject *) { KivHelp1->ControlHelp(PopupMenu1->PopupComponent()); }
};

TClass THelloForm::StaticClass() {
  static const TFieldInfo Fields[] = {
      PublishedField<&THelloForm::NameEdit>("NameEdit"),
      PublishedField<&THelloForm::GreetButton>("GreetButton"),
      PublishedField<&THelloForm::Greeting>("Greeting"),
      PublishedField<&THelloForm::HelpButton>("HelpButton"),
      PublishedField<&THelloForm::PopupMenu1>("PopupMenu1"),
      PublishedField<&THelloForm::KivHelp1>("KivHelp1"),
  };
  static const TMethodInfo Methods[] = {
      PublishedMethod<&THelloForm::FormCreate>("FormCreate"),
      PublishedMethod<&THelloForm::FormKeyDown>("FormKeyDown"),
      PublishedMethod<&THelloForm::GreetButtonClick>("GreetButtonClick"),
      PublishedMethod<&THelloForm::HelpButtonClick>("HelpButtonClick"),
      PublishedMethod<&THelloForm::WhatsThis1Click>("WhatsThis1Click"),
  };
  static const TClassInfo Info("THelloForm", TForm::StaticClass(), ConstructorOf<THelloForm>(), {},
                               Methods, Fields);
  return &Info;
}

int main() {
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterClass(THelloForm::StaticClass());
  RegisterHelloResources();
  THelloForm *HelloForm = nullptr;
  Application->CreateForm(HelloForm); // reads the description named after the class
  Application->Run();
  return 0;
}
