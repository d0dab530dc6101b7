/*
 * Registers the demonstration's classes and resources first, then has the application build the
 * three forms out of them.
 */
#include "demostart.h"

#include "demores.h"
#include <kiv/ui/forms.h>
#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/stdreg.h>

using namespace kiv;

void RegisterDemo() {
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterDemoResources();
  RegisterClasses({TForm1::StaticClass(), TModalDialog::StaticClass(), TfModeless::StaticClass()});
}

void StartDemo() {
  RegisterDemo();
  Application->SetTitle("TKivHelp Demonstration");
  Application->SetHelpFile("kivhelpp.hlp");
  // Form1's click handlers use the ModalDialog and fModeless globals, which the next two calls
  // fill.
  Application->CreateForm(Form1);
  Application->CreateForm(ModalDialog);
  Application->CreateForm(fModeless);
}
