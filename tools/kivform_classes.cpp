#include "kivform_classes.h"

#include "kivhedit.h"
#include "kivhelpp.h"
#include "stdreg.h"

#ifdef KIV_FORM_DEMO_CLASSES
#include "demores.h"
#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#endif

void RegisterFormClasses() {
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterClasses({TKivHelpEditor::StaticClass()});
#ifdef KIV_FORM_DEMO_CLASSES
  RegisterDemoResources();
  RegisterClasses({TForm1::StaticClass(), TModalDialog::StaticClass(), TfModeless::StaticClass()});
#endif
}
