#!/bin/bash
# Popup help on a Wayland desktop, driven as a user drives it: weston on its X11 backend, whose
# output is one window at the top left of a private X server (Xvfb), so that xdotool's keys and
# clicks reach the Wayland programs through weston's seat and a picture of the X screen is a
# picture of weston's output. The demonstration and the Qt face's example run on Wayland. A
# window's content is found in the picture by its colour and size; a popup is found as what
# changed between a picture from before it and one with it, and is checked to the pixel: its box
# beside its control, what changed beside it, its margins and shadow over the desktop (as
# tests/e2e/shadowcheck reads them). Then the ways a popup ends, mouse help mode, the dialog's
# popup, the example's three ways to ask for help, and F1 again on an output of scale 2.
# Usage: wayland_popup_e2e.sh KIVHDEMO QTWIDGETS_EXAMPLE SHADOWCHECK
set -u
DEMO=${1:?usage: wayland_popup_e2e.sh KIVHDEMO QTWIDGETS_EXAMPLE SHADOWCHECK}
EXAMPLE=${2:?usage: wayland_popup_e2e.sh KIVHDEMO QTWIDGETS_EXAMPLE SHADOWCHECK}
SHADOWCHECK=${3:?usage: wayland_popup_e2e.sh KIVHDEMO QTWIDGETS_EXAMPLE SHADOWCHECK}
source "$(dirname "$0")/lib.sh"
for tool in Xvfb xdpyinfo xdotool import convert cmp weston weston-terminal; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null ||
  { echo "SKIP: Qt has no Wayland platform here (Debian package qt6-wayland)"; exit 77; }

E2E_OUT=${E2E_OUT:-$PWD/e2e-wayland-popup}
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT"
trap e2e_stop EXIT

# ---- The X server alone: weston's window is the only one on it, so no window manager. It holds
# weston's 1024x768 output at scale 1 and its 640x480 one at scale 2.
: >"$E2E_OUT/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$E2E_OUT/display" \
  >"$E2E_OUT/xvfb.log" 2>&1 &
E2E_XVFB=$!
e2e_until 15 test -s "$E2E_OUT/display" || e2e_abort "Xvfb did not start"
DISPLAY=:$(head -n 1 "$E2E_OUT/display")
export DISPLAY
e2e_until 15 xdpyinfo >/dev/null 2>&1 || e2e_abort "the X server on $DISPLAY does not answer"
export XDG_RUNTIME_DIR=$E2E_OUT/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_SCALE_FACTOR QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_QPA_PLATFORM

stop_pid() { # stop_pid PID: ends a program started here and forgets it
  kill "$1" 2>/dev/null
  e2e_until 5 e2e_gone "$1" || kill -9 "$1" 2>/dev/null
  local kept=() pid
  for pid in "${E2E_PIDS[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  E2E_PIDS=("${kept[@]}")
}

