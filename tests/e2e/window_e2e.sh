#!/bin/bash
# The window side on a real X server with a window manager: focus moves inside the program and
# to another program, the application's deactivation, the capture over another form, the bare
# desktop and another program's window, the program-wide cursor, what lies under a screen point,
# and the help viewer with the asked-for topic.
# Usage: window_e2e.sh WINPROBE
set -u
PROBE=${1:?usage: window_e2e.sh WINPROBE}
source "$(dirname "$0")/lib.sh"

E2E_OUT=${E2E_OUT:-$PWD/e2e-window}
rm -rf "$E2E_OUT"
e2e_start

# ---- Another program, and then ours on top of it.
command -v xmessage >/dev/null || { echo "SKIP: xmessage is not installed"; exit 77; }
e2e_spawn "$E2E_OUT/xmessage.log" xmessage -geometry +100+440 -name Other "Another program"
OTHER=$(e2e_wait_window Other) || e2e_abort "xmessage did not show"
e2e_spawn "$E2E_OUT/probe.log" "$PROBE" --at 100,80
PROBE_PID=$E2E_LAST_PID
e2e_log "$E2E_OUT/probe.log"
E2E_MARK=0
FORM_A=$(e2e_wait_window "Probe A") || e2e_abort "the probe did not show its forms"
FORM_B=$(e2e_wait_window "Probe B") || e2e_abort "the probe did not show its forms"
e2e_expect "started with the focus on Main" 'ready .* focus=ours:Main'
e2e_expect "Application.OnActivate at the start" 'app-activate'
e2e_check "the first form is the active window" e2e_wait_active "Probe A"
sleep 0.3 # the window manager's echoes of the program's own activations have arrived

read -r AX AY _ _ < <(e2e_geometry "$FORM_A")
read -r BX BY _ _ < <(e2e_geometry "$FORM_B")
read -r OX OY OW _ < <(e2e_geometry "$OTHER")
MAIN_X=$((AX + 20)) MAIN_Y=$((AY + 20)) # the probe controls' places on their forms
FAR_X=$((BX + 20)) FAR_Y=$((BY + 20))
e2e_check "ClientToScreen agrees with the window manager's placement" \
  grep -q "^ready Main=$MAIN_X,$MAIN_Y,120x80 Far=$FAR_X,$FAR_Y,120x80 " "$E2E_OUT/probe.log"
# Showing the second form, then the first, settles on the first: the late platform reports of
# the two activations flip nothing.
e2e_check "the start activates each form once" \
  test "$(grep -c '^form-activate' "$E2E_OUT/probe.log")" -le 2
e2e_check "the focus stays on Main" \
  test "$(grep -E '^(set|kill)focus' "$E2E_OUT/probe.log" | tail -n 1)" = "setfocus control=Main"
e2e_check "Main is drawn focused" e2e_wait_pixel $((MAIN_X + 60)) $((MAIN_Y + 40)) 255,255,0
e2e_check "Far is drawn without the focus" e2e_wait_pixel $((FAR_X + 60)) $((FAR_Y + 40)) 255,255,255

# ---- Focus moves inside the program.
e2e_mark
e2e_key Tab
e2e_expect "Tab: WM_KILLFOCUS names the control inside the program" \
  'killfocus control=Main to=inside:ours:Second' 'setfocus control=Second'
e2e_key shift+Tab
e2e_expect "Shift+Tab goes back" 'killfocus control=Second to=inside:ours:Main' \
  'setfocus control=Main'

e2e_mark
e2e_key f
e2e_expect "a focus move by a call reaches the loser before the call returns" \
  'focus-call begin' 'form-deactivate form=FormA' 'form-activate form=FormB' \
  'killfocus control=Main to=inside:ours:Far' 'setfocus control=Far' 'focus-call end'
e2e_check "the other form becomes the active window" e2e_wait_active "Probe B"
xdotool windowactivate "$FORM_A"
e2e_expect "activating the first form by the window manager" 'form-deactivate form=FormB' \
  'form-activate form=FormA' 'killfocus control=Far to=inside:ours:Main' 'setfocus control=Main'
sleep 0.2
e2e_expect_none "moves between our own forms do not deactivate the application" 'app-.*'

# ---- Focus lost to another program, and won back by a click.
e2e_mark
xdotool windowactivate "$OTHER"
e2e_expect "focus lost to another program: WM_KILLFOCUS and Application.OnDeactivate" \
  'killfocus control=Main to=away' 'app-deactivate sender=Application'
e2e_check "Main is drawn without the focus" e2e_wait_pixel $((MAIN_X + 60)) $((MAIN_Y + 40)) 255,255,255
e2e_shot focus-lost
e2e_mark
e2e_click $((MAIN_X + 30)) $((MAIN_Y + 30))
e2e_expect "a click on the form brings the activation back before the press" \
  'setfocus control=Main' \
  "press button=left control=Main client=30,30 screen=$((MAIN_X + 30)),$((MAIN_Y + 30)) capture=nil" \
  'app-activate'
