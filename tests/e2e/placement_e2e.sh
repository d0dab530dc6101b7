#!/bin/bash
# The Qt face's two placements on X, in the dialog of qtcases.cpp: Shift+F1 on the street field
# near the dialog's left side, the pointer over the field's middle. With the component's placement the box
# is centred on the field's left edge and stands partly outside the dialog; with Qt's it stands
# 2 pixels below the pointer, centred on it. Each is saved as a picture of the dialog and the
# screen around it; with KIV_SAVE_PICTURE set they become docs/qt-face-placement-component.png
# and docs/qt-face-placement-qt.png.
# Usage: placement_e2e.sh QTCASES
set -u
QTCASES=${1:?usage: placement_e2e.sh QTCASES}
HERE=$(cd "$(dirname "$0")" && pwd)
DOCS=$(cd "$HERE/../../docs" && pwd)
source "$HERE/lib.sh"

E2E_OUT=${E2E_OUT:-$PWD/e2e-placement}
rm -rf "$E2E_OUT"
e2e_start
command -v convert >/dev/null || { echo "SKIP: convert (ImageMagick) is not installed"; exit 77; }
xsetroot -solid '#3080C0' 2>/dev/null

popup_line() { grep '^popup ' "$LOG" | tail -n 1; }
popup_up() { popup_line | grep -q '^popup face'; }
# The window is at its place, as the window manager and Qt both tell.
moved() {
  read -r FX FY _ _ < <(e2e_geometry "$WIN")
  [ "$FX" -ge 300 ] && [ "$FX" -le 310 ] && [ "$(grep '^window ' "$LOG" | tail -n 1)" = "window $FX $FY" ]
}

for PLACEMENT in component qt; do
  flag=()
  [ "$PLACEMENT" = component ] && flag=(--beside)
  LOG=$E2E_OUT/$PLACEMENT.log
  e2e_spawn "$LOG" "$QTCASES" "${flag[@]}"
  PID=$E2E_LAST_PID
  e2e_log "$LOG"
  WIN=$(e2e_wait_window "Qt Cases") || e2e_abort "the window did not show"
  e2e_until 10 grep -qx ready "$LOG" || e2e_abort "the program reported no places"
  # The main window at a set place, so that both pictures show the same screen.
  xdotool windowmove "$WIN" 300 120
  e2e_until 3 moved || e2e_abort "the window did not move"
  read -r _ _ x y w h < <(grep '^widget dialogButton ' "$LOG" | tail -n 1)
  e2e_click $((FX + x + w / 2)) $((FY + y + h / 2))
  e2e_until 5 grep -qx dialog-ready "$LOG" || e2e_abort "no dialog"
  DLG=$(e2e_wait_window "Qt Cases Dialog") || e2e_abort "no dialog window"
  read -r DX DY DW DH < <(e2e_geometry "$DLG")
  read -r _ _ sx sy sw sh < <(grep '^widget streetEdit ' "$LOG" | tail -n 1)
  e2e_until 3 bash -c "grep '^focus ' '$LOG' | tail -n 1 | grep -qx 'focus streetEdit'" ||
    e2e_fail "$PLACEMENT: the street field has no focus"
  xdotool type --delay 20 "Main Street 12"
  PX=$((DX + sx + sw / 2)) PY=$((DY + sy + sh / 2))
  xdotool mousemove "$PX" "$PY"
  e2e_key shift+F1
  e2e_until 3 popup_up || e2e_fail "$PLACEMENT: no popup"
  read -r _ _ px py pw ph _ <<<"$(popup_line)"
  e2e_wait_pixel $((px + 3)) $((py + 3)) 255,255,232 || e2e_fail "$PLACEMENT: the box is not painted"
  if [ "$PLACEMENT" = component ]; then
    e2e_check "the component's placement: the box centred on the field's left edge, 8 below its top" \
      [ "$px" -eq $((DX + sx - (pw - 6) / 2)) -a "$py" -eq $((DY + sy + 8)) ]
    e2e_check "the component's placement: the popup stands partly outside the dialog" \
      [ "$px" -lt "$DX" ]
  else
    e2e_check "Qt's placement: 2 pixels below the pointer, centred on it" \
      [ "$px" -eq $((PX - pw / 2)) -a "$py" -eq $((PY + 2)) ]
    e2e_check "Qt's placement: the popup stands inside the dialog's width" \
      [ "$px" -ge "$DX" -a $((px + pw)) -le $((DX + DW)) ]
  fi
  # The dialog with its frame, and the screen around it where the popup may stand.
  e2e_shot "screen-$PLACEMENT"
  convert "$E2E_OUT/screen-$PLACEMENT.png" -crop "$((DW + 200))x$((DH + 140))+$((DX - 140))+$((DY - 40))" \
    +repage "$E2E_OUT/qt-face-placement-$PLACEMENT.png"
  e2e_key Escape
  e2e_key Escape
  e2e_until 5 grep -qx dialog-closed "$LOG" || e2e_fail "$PLACEMENT: the dialog did not close"
  kill "$PID" 2>/dev/null
  e2e_until 3 e2e_gone "$PID"
done

if [ -n "${KIV_SAVE_PICTURE:-}" ]; then
  cp "$E2E_OUT/qt-face-placement-component.png" "$E2E_OUT/qt-face-placement-qt.png" "$DOCS/"
  echo "saved $DOCS/qt-face-placement-component.png and $DOCS/qt-face-placement-qt.png"
fi
e2e_done
