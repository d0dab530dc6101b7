#include "kivform_classes.h"

#include <kiv/help/kivhedit.h>
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/stdreg.h>

using namespace kiv;

void RegisterFormClasses() {
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterClasses({TKivHelpEditor::StaticClass()});
}
