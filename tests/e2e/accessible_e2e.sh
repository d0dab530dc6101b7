#!/bin/bash
# The demonstration program read by a screen reader's means: a session bus of its own, the
# accessibility bus and registry, the program with its accessibility on, and atspi_probe.py,
# which walks its tree, shows a popup and starts mouse help mode.
# Usage: accessible_e2e.sh KIVHDEMO
set -u
DEMO=${1:?usage: accessible_e2e.sh KIVHDEMO}
LAUNCHER=/usr/libexec/at-spi-bus-launcher
# Debian's own interpreter: another one earlier on the PATH may lack pyatspi.
PYTHON=/usr/bin/python3
if [ -z "${KIV_A11Y_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is not installed"; exit 77; }
  [ -x "$LAUNCHER" ] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
  "$PYTHON" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
  KIV_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"

E2E_OUT=${E2E_OUT:-$PWD/e2e-accessible}
rm -rf "$E2E_OUT"
e2e_start
# The accessibility bus announces itself on the root window of the server it was started on.
e2e_spawn "$E2E_OUT/at-spi.log" "$LAUNCHER" --launch-immediately
e2e_until 10 bash -c 'xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix:' ||
  e2e_abort "the accessibility bus did not start"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 e2e_spawn "$E2E_OUT/demo.log" "$DEMO"
DEMO_PID=$E2E_LAST_PID
e2e_wait_window "TKivHelp Component Demonstration" >/dev/null || e2e_abort "the main form did not show"
e2e_check "the main form is active" e2e_wait_active "TKivHelp Component Demonstration"
"$PYTHON" "$(dirname "$0")/atspi_probe.py" "$DEMO_PID" || e2e_fail "the probe found faults (above)"
e2e_done
