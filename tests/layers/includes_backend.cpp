// The backend's own headers are its alone, by any path.
#include "backend.h"

int Probe() { return 0; }
