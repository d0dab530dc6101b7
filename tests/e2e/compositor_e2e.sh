#!/bin/bash
# The popup over a compositing manager (xcompmgr): its window has an alpha channel, its margins
# and the stipple's kept pixels let the screen beneath show through, and they follow that screen
# as it changes; without the compositing manager, before it starts and after it stops, the
# popup keeps a picture of the screen as before. Every pixel of the margins and bands is compared
# with a picture of the screen without the popup (tests/e2e/shadowcheck).
# Usage: compositor_e2e.sh KIVHDEMO SHADOWCHECK
set -u
DEMO=${1:?usage: compositor_e2e.sh KIVHDEMO SHADOWCHECK}
SHADOWCHECK=${2:?usage: compositor_e2e.sh KIVHDEMO SHADOWCHECK}
source "$(dirname "$0")/lib.sh"
for tool in xcompmgr xsetroot xmessage cmp; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

E2E_OUT=${E2E_OUT:-$PWD/e2e-compositor}
rm -rf "$E2E_OUT"
e2e_start
# Without a compositing manager the root shows this colour; with xcompmgr a bare root is grey.
xsetroot -solid '#3080C0'
ROOT_SPOT="1020 764"
e2e_spawn "$E2E_OUT/xmessage.log" xmessage -geometry +10+10 -name Other "Another program's window"
OTHER=$(e2e_wait_window Other) || e2e_abort "xmessage did not show"
e2e_spawn "$E2E_OUT/demo.log" "$DEMO"
MAIN=$(e2e_wait_window "TKivHelp Component Demonstration") || e2e_abort "the main form did not show"
e2e_wait_active "TKivHelp Component Demonstration" || e2e_abort "the main form is not active"

popup_id() { e2e_find_window KivHelpPopUp; }
popup_gone() { [ -z "$(popup_id)" ]; }
popup_up() { [ -n "$(popup_id)" ]; }
dismiss() { e2e_key Escape; e2e_until 3 popup_gone; }
# A picture of the screen once it has stopped changing (programs repaint as a compositing
# manager comes or goes).
settled_shot() { # settled_shot NAME
  local i
  import -window root -depth 8 "ppm:$E2E_OUT/$1.ppm" 2>/dev/null
  for i in $(seq 40); do
    sleep 0.1
    import -window root -depth 8 "ppm:$E2E_OUT/$1.next.ppm" 2>/dev/null
    cmp -s "$E2E_OUT/$1.ppm" "$E2E_OUT/$1.next.ppm" && break
    mv "$E2E_OUT/$1.next.ppm" "$E2E_OUT/$1.ppm"
  done
  convert "$E2E_OUT/$1.ppm" "$E2E_OUT/$1.png"
}
check_against() { # check_against BEFORE AFTER: the margins and bands of the popup last shown
  "$SHADOWCHECK" "$E2E_OUT/$1.png" "$E2E_OUT/$2.png" $PX $PY $PW $PH 1 >"$E2E_OUT/$2.log" 2>&1
  local ok=$?
  sed 's/^/  /' "$E2E_OUT/$2.log"
  return $ok
}
show_and_check() { # show_and_check NAME: F1 on bExit, compared with the screen from before
  settled_shot "$1-before"
  e2e_key F1
  e2e_until 3 popup_up || return 1
  read -r PX PY PW PH < <(e2e_geometry "$(popup_id)")
  settled_shot "$1-shown"
  check_against "$1-before" "$1-shown"
}
depth_of_popup() { popup_up && xwininfo -id "$(popup_id)" | awk '/Depth:/ {print $2}'; }
root_is() { e2e_pixel_is $ROOT_SPOT "$1"; }

# ---- No compositing manager yet: the picture of the screen, as on any X server.
e2e_check "without a compositing manager, the popup shows the screen from before it" \
  show_and_check plain
e2e_check "... in a window with an alpha channel all the same" test "$(depth_of_popup)" = 32
dismiss
# The other program's window under the popup's top right margin, above the form.
xdotool windowmove "$OTHER" $((PX + PW - 40)) $((PY - 20))
xdotool windowraise "$OTHER"
e2e_wait_active "TKivHelp Component Demonstration"

# ---- xcompmgr starts: the next showing lets the screen show through.
e2e_spawn "$E2E_OUT/xcompmgr.log" xcompmgr
COMPOSITOR=$E2E_LAST_PID
e2e_until 5 root_is 128,128,128 || e2e_abort "xcompmgr did not start"
e2e_check "with xcompmgr, the margins and bands are the screen beneath" show_and_check composited
# The content beneath the margin changes while the popup is up: it shows through.
xdotool windowmove "$OTHER" 10 10
settled_shot composited-moved
dismiss
settled_shot composited-beneath
e2e_check "... and stay so after the window beneath moved away" \
  check_against composited-beneath composited-moved

# ---- xcompmgr stops: the picture again (the transparent pixels would be black now).
xdotool windowmove "$OTHER" $((PX + PW - 40)) $((PY - 20))
kill "$COMPOSITOR"
e2e_until 5 root_is 48,128,192 || e2e_abort "xcompmgr did not stop"
e2e_check "once xcompmgr has stopped, the popup shows the screen from before it again" \
  show_and_check stopped
dismiss
e2e_done
