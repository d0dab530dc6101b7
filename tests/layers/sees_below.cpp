// A file of the controls may see the core and the platform calls.
#include <kiv/core/streams.h>
#include <kiv/winapi/windows.h>

int Probe() { return kiv::WM_PAINT != 0; }
