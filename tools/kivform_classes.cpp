#include "kivform_classes.h"

#include "kivhedit.h"
#include "kivhelpp.h"
#include "stdreg.h"

void RegisterFormClasses() {
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterClasses({TKivHelpEditor::StaticClass()});
}
