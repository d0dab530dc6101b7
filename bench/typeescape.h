// The user's key for the benchmarks of the class library's own popup.
#pragma once

#include <cstdio>
#include <cstdlib>

#include <kiv/winapi/winmsg.h>
#include <kiv/winapi/winsim.h>

namespace bench {

// Escape as the user types it; the run ends where no window would take it.
inline void TypeEscape() {
  if (kiv::SimulateKey(kiv::VK_ESCAPE)) return;
  std::fputs("bench: no window took the Escape key\n", stderr);
  std::exit(1);
}

} // namespace bench