# ---- Pictures of weston's output (OW x OH pixels at the X screen's top left; S output pixels
# to one of the programs' pixels), compared with ImageMagick.
pic() { echo "$E2E_OUT/$1.png"; }
shot() { import -window root -crop "${OW}x${OH}+0+0" +repage -depth 8 "$(pic "$1")" 2>/dev/null; }
settled() { # settled NAME: a picture once the output has stopped changing
  local i
  shot "$1"
  for i in $(seq 30); do
    sleep 0.1
    shot "$1.next"
    cmp -s "$(pic "$1")" "$(pic "$1.next")" && break
    mv "$(pic "$1.next")" "$(pic "$1")"
  done
  rm -f "$(pic "$1.next")"
}
# A mask of the pixels that differ between two pictures, the panel's strip (its clock) left out.
diff_mask() { # diff_mask A B -> ImageMagick arguments that leave the mask as the image
  echo "'$(pic "$1")' '$(pic "$2")' -compose difference -composite -separate" \
    "-evaluate-sequence max -threshold 0 -fill black -draw 'rectangle 0,0 $((OW - 1)),$((TOP - 1))'"
}
rect_draws() { # rect_draws "X Y W H"... -> the rectangles drawn in black
  local r x y w h
  for r in "$@"; do
    read -r x y w h <<<"$r"
    printf " -draw 'rectangle %d,%d %d,%d'" "$x" "$y" $((x + w - 1)) $((y + h - 1))
  done
}
changed_outside() { # changed_outside A B "X Y W H"... -> how many pixels differ outside them
  eval convert "$(diff_mask "$1" "$2")" "$(rect_draws "${@:3}")" \
    -format "'%[fx:round(mean*w*h)]'" info:
}
changed_inside() { # changed_inside A B "X Y W H" ["X Y W H" left out]... -> how many differ in it
  local x y w h
  read -r x y w h <<<"$3"
  eval convert "$(diff_mask "$1" "$2")" "$(rect_draws "${@:4}")" -crop "${w}x$h+$x+$y" +repage \
    -format "'%[fx:round(mean*w*h)]'" info:
}
# The connected parts of a mask, "W H X Y AREA" each, that are left after taking PIXELS off every
# edge of it.
parts() { # parts PIXELS CONVERT-ARGS...
  local n=$1
  shift
  eval convert "$@" -morphology Erode "Square:$n" -define connected-components:verbose=true \
    -define connected-components:area-threshold=16 -connected-components 8 null: 2>/dev/null |
    awk '$NF ~ /255/ { split($2, g, /[x+]/); print g[1], g[2], g[3], g[4], $4 }'
}
# The W x H area (in the programs' pixels) of a colour whose edge rows and columns are all that
# colour (a window's content, or a window with its title bar): "X Y", where such an area is in
# the picture. It may come in parts of its full width, split by lines across it.
area_of() { # area_of PICTURE COLOUR W H
  parts 2 "'$(pic "$1")'" -fill black +opaque "'$2'" -fill white -opaque "'$2'" |
    awk -v w=$(($3 * S - 4)) -v h=$(($4 * S - 4)) '$1 == w && (!n || $3 == x) {
        if (!n || $4 < t) t = $4
        if (!n || $4 + $2 > b) b = $4 + $2
        x = $3; n++ }
      END { if (n && b - t == h) print x - 2, t - 2; else exit 1 }'
}
# The popup's box in picture B: its left edge is that of the largest part that changed since A,
# less the pixel that taking a pixel off every edge took (which leaves out lines that change, as
# a focus rectangle going); its top is the first black pixel of that column down from the part's
# top (its control, changed above it, may have joined the part); its width and height are the
# black runs of its frame along its top and its left edge. Sets PX PY PBW PFH.
black_run() { # black_run PICTURE X Y DX DY -> how many black pixels from X,Y on, in that step
  local len
  if [ "$4" = 1 ]; then len="$((OW - $2))x1"; else len="1x$((OH - $3))"; fi
  convert "$(pic "$1")" -crop "$len+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
    awk 'NR > 1 { if ($3 != "#000000") exit; n++ } END { print n + 0 }'
}
find_popup() { # find_popup A B
  local w h x y top
  read -r w h x y _ < <(parts 1 "$(diff_mask "$1" "$2")" | sort -k5,5nr | head -n 1)
  [ -n "${x:-}" ] || return 1
  PX=$((x - 1))
  top=$(convert "$(pic "$2")" -crop "1x$((h + 2))+$PX+$((y - 1))" +repage -depth 8 txt:- \
    2>/dev/null | awk 'NR > 1 && $3 == "#000000" { split($1, p, /[,:]/); print p[2]; exit }')
  [ -n "$top" ] || return 1
  PY=$((y - 1 + top))
  PBW=$(black_run "$2" $PX $PY 1 0) PFH=$(black_run "$2" $PX $PY 0 1)
  [ "$PBW" -ge $((20 * S)) ] && [ "$PFH" -ge $((10 * S)) ]
}
popup_shows() { shot "$2" && find_popup "$1" "$2"; } # popup_shows BEFORE NAME
# wait_popup BEFORE NAME MORE: a popup shows (compared with BEFORE), then the picture NAME of it
# once the output is still; PW PH: its window, whose box has a "more" line when MORE is 1 (which
# leaves 3 rows of the paint box open below the frame).
wait_popup() {
  PX="" PBW=0
  e2e_until 5 popup_shows "$1" "$2" || { echo "  no popup shows (compared with $1)" >&2; return 1; }
  settled "$2"
  find_popup "$1" "$2" || return 1
  PW=$((PBW + 6 * S)) PH=$((PFH + 6 * S + 3 * S * $3))
  echo "  popup: box ${PBW}x$PFH at $PX,$PY"
}
popup_rect() { echo "$PX $PY $PW $PH"; }
# F1 held down as a user holds it, let go once the popup shows: a Wayland compositor grants a
# popup its grab only for the latest key or button press, and a key that a tool lets go at once
# may be let go before the program asks for the grab.
f1_popup() { # f1_popup BEFORE NAME MORE
  xdotool keydown F1
  wait_popup "$@"
  local ok=$?
  xdotool keyup F1
  return $ok
}

