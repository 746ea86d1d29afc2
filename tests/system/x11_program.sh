# Sourced by the X11 tests of the program: a private Xvfb with a window
# manager, the program started on it with synthetic devices, and a few
# probes of what the screen shows.
#
#   x11_program_setup                 work folder, Xvfb 1280x1024, openbox
#   x11_program_start PROGRAM DEVICES starts PROGRAM, waits for its window:
#                                     sets program_pid and window
#   window_origin, map_state, pixel X Y

. "$(dirname "${BASH_SOURCE[0]}")/../platform/display/private_xvfb.sh"

work=""
pids=()
x11_program_cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "$work" ] && rm -rf "$work"
}

x11_program_setup() {
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed: skipping"
    exit 77
  fi
  local tool
  for tool in xdotool xwininfo xdpyinfo import openbox; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
  done
  work=$(mktemp -d)
  trap x11_program_cleanup EXIT
  start_private_xvfb 1280x1024x24 "$work/xvfb.log" || { echo "FAIL: no X server"; exit 1; }
  pids+=("$xvfb_pid")
  export DISPLAY="$display" VEXMIRA_DISPLAY=x11
  # A session bus that does not exist: the program under test never reaches
  # the desktop's panel or control names (scripts that need a bus start their
  # own and set this again).
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  sleep 0.5
}

x11_program_start() {  # program devices-json
  printf '%s\n' "$2" >"$work/devices.json"
  printf 'log %s\n' "$work/dialogs.log" >"$work/dialogs.txt"
  mkdir -p "$work/runtime"
  VEXMIRA_DEVICES="$work/devices.json" VEXMIRA_DIALOGS="$work/dialogs.txt" VEXMIRA_VCAM=none \
    XDG_RUNTIME_DIR="$work/runtime" VEXMIRA_INSTANCE_SCOPE="$work" "$1" >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  window=""
  for _ in $(seq 1 100); do
    window=$(xdotool search --name '^vexmiraBeta$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "FAIL: no window named vexmiraBeta"; cat "$work/program.log"; exit 1; }
  sleep 1.5
}

failures=0
check() {  # description expected actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}
map_state() { xwininfo -id "$window" | awk '/Map State/{print $3}'; }
window_origin() { xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'; }
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | awk 'NR==2{print $3}'; }
