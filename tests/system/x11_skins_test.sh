#!/usr/bin/env bash
# Each skin the program ships, on a real X server with a window manager:
# the built-in skin (Current=-1) and the two sample skins (Current=0, 1).
# For each: a screenshot (saved in the folder given), the cut-out corner
# shows the desktop, a drag on the background moves the window and a drag
# that starts on a button does not.
# Exits 77 (skipped) only when Xvfb is not installed.
set -euo pipefail

program=${1:?usage: x11_skins_test.sh path/to/vexmira [screenshot-folder]}
shots=${2:-}

. "$(dirname "$0")/x11_program.sh"
x11_program_setup
camera='{"realDevices": false, "video": [{"description": "Pattern Cam"}]}'

for skin in builtin:-1 daylight:0 studio:1; do
  name=${skin%%:*}
  current=${skin#*:}
  app="$work/app-$name"
  mkdir -p "$app"
  cp "$program" "$app/vexmira"
  cp -r "$(dirname "$program")/skin" "$app/skin"
  sed -i "s/^Current=.*/Current=$current/" "$app/skin/skin.cfg"
  rm -f "$work/dialogs.log"
  x11_program_start "$app/vexmira" "$camera"

  read -r left top < <(window_origin)
  check "$name: the window is shown" "IsViewable" "$(map_state)"
  check "$name: the corner is cut out to the desktop" "$(pixel 1 1)" "$(pixel "$left" "$top")"
  check "$name: no message box" "" "$(cat "$work/dialogs.log" 2>/dev/null || true)"
  [ -n "$shots" ] && import -window root -crop "513x543+$left+$top" +repage "$shots/x11_skin_$name.png"

  # A drag from a bare part of the panel moves the window with the pointer.
  xdotool mousemove $((left + 140)) $((top + 222)) mousedown 1 \
          mousemove $((left + 160)) $((top + 232)) mousemove $((left + 190)) $((top + 252)) mouseup 1
  sleep 0.7
  check "$name: a drag on the background moves the window" "$((left + 50)) $((top + 30))" "$(window_origin)"
  read -r left top < <(window_origin)

  # A drag that starts on the play button leaves the window where it is.
  xdotool mousemove $((left + 330)) $((top + 243)) mousedown 1 \
          mousemove $((left + 380)) $((top + 300)) mouseup 1
  sleep 0.7
  check "$name: a drag on a button does not move the window" "$left $top" "$(window_origin)"

  kill -TERM "$program_pid"
  status=0
  wait "$program_pid" || status=$?
  check "$name: SIGTERM ends the program with status 0" "0" "$status"
done

if [ "$failures" -ne 0 ]; then
  echo "program output:"; cat "$work/program.log"
  exit 1
fi
echo "all X11 skin checks passed"
