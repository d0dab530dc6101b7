#!/bin/bash
# Runs a command as a program of a Wayland desktop: weston's headless backend on a socket of its
# own, the command on Qt's Wayland platform with no X display to fall back on. Exits 77 (skip)
# where weston or Qt's Wayland platform is missing.
# Usage: on_weston.sh [--scale N] COMMAND [ARGS...]
set -u
scale=1
if [ "${1:-}" = --scale ]; then
  scale=$2
  shift 2
fi
command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null ||
  { echo "SKIP: Qt has no Wayland platform here (Debian package qt6-wayland)"; exit 77; }
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=kiv-test-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --socket="$socket" \
  --width=1024 --height=768 --scale="$scale" --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
trap 'kill $weston_pid 2>/dev/null; wait $weston_pid 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 $weston_pid 2>/dev/null || break
  sleep 0.05
done
[ -S "$runtime/$socket" ] || { cat "$runtime/weston.log"; echo "weston did not start"; exit 1; }
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@"
