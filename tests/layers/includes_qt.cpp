// Qt is the backend's alone.
#include <QWidget>

int Probe() { return 0; }