# ---- Places in the window's content (CX, CY: its top left in the picture), in the program's
# pixels, and the pointer, which weston draws into its output: kept at PARK for the pictures, on
# the desktop, where the popup's grab may change its shape (park_rect: the pointer's picture).
at() { echo $((CX + S * $1)) $((CY + S * $2)); }
rect_at() { echo $((CX + S * $1)) $((CY + S * $2)) $((S * $3)) $((S * $4)); } # L T W H
park() { xdotool mousemove $PARK; }
park_rect() {
  local x y
  read -r x y <<<"$PARK"
  echo $((x - 8 * S)) $((y - 8 * S)) $((40 * S)) $((48 * S))
}
click() { xdotool mousemove "$1" "$2" click 1; }
# The box is centred on the control's left edge, its top 8 pixels below the control's top.
popup_beside() { # popup_beside L T: of the control at (L, T) of the content
  local bw=$((PBW / S))
  local want="$((CX + S * ($1 - bw / 2))) $((CY + S * ($2 + 8)))"
  [ -n "$PX" ] && [ "$PX $PY" = "$want" ] && return 0
  echo "  the box is at ${PX:-nowhere},${PY:-}, not at ${want/ /,}" >&2
  return 1
}
# Every pixel of the margins is the picture from before, every pixel of the shadow band that
# picture darkened on every other output pixel.
shadow_shows_beneath() { # shadow_shows_beneath BEFORE SHOWN MORE
  "$SHADOWCHECK" "$(pic "$1")" "$(pic "$2")" $PX $PY $PW $PH "$3" "$S" \
    >"$E2E_OUT/$2-shadow.log" 2>&1
  local ok=$?
  sed 's/^/  /' "$E2E_OUT/$2-shadow.log"
  return $ok
}
only_popup_changed() { # only_popup_changed BEFORE SHOWN ["CONTROL RECT"]: nothing else changed
  local n
  n=$(changed_outside "$1" "$2" "$(popup_rect)" "$(park_rect)" "${@:3}")
  [ "$n" = 0 ] && return 0
  echo "  $n pixels changed outside the popup, its control and the pointer" >&2
  return 1
}
# The popup last found is gone: its window shows what it showed before it, outside the controls
# that may have changed meanwhile (the one that had the focus, a question-mark button come up).
popup_gone_again() { # popup_gone_again BEFORE NAME "RECT"...
  shot "$2" && [ "$(changed_inside "$1" "$2" "$(popup_rect)" "${@:3}")" = 0 ]
}
check_gone() { # check_gone WHAT BEFORE NAME "RECT"...
  if e2e_until 3 popup_gone_again "${@:2}"; then
    e2e_ok "$1"
  else
    e2e_fail "$1"
    echo "  $(changed_inside "$2" "$3" "$(popup_rect)" "${@:4}") pixels of the popup's window" \
      "still differ" >&2
  fi
}
# A press on a window's title bar, DY of the programs' pixels below the top of its area (AX, AY:
# where area_of finds it; negative: above it), and the pointer to where the area comes to (X, Y
# of the output). Weston moves the window on the pointer's motion once the program has asked it
# to, which it does on the press: the pointer goes on moving a pixel to and fro until the window
# is there.
area_at() { shot drag && [ "$(area_of drag "$1" "$2" "$3")" = "$4 $5" ]; } # COLOUR W H X Y
wiggle_until() { # wiggle_until X Y CHECK...
  xdotool mousemove $(($1 + 1)) "$2" mousemove "$1" "$2"
  "${@:3}"
}
drag_area() { # drag_area COLOUR W H X Y DY
  xdotool mousemove $((AX + 100 * S)) $((AY + $6 * S)) mousedown 1
  e2e_until 5 wiggle_until $(($4 + 100 * S)) $(($5 + $6 * S)) area_at "$1" "$2" "$3" "$4" "$5"
  local ok=$?
  xdotool mouseup 1
  [ $ok = 0 ] && AX=$4 AY=$5
  return $ok
}

