#include "kivform_classes.h"

#include "kivhelpp.h"

void RegisterFormClasses() {
  RegisterKivHelpClasses();
}
