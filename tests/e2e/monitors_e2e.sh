#!/bin/bash
# The demonstration on an X screen of 2048 x 768 split into two monitors of 1024 x 768 side by
# side, the left one primary. At scale 1: the popup placed and clamped on the monitor that holds
# its control's top left corner (its right edge and bottom, the boundary from either side, a
# control straddling it), its margins and shadow showing the screen beneath, and mouse help
# mode's cursor on both monitors. Then at QT_SCALE_FACTOR=2: the form and the popup twice their
# sizes in the screen's pixels, Label2's caption whole, the stipple pixel-exact on both monitors.
# At every scale, 1.5 too, the popup's frame covers the box's outer pixels on all four sides.
# Last, each monitor its own scale (QT_SCREEN_SCALE_FACTORS): the form moved onto the scaled one.
# Usage: monitors_e2e.sh KIVHDEMO SHADOWCHECK [CURSORCHECK]
set -u
DEMO=${1:?usage: monitors_e2e.sh KIVHDEMO SHADOWCHECK [CURSORCHECK]}
SHADOWCHECK=${2:?usage: monitors_e2e.sh KIVHDEMO SHADOWCHECK [CURSORCHECK]}
CURSORCHECK=${3:-}
source "$(dirname "$0")/lib.sh"

E2E_OUT=${E2E_OUT:-$PWD/e2e-monitors}
rm -rf "$E2E_OUT"
E2E_SCREEN=2048x768 E2E_MONITORS="1024x768+0+0 1024x768+1024+0" e2e_start
command -v xsetroot >/dev/null || { echo "SKIP: xsetroot is not installed"; exit 77; }
xsetroot -solid '#3080C0'
MAIN_TITLE="TKivHelp Component Demonstration"

popup_id() { e2e_find_window KivHelpPopUp; }
popup_gone() { [ -z "$(popup_id)" ]; }
popup_geometry() { e2e_geometry "$(popup_id)"; }
dismiss() { e2e_key Escape; e2e_until 3 popup_gone; }

start_demo() { # start_demo NAME [VARIABLE=VALUE...]: the demonstration in that environment
  local name=$1
  shift
  e2e_spawn "$E2E_OUT/demo-$name.log" env "$@" "$DEMO"
  DEMO_PID=$E2E_LAST_PID
  MAIN=$(e2e_wait_window "$MAIN_TITLE") || e2e_abort "the main form did not show"
  e2e_wait_active "$MAIN_TITLE" || e2e_abort "the main form is not active"
  sleep 0.3
  read -r MX MY MW MH < <(e2e_geometry "$MAIN")
}
stop_demo() {
  kill "$DEMO_PID" 2>/dev/null
  e2e_until 5 e2e_gone "$DEMO_PID"
}
client_pos() { e2e_geometry "$MAIN" | cut -d' ' -f1,2; }
client_at() { [ "$(client_pos)" = "$1 $2" ]; }
moved_from() { [ "$(client_pos)" != "$1 $2" ]; }
move_main() { # move_main X Y: the main form's client area to X, Y on the screen
  local x y
  client_at "$1" "$2" && return 0
  # windowmove places the frame: a second move makes up for the frame's border.
  xdotool windowmove "$MAIN" "$1" "$2"
  e2e_until 3 moved_from "$MX" "$MY"
  read -r x y < <(client_pos)
  [ "$x $y" != "$1 $2" ] && xdotool windowmove "$MAIN" $((2 * $1 - x)) $((2 * $2 - y))
  e2e_until 3 client_at "$1" "$2" || echo "  the main form is at $(client_pos), not $1, $2"
  read -r MX MY < <(client_pos)
  sleep 0.3
}
focus_at() { # focus_at LEFT TOP: a click on the main form's control there
  e2e_click $((MX + $1)) $((MY + $2))
  sleep 0.3
}

