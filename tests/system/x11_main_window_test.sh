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

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: skipping the X11 main window test"
  exit 77
fi
for tool in xdotool xwininfo xdpyinfo import openbox; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
display=""
for _ in $(seq 1 300); do
  if [ -s "$work/display" ]; then display=":$(tr -d '[:space:]' <"$work/display")"; break; fi
  sleep 0.1
done
[ -n "$display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
for _ in $(seq 1 100); do
  xdpyinfo -display "$display" >/dev/null 2>&1 && break
  sleep 0.1
done
export DISPLAY="$display" VEXMIRA_DISPLAY=x11
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5

cat >"$work/devices.json" <<'JSON'
{"realDevices": false, "video": [{"description": "Solid Cam",
  "formats": [{"subtype": "RGB24", "width": 320, "height": 240}],
  "frames": {"kind": "solid", "color": "#336699"}}]}
JSON
printf 'log %s\n' "$work/dialogs.log" >"$work/dialogs.txt"
mkdir -p "$work/runtime"
VEXMIRA_DEVICES="$work/devices.json" VEXMIRA_DIALOGS="$work/dialogs.txt" VEXMIRA_VCAM=none \
  XDG_RUNTIME_DIR="$work/runtime" "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

failures=0
check() {  # description expected actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}
window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --name '^vexmiraBeta$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no window named vexmiraBeta"; cat "$work/program.log"; exit 1; }
sleep 1.5

map_state() { xwininfo -id "$window" | awk '/Map State/{print $3}'; }
origin() { xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'; }
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | awk 'NR==2{print $3}'; }

read -r left top < <(origin)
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
