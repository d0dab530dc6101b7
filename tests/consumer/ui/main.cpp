// Makes a form of the library's from a description of its own, with a button and the popup-help
// component, shows it and clicks the button through the platform; beside it the program's own
// TForm, TControl and HWND, which the library's names in namespace kiv leave alone.
#include <cstdio>

#include <kiv/core/resources.h>
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/stdctrls.h>
#include <kiv/ui/stdreg.h>

#if defined(CONSUMER_OWN_WINDOWS_H) || defined(CONSUMER_OWN_CONTROLS_H) ||                         \
    defined(CONSUMER_OWN_FORMS_H) || defined(CONSUMER_OWN_KIVHELP_H)
#error "a header of the library included one of the program's own headers"
#endif

#include "controls.h"
#include "forms.h"
#include "kivhelp.h"
#include "windows.h"

namespace {

// The names Button1, KivHelp1 and Button1Click must be spelled here as in the tables of
// TMainForm::StaticClass, because these strings are what ties the description to the members of
// the class.
const char MainFormText[] = R"(object MainForm: TMainForm
  Left = 100
  Top = 100
  Width = 300
  Height = 150
  Caption = 'A consumer of the library'
  object Button1: TButton
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Caption = 'Press'
    OnClick = Button1Click
  end
  object KivHelp1: TKivHelp
    MoreText = 'More...'
  end
end
)";

class TMainForm : public kiv::TForm {
  KIV_CLASS(TMainForm, kiv::TForm)
  explicit TMainForm(kiv::TComponent *AOwner) : kiv::TForm(AOwner) {}

  // Null until CreateForm has read the description and stored the component of the same name here;
  // main uses both pointers after that without a check.
  kiv::TButton *Button1 = nullptr;
  kiv::TKivHelp *KivHelp1 = nullptr;
  int Clicks = 0;
  void Button1Click(kiv::TObject *) { ++Clicks; }
};

} // namespace

// The tables and Info are function-local statics, built on the first call, so the pointer returned
// stays valid. The empty braces are the property table: the form publishes none of its own.
kiv::TClass TMainForm::StaticClass() {
  static const kiv::TMethodInfo Methods[] = {
      kiv::PublishedMethod<&TMainForm::Button1Click>("Button1Click")};
  static const kiv::TFieldInfo Fields[] = {kiv::PublishedField<&TMainForm::Button1>("Button1"),
                                           kiv::PublishedField<&TMainForm::KivHelp1>("KivHelp1")};
  static const kiv::TClassInfo Info("TMainForm", kiv::TForm::StaticClass(),
                                    kiv::ConstructorOf<TMainForm>(), {}, Methods, Fields);
  return &Info;
}

int main() {
  // The program's own names.
  TForm Settings{"Settings", {TControl{"OK"}, TControl{"Cancel"}}};
  TWindowList Windows;
  Windows.Add(HWND{1});

  // The description names TButton and TKivHelp as text, so both registrations have to come before
  // CreateForm reads it.
  kiv::RegisterStandardClasses();
  kiv::RegisterKivHelpClasses();
  // Less one, to leave the closing zero byte of the literal out of the resource.
  kiv::RegisterResource("FORM", "TMainForm", MainFormText, sizeof MainFormText - 1);
  TMainForm *Main = nullptr;
  try {
    kiv::Application->CreateForm(Main);
    Main->Show();
    kiv::Application->ProcessMessages();
    // Goes through the button's window handle instead of calling Button1Click, so the count rises
    // only if the OnClick binding from the description works too.
    kiv::SendMessage(Main->Button1->Handle(), kiv::BM_CLICK, 0, 0);
    kiv::Application->ProcessMessages();
  } catch (const kiv::Exception &E) {
    std::fprintf(stderr, "consumer: %s\n", E.Message().c_str());
    return 1;
  }
  std::printf("library form %s '%s' shown=%d, %d control(s), clicks=%d, help more text '%s'\n",
              Main->Name().c_str(), Main->Caption().c_str(), Main->Visible() ? 1 : 0,
              Main->ControlCount(), Main->Clicks, Main->KivHelp1->MoreText().c_str());
  std::printf("own form %s with %zu controls, %zu window(s), help for %s\n", Settings.Title.c_str(),
              Settings.Controls.size(), Windows.Windows.size(), HelpEntries[0].Topic);
  // A handler that was never bound leaves 0 and one called twice leaves 2; both fail the run.
  return Main->Clicks == 1 ? 0 : 1;
}
