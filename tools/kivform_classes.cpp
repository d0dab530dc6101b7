#include "kivform_classes.h"

#include <kiv/help/kivhedit.h>
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/stdreg.h>

#ifdef KIV_FORM_DEMO_CLASSES
#include "demores.h"
#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#endif

using namespace kiv;

void RegisterFormClasses() {
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterClasses({TKivHelpEditor::StaticClass()});
#ifdef KIV_FORM_DEMO_CLASSES
  RegisterDemoResources();
  RegisterClasses({TForm1::StaticClass(), TModalDialog::StaticClass(), TfModeless::StaticClass()});
#endif
}
