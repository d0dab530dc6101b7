// The Qt application that the backend's tests run in, made on first use, and turns of the class
// library's message loop.
#pragma once

#include <QApplication>

#include <kiv/ui/forms.h>

namespace qtapp {

inline void EnsureQt() {
  if (QCoreApplication::instance()) return;
  static int Argc = 1;
  static char Name[] = "test_backend";
  static char *Argv[] = {Name, nullptr};
  new QApplication(Argc, Argv);
}

inline void Pump(int Rounds = 5) {
  for (int I = 0; I < Rounds; ++I) kiv::Application->ProcessMessages();
}

} // namespace qtapp
