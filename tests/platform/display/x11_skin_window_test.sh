#!/usr/bin/env bash
# The skinned example window on a real X server (a private Xvfb):
#   - the key-coloured parts are cut out: the backdrop shows through them;
#   - a pointer drag that starts on the background moves the window;
#   - a drag that starts on a button does not;
#   - the button's message box comes up on top and answers IDOK when its OK
#     button is clicked.
# Exits 77 (skipped) only when Xvfb is not installed.
set -euo pipefail

demo=${1:?usage: x11_skin_window_test.sh path/to/skin-window-demo [screenshot.png]}
shot=${2:-}

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: skipping the X11 window test"
  exit 77
fi
for tool in xdotool xwininfo xdpyinfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
demo_pid=""
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/private_xvfb.sh"
start_private_xvfb 800x600x24 "$work/xvfb.log" || { echo "FAIL: no X server"; exit 1; }
export DISPLAY="$display" VEXMIRA_DISPLAY=x11
unset VEXMIRA_DIALOGS

"$demo" >"$work/demo.log" 2>&1 &
demo_pid=$!

wait_for_line() {  # pattern
  for _ in $(seq 1 100); do
    grep -q "$1" "$work/demo.log" && return 0
    sleep 0.1
  done
  echo "FAIL: the demo never said '$1'"; cat "$work/demo.log"; exit 1
}
window_origin() {
  xwininfo -name "vexmira skin demo" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'
}
pixel() { "$demo" --probe "$1" "$2" 2>/dev/null || true; }
failures=0
check() {  # description expected actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}

wait_for_line '^ready '
read -r _ left top _ _ < <(grep '^ready ' "$work/demo.log")
read -r _ bl bt br bb < <(grep '^button ' "$work/demo.log")
sleep 0.3

check "window placed" "$left $top" "$(window_origin)"
check "cut-out corner shows the backdrop" "#00ff00" "$(pixel $((left + 10)) $((top + 10)))"
check "cut-out hole shows the backdrop" "#00ff00" "$(pixel $((left + 160)) $((top + 200)))"
check "body shows the skin" "#2850a0" "$(pixel $((left + 100)) $((top + 200)))"
if [ -n "$shot" ] && command -v import >/dev/null 2>&1; then import -window root "$shot" || true; fi

# A drag on the background moves the window by the pointer's travel.
xdotool mousemove $((left + 100)) $((top + 200)) mousedown 1 \
        mousemove $((left + 120)) $((top + 215)) mousemove $((left + 150)) $((top + 240)) mouseup 1
sleep 0.5
check "drag on the background moves the window" "$((left + 50)) $((top + 40))" "$(window_origin)"
left=$((left + 50)); top=$((top + 40)); bl=$((bl + 50)); br=$((br + 50)); bt=$((bt + 40)); bb=$((bb + 40))

# A drag that starts on the button leaves the window where it is (and,
# released off the button, clicks nothing).
bx=$(((bl + br) / 2)); by=$(((bt + bb) / 2))
xdotool mousemove "$bx" "$by" mousedown 1 mousemove $((bx + 60)) $((by + 70)) mouseup 1
sleep 0.5
check "drag on the button does not move the window" "$left $top" "$(window_origin)"

# The button's message box comes up over the window; OK answers IDOK.
xdotool mousemove "$bx" "$by" click 1
wait_for_line '^messagebox ok '
read -r _ _ okx oky < <(grep '^messagebox ok ' "$work/demo.log")
sleep 0.3
box_pixel=$(pixel "$((okx - 45))" "$((oky - 25))")
if [ "$box_pixel" = "#2850a0" ] || [ "$box_pixel" = "#00ff00" ]; then
  echo "FAIL: the message box is not on top (saw $box_pixel)"; failures=$((failures + 1))
else
  echo "ok: the message box is on top"
fi
xdotool mousemove "$okx" "$oky" click 1
wait_for_line '^messagebox returned '
check "message box answer" "messagebox returned IDOK" "$(grep '^messagebox returned ' "$work/demo.log")"

if [ "$failures" -ne 0 ]; then
  echo "demo output:"; cat "$work/demo.log"
  exit 1
fi
echo "all X11 window checks passed"