desktop_drawn() { [ "$(e2e_pixel $((OW / 2)) $((OH / 2)))" != 0,0,0 ]; }

# ---- weston on the X server, with its desktop shell and its panel at the top (TOP pixels, left
# out of the comparisons: its clock), without the on-screen keyboard that it would show over the
# desktop whenever a text field takes the focus, and without key repeat: F1 is held down until
# the popup shows (f1_popup).
printf '[input-method]\npath=\n[keyboard]\nrepeat-rate=0\n' >"$E2E_OUT/weston.ini"
start_weston() { # start_weston SCALE WIDTH HEIGHT (the output's size in the programs' pixels)
  S=$1 OW=$(($2 * $1)) OH=$(($3 * $1)) TOP=$((40 * $1))
  SOCKET=kiv-popup-$$-$1
  e2e_spawn "$E2E_OUT/weston-$1.log" weston --backend=x11-backend.so --use-pixman \
    --config="$E2E_OUT/weston.ini" --socket="$SOCKET" --width="$2" --height="$3" --scale="$1"
  WESTON=$E2E_LAST_PID
  e2e_until 10 test -S "$XDG_RUNTIME_DIR/$SOCKET" || e2e_abort "weston did not start"
  # Its output, then the desktop's background drawn on it.
  e2e_until 10 bash -c "xwininfo -root -tree | grep -q '\"Weston Compositor' " ||
    e2e_abort "weston's output did not show"
  e2e_until 10 desktop_drawn || e2e_abort "weston's desktop did not show"
  # Weston moves its pointer by the X pointer's motion, kept on its output: into a corner, and
  # the two are at one place from then on, as long as the X pointer stays on the output.
  xdotool mousemove $((OW - 1)) $((OH - 1)) mousemove 0 0
}
on_wayland() { # on_wayland LOGNAME PROGRAM ARGS...: started on weston's socket, X out of reach
  e2e_spawn "$E2E_OUT/$1.log" env -u DISPLAY WAYLAND_DISPLAY="$SOCKET" QT_QPA_PLATFORM=wayland \
    "${@:2}"
}

# ==== The demonstration on an output of scale 1 ==========================================
start_weston 1 1024 768
PARK="660 740" # the desktop, below the main form and left of the terminal
park
settled desktop

