#!/bin/bash
# Runs a test program on a private X server with a window manager (the GUI tests, which run
# offscreen in the unit label, must hold on a real X server too).
# Usage: run_on_x.sh PROGRAM [ARGS...]
set -u
[ $# -ge 1 ] || { echo "usage: run_on_x.sh PROGRAM [ARGS...]" >&2; exit 2; }
source "$(dirname "$0")/lib.sh"
E2E_OUT=${E2E_OUT:-$PWD/e2e-$(basename "$1")}
rm -rf "$E2E_OUT"
e2e_start
"$@"
