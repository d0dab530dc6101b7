#include "kivform_classes.h"

#include "demores.h"
#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#include "kivhedit.h"
#include "kivhelpp.h"
#include "stdreg.h"

void RegisterFormClasses() {
  RegisterDemoResources();
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterClasses({TForm1::StaticClass(), TModalDialog::StaticClass(), TfModeless::StaticClass(),
                   TKivHelpEditor::StaticClass()});
}
