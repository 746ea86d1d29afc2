#!/usr/bin/env bash
# The program on a real X server (a private Xvfb with a window manager):
#   - the window appears, shaped, with the camera's picture in its video area;
#   - a screenshot of it is saved (second argument);
#   - the window manager minimises it and restores it;
#   - SIGTERM ends it with status 0.
# Exits 77 (skipped) only when Xvfb is not installed.
set -euo pipefail

program=${1:?usage: x11_main_window_test.sh path/to/vexmira [screenshot.png]}
shot=${2:-}

. "$(dirname "$0")/x11_program.sh"
x11_program_setup
x11_program_start "$program" '{"realDevices": false, "video": [{"description": "Solid Cam",
  "formats": [{"subtype": "RGB24", "width": 320, "height": 240}],
  "frames": {"kind": "solid", "color": "#336699"}}]}'

read -r left top < <(window_origin)
check "the window is shown" "IsViewable" "$(map_state)"
# The video area sits at (15, 11) and is 246 x 190 pixels; the camera is a solid colour.
check "the video area shows the camera" "#336699" "$(pixel $((left + 138)) $((top + 106)))"
check "the outline is cut out at the corner" "$(pixel 2 2)" "$(pixel "$left" "$top")"
[ -n "$shot" ] && import -window root "$shot"

xdotool windowminimize "$window"
sleep 1
check "the window manager minimises the window" "IsUnMapped" "$(map_state)"
xdotool windowactivate "$window" 2>/dev/null || xdotool windowmap "$window"
sleep 1
check "the window manager restores the window" "IsViewable" "$(map_state)"
check "the camera still shows after the restore" "#336699" "$(pixel $((left + 138)) $((top + 106)))"

kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
check "SIGTERM ends the program with status 0" "0" "$status"
check "no message box came up" "" "$(cat "$work/dialogs.log" 2>/dev/null || true)"
check "the X server refused nothing" "" "$(grep 'X server refused' "$work/program.log" || true)"

if [ "$failures" -ne 0 ]; then
  echo "program output:"; cat "$work/program.log"
  exit 1
fi
echo "all X11 main window checks passed"