# The box's black frame on the screen, on each side: every screen pixel of the box's outer pixel
# of the program is black, and the screen pixel just inside it is the box's light yellow. The
# program's pixel A covers the screen's pixels from round(A * SCALE) to round((A + 1) * SCALE),
# that one left out; the box is the window less its shadow (6) and, with a "more" line, 3 rows
# left open.
# frame_ok X Y W H MORE SCALE (the popup window in the screen's pixels) -> a line of findings
frame_ok() {
  import -window root -crop "${3}x${4}+${1}+${2}" -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' -v W="$3" -v H="$4" -v more="$5" -v s="$6" '
      function dev(v) { return int(s * v + 0.5) }
      function want(side, x, y, c, what) {
        if (C[x "," y] == c) return
        if (++wrong[side] <= 2) bad = bad sprintf(" %s %d,%d is %s, not %s;", side, x, y,
          C[x "," y] == "" ? "missing" : C[x "," y], what)
      }
      /^[0-9]/ { match($0, /#[0-9A-Fa-f]+/); C[$1 "," $2 + 0] = substr($0, RSTART + 1, 6) }
      END {
        bw = int(W / s + 0.5) - 6; bh = int(H / s + 0.5) - 6 - 3 * more
        l = dev(1); r = dev(bw - 1); rr = dev(bw); t = dev(1); b = dev(bh - 1); bb = dev(bh)
        for (y = 0; y < bb; ++y) {
          for (x = 0; x < l; ++x) want("left", x, y, "000000", "black")
          for (x = r; x < rr; ++x) want("right", x, y, "000000", "black")
          if (y >= t && y < b) {
            want("left", l, y, "FFFFE8", "FFFFE8")
            want("right", r - 1, y, "FFFFE8", "FFFFE8")
          }
        }
        for (x = 0; x < rr; ++x) {
          for (y = 0; y < t; ++y) want("top", x, y, "000000", "black")
          for (y = b; y < bb; ++y) want("bottom", x, y, "000000", "black")
          if (x >= l && x < r) {
            want("top", x, t, "FFFFE8", "FFFFE8")
            want("bottom", x, b - 1, "FFFFE8", "FFFFE8")
          }
        }
        n = wrong["left"] + wrong["right"] + wrong["top"] + wrong["bottom"]
        printf "the frame of the %dx%d box: columns 0..%d and %d..%d, rows 0..%d and %d..%d black",
          bw, bh, l - 1, r, rr - 1, t - 1, b, bb - 1
        printf ", %d pixel(s) wrong%s%s\n", n, bad == "" ? "" : ":", bad
        exit n > 0
      }'
}

# F1 with the focus on the control at (LEFT, TOP) of the client area (in the screen's pixels),
# the popup expected at (XEXPR, YEXPR) on the screen, where PW and PH are its size and BW half
# its box's width in the program's pixels. The pixels of its margins and bands are compared with
# the screen from before the showing.
# popup_at WHAT LEFT TOP XEXPR YEXPR MORE [SCALE]
popup_at() {
  local what=$1 x y w h
  import -window root -depth 8 "$E2E_OUT/$what-before.ppm" 2>/dev/null
  e2e_key F1
  e2e_until 3 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '^KivHelpPopUp\$' 2>/dev/null)\" ]" ||
    { e2e_fail "$what: no popup"; return 1; }
  read -r x y w h < <(popup_geometry)
  PW=$w PH=$h
  local BW=$(((w - 6 * ${7:-1}) / 2 / ${7:-1}))
  local want_x=$(($4)) want_y=$(($5))
  echo "  $what: popup at $x,$y ${w}x$h, control at $((MX + $2)),$((MY + $3))"
  if [ "$x $y" = "$want_x $want_y" ]; then
    e2e_ok "$what: the popup at $want_x,$want_y"
  else
    e2e_fail "$what: the popup at $x,$y, not $want_x,$want_y"
  fi
  local frame
  if e2e_until 3 eval "frame=\$(frame_ok $x $y $w $h $6 ${7:-1})"; then
    e2e_ok "$what: $frame"
  else
    e2e_fail "$what: $frame"
  fi
  if e2e_until 3 bash -c "import -window root -depth 8 '$E2E_OUT/$what-after.ppm' 2>/dev/null &&
    '$SHADOWCHECK' '$E2E_OUT/$what-before.ppm' '$E2E_OUT/$what-after.ppm' $x $y $w $h $6 ${7:-1} \
      >'$E2E_OUT/$what-check.log' 2>&1"; then
    e2e_ok "$what: $(cat "$E2E_OUT/$what-check.log")"
  else
    e2e_fail "$what: the screen beneath:"
    sed 's/^/    /' "$E2E_OUT/$what-check.log" >&2
  fi
  dismiss
}

# ---- Scale 1. The main form shows centred on the primary (left) monitor; bExit has the focus.
start_demo scale1
e2e_check "the main form shows on the left monitor" test "$MX" -ge 0 -a $((MX + MW)) -le 1024

# Exit (336, 224) in the open on the right monitor: beside it, the box centred on its left edge.
move_main 1300 200
popup_at right-open 336 224 "MX + 336 - BW" "MY + 232" 1
EXIT_W=$PW EXIT_H=$PH
# Near the right monitor's right edge and bottom: 10 pixels in from both.
move_main 1615 492
popup_at right-corner 336 224 "2048 - PW - 10" "768 - PH - 10" 1
# The same near the left monitor's right edge: its edge, not the right monitor's.
move_main 591 100
popup_at left-edge 336 224 "1024 - PW - 10" "MY + 232" 1
# The memo (140, 92) straddling the boundary, its corner on the left monitor: the left one's
# right edge holds the popup.
move_main 860 200
focus_at 200 200
popup_at straddle-left 140 92 "1024 - PW - 10" "MY + 100" 0
MEMO_W=$PW MEMO_H=$PH
# The group box (8, 84) just right of the boundary, RadioButton2 focused: the box centred on the
# group box's left edge would reach into the left monitor; the right one's left edge holds it.
move_main 1022 200
focus_at 24 132
popup_at boundary-right 8 84 "1024" "MY + 92" 0

# ---- Mouse help mode on the right monitor: the question cursor over the form, the arrow over
# the desktop of either monitor; a pick shows the help there.
move_main 1300 200
cursor_is() { [ "$("$CURSORCHECK")" = "$1" ]; }
cursor_at() { # cursor_at X Y -> the cursor there, once it has settled
  local c
  xdotool mousemove "$1" "$2"
  sleep 0.2
  c=$("$CURSORCHECK")
  e2e_until 2 cursor_is "$c"
  "$CURSORCHECK"
}
focus_at 400 16 # the question-mark button
if [ -n "$CURSORCHECK" ]; then
  QUESTION=$(cursor_at $((MX + 100)) $((MY + 20)))
  ARROW=$(cursor_at 1900 700)
  echo "  cursors: question $QUESTION, arrow $ARROW"
  question_shape() { [[ $QUESTION == 32x32+* ]] && [ "$QUESTION" != "$ARROW" ]; }
  e2e_check "mouse help mode: the question cursor over the form on the right monitor" \
    question_shape
  e2e_check "... the arrow over the left monitor's desktop too" test "$(cursor_at 300 700)" = "$ARROW"
  e2e_check "... and the question cursor over the form again" \
    test "$(cursor_at $((MX + 200)) $((MY + 20)))" = "$QUESTION"
else
  echo "SKIP: no cursorcheck (XFixes): the cursor is not read"
fi
xdotool mousemove $((MX + 100)) $((MY + 20)) click 1
e2e_check "a pick on Label2 on the right monitor shows its help" e2e_until 3 bash -c \
  "[ -n \"\$(xdotool search --onlyvisible --name '^KivHelpPopUp\$' 2>/dev/null)\" ]"
read -r x y w h < <(popup_geometry)
e2e_check "... beside Label2 (8, 4)" test "$x $y" = "$((MX + 8 - (w - 6) / 2)) $((MY + 12))"
dismiss
stop_demo

# ---- Scale 2: every size twice, in the screen's pixels.
start_demo scale2 QT_SCALE_FACTOR=2
echo "  at scale 2 the main form's client area is at $MX,$MY ${MW}x$MH"
e2e_check "the main form's client area is twice 431 x 274" test "${MW}x$MH" = "862x548"
ink_right() { # ink_right X Y W H -> the last column of that strip not in the form's grey, or -1
  import -window root -crop "${3}x${4}+${1}+${2}" -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' 'BEGIN { r = -1 } /^[0-9]/ && !/#C0C0C0/ { if ($1 + 0 > r) r = $1 + 0 }
      END { print r }'
}
label2_whole() { # the sentence: 364 of Label2's 369 pixels, twice
  local r
  r=$(ink_right $((MX + 16)) $((MY + 8)) 738 26)
  echo "  Label2's ink ends at column $r of 738"
  [ "$r" -ge 700 ] && [ "$r" -lt 728 ]
}
e2e_check "Label2's caption is whole" e2e_until 3 label2_whole
# On the left monitor, whose right edge is 512 of the program's pixels at 1024 of the screen's:
# Exit's popup is clamped there, 10 of the program's pixels in.
popup_at scale2-left 672 448 "1024 - PW - 20" "MY + 464" 1 2
e2e_check "Exit's popup is twice its size at scale 1 (${EXIT_W}x$EXIT_H)" \
  test "${PW}x$PH" = "$((2 * EXIT_W))x$((2 * EXIT_H))"
# On the right monitor: Exit's popup clamped at its right edge; the memo's beside the memo,
# every distance twice.
move_main 1100 100
popup_at scale2-right-exit 672 448 "2048 - PW - 20" "MY + 464" 1 2
focus_at 400 400
popup_at scale2-right-memo 280 184 "MX + 2 * (140 - BW)" "MY + 200" 0 2
e2e_check "the memo's popup is twice its size at scale 1 (${MEMO_W}x$MEMO_H)" \
  test "${PW}x$PH" = "$((2 * MEMO_W))x$((2 * MEMO_H))"
stop_demo

# ---- Scale 1.5: the screen's pixels fall across the program's. F1 right after start-up: Exit's
# popup, its frame on whole pixels of the program all round.
start_demo scale1_5 QT_SCALE_FACTOR=1.5
e2e_key F1
e2e_until 3 bash -c "[ -n \"\$(xdotool search --onlyvisible --name '^KivHelpPopUp\$' 2>/dev/null)\" ]" ||
  e2e_fail "scale 1.5: no popup"
read -r x y w h < <(popup_geometry)
e2e_check "Exit's popup is 1.5 times its size at scale 1 (${EXIT_W}x$EXIT_H)" \
  test "${w}x$h" = "$(((3 * EXIT_W + 1) / 2))x$(((3 * EXIT_H + 1) / 2))"
if e2e_until 3 eval "frame=\$(frame_ok $x $y $w $h 1 1.5)"; then
  e2e_ok "scale 1.5: $frame"
else
  e2e_fail "scale 1.5: $frame"
fi
dismiss
stop_demo

# ---- Each monitor its own scale (1 on the left, 2 on the right): moved onto the right monitor,
# the form keeps its size in the program's pixels, and the popup shows there as at scale 2.
start_demo mixed "QT_SCREEN_SCALE_FACTORS=1;2"
e2e_check "at the left monitor's scale 1 the main form is 431 x 274" test "${MW}x$MH" = "431x274"
xdotool windowmove "$MAIN" 1100 100
twice_as_large() { [ "$(e2e_geometry "$MAIN" | cut -d' ' -f3,4)" = "862 548" ]; }
e2e_check "moved onto the right monitor, at scale 2, it is twice that" e2e_until 5 twice_as_large
read -r MX MY MW MH < <(e2e_geometry "$MAIN")
sleep 0.3
popup_at mixed-right-exit 672 448 "2048 - PW - 20" "MY + 464" 1 2
e2e_check "Exit's popup there is twice its size at scale 1" \
  test "${PW}x$PH" = "$((2 * EXIT_W))x$((2 * EXIT_H))"
stop_demo
e2e_done
