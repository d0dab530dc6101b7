// A lower layer does not see the controls.
#include <kiv/ui/forms.h>

int Probe() { return 0; }
