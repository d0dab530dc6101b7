// The component's own popup for one entry, at the component's defaults, beside a control place
// given on the command line: the class library's twin of a popup that another program shows,
// for comparing the two pixel for pixel. Its form stays hidden, so that nothing of it lies under
// the popup or takes the activation before the popup does. It ends when the popup goes.
// Usage: popuptwin X Y CONTEXT TEXT   (X Y: the control's top left corner on the screen)
#include <kiv/help/kivhelpp.h>
#include <kiv/help/resolution.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/stdctrls.h>
#include <kiv/ui/stdreg.h>
#include <kiv/winapi/winext.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace kiv;

namespace {

struct TTwin : TObject {
  TKivHelp *Help = nullptr;
  TControl *Target = nullptr;
  TRect Place = Rect(0, 0, 0, 0);

  void HelpDone(TObject *) { Application->Terminate(); }
  static void Show(void *Data) {
    auto *T = static_cast<TTwin *>(Data);
    T->Help->ActivateSettings();
    CurrentOnHelpDone = T->Help->OnHelpDone();
    std::cout << (ShowHelpFor(T->Target, T->Place) ? "shown" : "not shown") << std::endl;
  }
};

} // namespace

int main(int Argc, char **Argv) {
  if (Argc != 5) {
    std::fputs("usage: popuptwin X Y CONTEXT TEXT\n", stderr);
    return 2;
  }
  const int X = std::atoi(Argv[1]), Y = std::atoi(Argv[2]);
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  TForm *Form = nullptr;
  Application->CreateForm(Form);
  Form->SetName("TwinForm");
  TTwin Twin;
  Twin.Help = new TKivHelp(Form);
  Twin.Help->SetName("KivHelp1");
  // The component's own font, not the form's.
  Twin.Help->SetParentFont(false);
  Twin.Help->SetOnHelpDone(TNotifyEvent::Bind<&TTwin::HelpDone>(&Twin));
  auto *Target = new TLabel(Form);
  Target->SetName("Target");
  Target->SetParent(Form);
  Twin.Target = Target;
  Twin.Place = Rect(X, Y, X + 1, Y + 1);
  Twin.Help->HelpText()->AddObject("Target", TKivHelpData::Create(Argv[4], std::atoi(Argv[3])));
  PostCall(&TTwin::Show, &Twin);
  while (!Application->Terminated()) Application->HandleMessage();
  return 0;
}