e2e_check "the first form is active again" e2e_wait_active "Probe A"

# ---- The capture: every press goes to Main, wherever it is.
e2e_mark
e2e_key c
e2e_expect "capture set" 'capture control=Main'
PX=$((FAR_X + 50)) PY=$((FAR_Y + 50))
e2e_click $PX $PY
e2e_expect "a press over the other form reaches the capturing control" \
  "press button=left control=Main client=$((PX - MAIN_X)),$((PY - MAIN_Y)) screen=$PX,$PY capture=Main" \
  "under screen=$PX,$PY window=ours:Far enabled=1 hinstance=ours target=Far"
PX=1000 PY=740
e2e_click $PX $PY
e2e_expect "a press over the bare desktop reaches the capturing control" \
  "press button=left control=Main client=$((PX - MAIN_X)),$((PY - MAIN_Y)) screen=$PX,$PY capture=Main" \
  "under screen=$PX,$PY window=desktop enabled=0 hinstance=other target=nil"
PX=$((OX + OW / 2)) PY=$((OY + 8))
e2e_click $PX $PY 3
e2e_expect "a right press over another program's window reaches the capturing control" \
  "press button=right control=Main client=$((PX - MAIN_X)),$((PY - MAIN_Y)) screen=$PX,$PY capture=Main" \
  "under screen=$PX,$PY window=desktop enabled=0 hinstance=other target=nil"
e2e_check "the press over the other program took no activation" e2e_wait_active "Probe A" 1
e2e_expect_none "nor the focus" 'killfocus.*'

# ---- The program-wide cursor, and what lies under the pointer.
e2e_mark
e2e_key u
e2e_expect "Screen.Cursor takes the QCURSOR cursor from the program's resources" \
  'cursor index=1 loaded=QCURSOR'
xdotool mousemove $((MAIN_X + 10)) $((MAIN_Y + 10))
e2e_key w
e2e_expect "over our window the pointer is over ours: the cursor set shows there" \
  "pointer screen=$((MAIN_X + 10)),$((MAIN_Y + 10)) window=ours:Main enabled=1 hinstance=ours target=Main"
e2e_key r
e2e_expect "capture released" 'capture control=nil'
xdotool mousemove $((OX + OW / 2)) $((OY + 8))
e2e_key w
e2e_expect "over the other program's window none of ours is found: its own arrow shows there" \
  "pointer screen=$((OX + OW / 2)),$((OY + 8)) window=desktop enabled=0 hinstance=other target=nil"
e2e_key d
e2e_expect "Screen.Cursor back to crDefault" 'cursor index=0'

# ---- The help viewer.
e2e_mark
e2e_key h
e2e_expect "WinHelp returns at once with the asked topic shown" 'help context=2 result=1 shown=2'
VIEWER=$(e2e_wait_window "TKivHelp Help")
if [ -n "$VIEWER" ]; then
  e2e_check "the help viewer is the active window, on top" e2e_wait_active "TKivHelp Help"
  read -r VX VY VW VH < <(e2e_geometry "$VIEWER")
  e2e_check "the viewer lies on the screen" test "$VX" -ge 0 -a "$VY" -ge 0 -a \
    $((VX + VW)) -le 1024 -a $((VY + VH)) -le 768
  e2e_check "the viewer shows a page, not the bare desktop" \
    test "$(e2e_pixel $((VX + VW / 2)) $((VY + VH - 20)))" != "0,0,0"
fi
e2e_expect "the viewer still shows topic 2 later" 'help-later shown=2'
e2e_expect "the viewer is another window than the program's forms: the program is inactive" \
  'killfocus control=Main to=away' 'app-deactivate sender=Application'
e2e_shot help

e2e_mark
xdotool windowactivate "$FORM_A"
e2e_check "back to the program" e2e_wait_active "Probe A"
e2e_key m
e2e_expect "a context the file lacks: false, and the viewer says so" \
  'help context=4242 result=0 shown=-1'
e2e_check "the viewer stays open" test -n "$(e2e_wait_window "TKivHelp Help" 2)"
xdotool windowactivate "$FORM_A"
e2e_wait_active "Probe A"
e2e_key w
e2e_expect "the program goes on" 'pointer .*'

# ---- The end.
e2e_mark
e2e_key q
e2e_expect "the program ends" 'end'
if e2e_until 5 e2e_gone "$PROBE_PID"; then
  wait "$PROBE_PID"
  STATUS=$?
  e2e_check "the probe exited with status 0" test "$STATUS" -eq 0
else
  e2e_fail "the probe did not exit"
fi
e2e_done
