// The demonstration's start-up, as its program does it, for the benchmarks that measure it.
#pragma once

#include <cstdlib>

#include "demores.h"
#include "forms.h"
#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#include "kivhelpp.h"
#include "stdreg.h"

namespace bench {

inline void RegisterDemo() {
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterDemoResources();
}

// Registers, sets the title and help file and creates the three forms, main form first.
inline void StartDemo() {
  RegisterDemo();
  Application->SetTitle("TKivHelp Demonstration");
  Application->SetHelpFile("kivhelpp.hlp");
  Application->CreateForm(Form1);
  Application->CreateForm(ModalDialog);
  Application->CreateForm(fModeless);
}

} // namespace bench
