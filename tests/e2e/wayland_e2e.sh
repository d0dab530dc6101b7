#!/bin/bash
# The demonstration on a Wayland desktop (weston's headless backend), not told which platform to
# take: with an X display there it takes the X platform and says so in one line, and popup help
# works there; with none it runs on Wayland, saying nothing.
# Usage: wayland_e2e.sh KIVHDEMO
set -u
DEMO=${1:?usage: wayland_e2e.sh KIVHDEMO}
source "$(dirname "$0")/lib.sh"
for tool in weston weston-screenshooter convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

E2E_OUT=${E2E_OUT:-$PWD/e2e-wayland}
rm -rf "$E2E_OUT"
e2e_start
MAIN_TITLE="TKivHelp Component Demonstration"
SOCKET=kiv-e2e-$$
e2e_spawn "$E2E_OUT/weston.log" weston --backend=headless-backend.so --use-pixman \
  --socket="$SOCKET" --width=1024 --height=768 --debug
e2e_until 10 test -S "$XDG_RUNTIME_DIR/$SOCKET" || e2e_abort "weston did not start"

# As a Wayland session starts a program: its desktop's socket, the platform not named.
demo_on_wayland() { # demo_on_wayland NAME [options of env...]
  local name=$1
  shift
  e2e_spawn "$E2E_OUT/$name.log" env -u QT_QPA_PLATFORM "$@" WAYLAND_DISPLAY="$SOCKET" \
    XDG_SESSION_TYPE=wayland "$DEMO"
  DEMO_PID=$E2E_LAST_PID
  ERR=$E2E_OUT/$name.log.err
}
said() { grep -q "$1" "$ERR"; }
stop_demo() {
  kill "$DEMO_PID" 2>/dev/null
  e2e_until 5 e2e_gone "$DEMO_PID"
}

# ---- An X display there: the X platform, said in one line; F1 shows the popup on X.
demo_on_wayland with-x
MAIN=$(e2e_wait_window "$MAIN_TITLE") || e2e_abort "the main form did not show on X"
e2e_check "with an X display the program takes the X platform" \
  e2e_until 5 said "popup help runs on its X server (XWayland)"
e2e_check "... and says so in one line" test "$(wc -l <"$ERR")" = 1
sed 's/^/  /' "$ERR"
e2e_wait_active "$MAIN_TITLE"
e2e_key F1
e2e_check "... where F1 shows the popup" e2e_until 3 bash -c \
  "[ -n \"\$(xdotool search --onlyvisible --name '^KivHelpPopUp\$' 2>/dev/null)\" ]"
stop_demo

# ---- No X display: Wayland, with nothing to say. The form shows on the desktop.
demo_on_wayland without-x -u DISPLAY
form_shows() { # the main form's face colour fills a good part of the desktop's picture
  rm -f "$E2E_OUT"/wayland-screenshot-*.png
  (cd "$E2E_OUT" && WAYLAND_DISPLAY=$SOCKET weston-screenshooter >/dev/null 2>&1)
  local shot count
  shot=$(ls "$E2E_OUT"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
  [ -n "$shot" ] || return 1
  count=$(convert "$shot" -format %c histogram:info:- 2>/dev/null |
    awk '/#C0C0C0/ { sub(":", "", $1); print $1 }')
  [ "${count:-0}" -gt 50000 ]
}
shown_or_refused() { form_shows || said "Qt platform plugin"; }
e2e_until 10 shown_or_refused
if said "Qt platform plugin"; then
  echo "SKIP: Qt has no Wayland platform here (Debian package qt6-wayland)"
  exit 77
fi
e2e_check "without an X display the program runs on Wayland, its main form on the desktop" \
  form_shows
e2e_check "... running on" kill -0 "$DEMO_PID"
e2e_check "... and says nothing there" test ! -s "$ERR"
sed 's/^/  /' "$ERR"
stop_demo
e2e_done