# ---- Another program to click on: a terminal, moved to the output's bottom right, where only
# its top left part shows.
on_wayland terminal weston-terminal
TERMINAL=$E2E_LAST_PID
terminal_at() { # terminal_at [X Y] -> TX TY: the top left of what changed (shadow and all)
  local x y
  shot terminal
  read -r _ _ x y _ < <(parts 1 "$(diff_mask desktop terminal)" | sort -k5,5nr | head -n 1)
  [ -n "${x:-}" ] && { [ $# = 0 ] || [ "$x $y" = "$1 $2" ]; } && TX=$x TY=$y
}
e2e_until 10 terminal_at || e2e_abort "the terminal did not show"
# Its title bar lies 25 pixels below the top of its shadow.
xdotool mousemove $((TX + 120)) $((TY + 25)) mousedown 1
e2e_until 5 wiggle_until 820 455 terminal_at 700 430 || e2e_abort "the terminal could not be moved"
xdotool mouseup 1
TERMINAL_SPOT="850 600"
park
settled desktop

# ---- The main form, on Wayland: its content is its face colour's 431 x 274 area.
on_wayland demo "$DEMO"
DEMO_PID=$E2E_LAST_PID
main_shows() { shot start && read -r AX AY < <(area_of start '#C0C0C0' 431 274); }
e2e_until 10 main_shows || e2e_abort "the main form did not show on Wayland"
# Moved to where its popups and the dialog's keep off the output's edges and the terminal.
drag_area '#C0C0C0' 431 274 180 70 -15 || e2e_abort "the main form could not be moved"
CX=$AX CY=$AY
EXIT=$(rect_at 336 224 77 25) CHECKBOX=$(rect_at 8 40 301 17)
park

# ---- F1 right after start-up: bExit's help, beside bExit, to the pixel.
settled exit-before
if f1_popup exit-before exit 1; then
  e2e_check "F1 shows bExit's popup, its box centred on bExit's left edge, 8 pixels below its top" \
    popup_beside 336 224
  e2e_check "... nothing else changed but bExit" only_popup_changed exit-before exit "$EXIT"
  e2e_check "... its margins are the desktop beneath, its shadow band that darkened by a stipple" \
    shadow_shows_beneath exit-before exit 1
  cp "$(pic exit)" "$(pic demo-popup)"
else
  e2e_fail "F1 shows a popup"
fi

# ---- The ways it ends.
e2e_key Escape
check_gone "Escape ends the popup" exit-before exit-escaped "$EXIT"
if f1_popup exit-before exit-again 1; then
  e2e_check "... and the next key goes to bExit: F1 shows its popup again" popup_beside 336 224
else
  e2e_fail "... and the next key goes to bExit: F1 shows a popup again"
fi
click 650 200
park
check_gone "a click on the desktop ends the popup" exit-before exit-desktop "$EXIT"
click $(at 260 260) # the bare form: the form active again, the focus where it was
park
settled tab-before
xdotool key --delay 0 F1 Escape Tab
# No popup, and the focus rectangle gone from bExit to the check box.
focus_moved() {
  shot "$1" && [ "$(changed_outside tab-before "$1" "$EXIT" "$CHECKBOX" "$(park_rect)")" = 0 ] &&
    [ "$(changed_inside tab-before "$1" "$CHECKBOX")" != 0 ]
}
if e2e_until 3 focus_moved tab; then
  settled tab
  e2e_check "F1 Escape Tab typed at once leave no popup, and the focus on the check box" \
    focus_moved tab
else
  e2e_fail "F1 Escape Tab typed at once leave no popup, and the focus on the check box"
  echo "  $(changed_outside tab-before tab "$EXIT" "$CHECKBOX" "$(park_rect)") pixels changed" \
    "elsewhere" >&2
fi
if f1_popup tab checkbox 0; then
  e2e_check "... F1 then shows the check box's popup, 8 pixels below its top" \
    test "$PY" = $((CY + S * 48))
  # The box reaches out of the window on the left, where the output has room for it.
  e2e_check "... its box centred on the check box's left edge, left of the window's" \
    popup_beside 8 40
else
  e2e_fail "... F1 then shows the check box's popup"
fi
click $TERMINAL_SPOT
park
check_gone "a click on another program's window ends the popup" tab checkbox-gone "$CHECKBOX"
click $(at 260 260)
park

# ---- Mouse help mode: the question-mark button, then a pick of "Ordering...". Over the form the
# mode's question cursor shows where the arrow was (a cursor and neither the arrow nor none).
SPOT=$(at 300 30)
spot_rect() { local x y; read -r x y <<<"$SPOT"; echo $((x - 8 * S)) $((y - 8 * S)) $((40 * S)) $((48 * S)); }
settled bare-spot
xdotool mousemove $SPOT
settled arrow-spot
click $(at 400 16)
xdotool mousemove $SPOT
question_shows() {
  shot mode-spot && [ "$(changed_inside arrow-spot mode-spot "$(spot_rect)")" != 0 ] &&
    [ "$(changed_inside bare-spot mode-spot "$(spot_rect)")" != 0 ]
}
e2e_check "mouse help mode shows its question cursor over the form" e2e_until 3 question_shows
park
settled mouse-before
click $(at 374 132)
park
if wait_popup mouse-before order 0; then
  e2e_check "mouse help mode: a pick of Ordering... shows its popup beside it" popup_beside 336 120
  e2e_check "... over the form and the desktop beneath" shadow_shows_beneath mouse-before order 0
else
  e2e_fail "mouse help mode: a pick of Ordering... shows a popup"
fi
e2e_key Escape
check_gone "... which Escape ends" mouse-before order-gone "$(rect_at 336 120 77 25)"

# ---- The modal dialog ("Dialog..."), its content a 340 x 226 area of the face colour: its own
# question-mark button, then a pick of Cancel.
click $(at 374 208)
park
dialog_shows() { shot dialog && read -r AX AY < <(area_of dialog '#C0C0C0' 340 226); }
dialog_gone() { ! dialog_shows; }
if e2e_until 10 dialog_shows && drag_area '#C0C0C0' 340 226 150 80 -15; then
  CX=$AX CY=$AY
  park
  click $(at 120 193)
  park
  settled dialog-before
  click $(at 270 193)
  park
  if wait_popup dialog-before cancel 1; then
    e2e_check "in the dialog, a pick of Cancel shows its popup beside it" popup_beside 232 180
    e2e_check "... a white one" e2e_pixel_is $((PX + 3)) $((PY + 3)) 255,255,255
    e2e_check "... over the dialog and the main form beneath" \
      shadow_shows_beneath dialog-before cancel 1
  else
    e2e_fail "in the dialog, a pick of Cancel shows a popup"
  fi
  e2e_key Escape
  check_gone "... which Escape ends" dialog-before cancel-gone "$(rect_at 232 180 77 27)" \
    "$(rect_at 108 180 25 27)" "$(rect_at 144 180 77 27)"
  e2e_key Escape
  e2e_check "a second Escape cancels the dialog" e2e_until 3 dialog_gone
else
  e2e_fail "the dialog did not show, or could not be moved"
fi
stop_pid "$DEMO_PID"

# ==== The Qt face's example on the same output ===========================================
# Its window is a 366 x 333 area of Qt's window colour: the 360 x 300 content below Qt's own title
# bar, with a border of 3 pixels, 30 above. It reports its widgets' places in the content.
start_example() { # start_example NAME: started, its window at AX, AY
  on_wayland "$1" "$EXAMPLE" --report
  EXAMPLE_PID=$E2E_LAST_PID
  EXAMPLE_LOG=$E2E_OUT/$1.log
  e2e_until 10 grep -qx ready "$EXAMPLE_LOG" ||
    { e2e_fail "the example reported no places"; return 1; }
  e2e_until 10 example_shows || { e2e_fail "the example's window did not show"; return 1; }
}
example_shows() { shot example && read -r AX AY < <(area_of example '#EFEFEF' 366 333); }
place() { # place NAME -> the widget's "L T W H" in the content
  awk -v n="$1" '$1 == "widget" && $2 == n { print $3, $4, $5, $6; found = 1; exit }
    END { exit !found }' "$EXAMPLE_LOG"
}
centre() { local l t w h; read -r l t w h < <(place "$1"); at $((l + w / 2)) $((t + h / 2)); }
widget_rect() { rect_at $(place "$1"); }
beside_widget() { local l t; read -r l t _ _ < <(place "$1"); popup_beside "$l" "$t"; }

start_example example || e2e_abort "the example did not start on Wayland"
drag_area '#EFEFEF' 366 333 197 40 15 || e2e_abort "the example's window could not be moved"
CX=$((AX + 3 * S)) CY=$((AY + 30 * S))

# ---- F1 on the name field, clicked into: its box reaches out of the window on the left, where
# the output has room for it.
click $(centre nameEdit)
park
settled qt-before
if f1_popup qt-before qt-name 0; then
  read -r L T _ _ < <(place nameEdit)
  e2e_check "the example: F1 on the name field shows its popup, 8 pixels below the field's top" \
    test "$PY" = $((CY + S * (T + 8)))
  e2e_check "... its box centred on the field's left edge, left of the window's" \
    beside_widget nameEdit
  # The window stays the active one, its focus with the field: the field keeps its look, as on X
  # (its frame: inside it the text cursor blinks on, whatever the popup does).
  read -r L T W H < <(place nameEdit)
  e2e_check "... nothing else changed, the field keeping its focus" \
    only_popup_changed qt-before qt-name "$(rect_at $((L + 3)) $((T + 3)) $((W - 6)) $((H - 6)))"
  cp "$(pic qt-name)" "$(pic qtwidgets-popup)"
else
  e2e_fail "the example: F1 on the name field shows a popup"
fi
e2e_key Escape
check_gone "... which Escape ends" qt-before qt-name-gone "$(widget_rect nameEdit)"

# ---- Shift+F1 (What's This mode), then a click on the close button, whose box stays within the
# window and whose margins and shadow lie beside the button.
e2e_key shift+F1
park
settled qt-shift-before
click $(centre closeButton)
park
if wait_popup qt-shift-before qt-shift 0; then
  e2e_check "Shift+F1, then a click on the close button, shows its popup beside it" \
    beside_widget closeButton
  e2e_check "... its margins and shadow over the window and the desktop beneath" \
    shadow_shows_beneath qt-shift-before qt-shift 0
else
  e2e_fail "Shift+F1, then a click on the close button, shows a popup"
fi
e2e_key Escape
check_gone "... which Escape ends" qt-shift-before qt-shift-gone "$(widget_rect closeButton)"

# ---- The Help menu's "What's This?", then a click on the close button.
settled qt-menu-before
e2e_key alt+h
menu_shows() {
  shot qt-menu && [ "$(changed_outside qt-menu-before qt-menu "$(park_rect)")" != 0 ]
}
# The name field may have lost its focus look meanwhile.
menu_gone() {
  shot qt-menu &&
    [ "$(changed_outside qt-menu-before qt-menu "$(widget_rect nameEdit)" "$(park_rect)")" = 0 ]
}
e2e_check "alt+H opens the Help menu" e2e_until 3 menu_shows
e2e_key Return
e2e_check "... Return takes its one item and closes it" e2e_until 3 menu_gone
settled qt-pick-before
click $(centre closeButton)
park
if wait_popup qt-pick-before qt-menu-pick 0; then
  e2e_check "the Help menu's \"What's This?\", then a click on the close button, shows its popup" \
    beside_widget closeButton
else
  e2e_fail "the Help menu's \"What's This?\", then a click on the close button, shows a popup"
fi
e2e_key Escape
check_gone "... which Escape ends" qt-pick-before qt-menu-gone "$(widget_rect closeButton)"
e2e_key ctrl+q
e2e_check "the example's Quit ends it" e2e_until 5 e2e_gone "$EXAMPLE_PID"
stop_pid "$EXAMPLE_PID"
stop_pid "$TERMINAL"
stop_pid "$WESTON"

# ==== An output of scale 2: the same places, each of the programs' pixels two of the output's ====
start_weston 2 640 480
PARK="$((OW - 40)) $((OH - 20))"
park
on_wayland demo-2x "$DEMO"
DEMO_PID=$E2E_LAST_PID
e2e_until 10 main_shows || e2e_abort "the main form did not show at scale 2"
drag_area '#C0C0C0' 431 274 80 160 -15 || e2e_abort "the main form could not be moved at scale 2"
CX=$AX CY=$AY
park
settled exit-2x-before
if f1_popup exit-2x-before exit-2x 1; then
  e2e_check "scale 2: F1 shows bExit's popup beside it" popup_beside 336 224
  e2e_check "... twice its size at scale 1 ($((PBW / 2))x$((PFH / 2)))" test "$PBW $PFH" = "588 98"
  e2e_check "... nothing else changed but bExit" only_popup_changed exit-2x-before exit-2x \
    "$(rect_at 336 224 77 25)"
  e2e_check "... its margins are the desktop beneath, its stipple one of the output's pixels" \
    shadow_shows_beneath exit-2x-before exit-2x 1
  cp "$(pic exit-2x)" "$(pic demo-popup-2x)"
else
  e2e_fail "scale 2: F1 shows a popup"
fi
stop_pid "$DEMO_PID"

start_example example-2x || e2e_abort "the example did not start at scale 2"
drag_area '#EFEFEF' 366 333 74 100 15 ||
  e2e_abort "the example's window could not be moved at scale 2"
CX=$((AX + 3 * S)) CY=$((AY + 30 * S))
e2e_key shift+F1
park
settled qt-2x-before
click $(centre closeButton)
park
if wait_popup qt-2x-before qt-2x 0; then
  e2e_check "scale 2: the example's Shift+F1, then a click on the close button, shows its popup" \
    beside_widget closeButton
  e2e_check "... its margins and shadow over the window beneath" \
    shadow_shows_beneath qt-2x-before qt-2x 0
else
  e2e_fail "scale 2: the example's Shift+F1, then a click on the close button, shows a popup"
fi
stop_pid "$EXAMPLE_PID"
stop_pid "$WESTON"
e2e_done
