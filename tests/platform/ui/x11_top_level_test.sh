#!/usr/bin/env bash
# A top-level window on a real X server managed by a real window manager
# (openbox), in a private Xvfb:
#   - its title is _NET_WM_NAME (UTF-8), its class ("vexmira", "Vexmira"),
#     its big and small icons are _NET_WM_ICON;
#   - WS_EX_APPWINDOW (with WS_EX_TOOLWINDOW) makes a normal window with a
#     task-bar entry (no _NET_WM_STATE_SKIP_TASKBAR);
#   - the window manager minimising or restoring it (xdotool windowminimize,
#     windowactivate, windowmap) brings WM_SYSCOMMAND SC_MINIMIZE / SC_RESTORE
#     once, and IsIconic follows;
#   - the program minimising and restoring it iconifies the X window and
#     brings it back, with no system command echoed back.
# Exits 77 (skipped) only when Xvfb or openbox is not installed.
set -euo pipefail

probe=${1:?usage: x11_top_level_test.sh path/to/x11-top-level-probe}

for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipping the X11 top-level window test"
    exit 77
  fi
done
for tool in xdotool xprop xdpyinfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
probe_pid=""
cleanup() {
  exec 7>&- 2>/dev/null || true
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../display/private_xvfb.sh"
start_private_xvfb 800x600x24 "$work/xvfb.log" || { echo "FAIL: no X server"; exit 1; }
export DISPLAY="$display" VEXMIRA_DISPLAY=x11 LC_ALL=C.UTF-8
unset VEXMIRA_DIALOGS

# A private configuration home, so no user settings reach the window manager.
HOME="$work" XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { echo "FAIL: openbox did not start on $display"; cat "$work/openbox.log"; exit 1; }

mkfifo "$work/commands"
"$probe" <"$work/commands" >"$work/probe.log" 2>&1 &
probe_pid=$!
exec 7>"$work/commands"

failures=0
check() {  # description expected actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}
count() { grep -c -x "$1" "$work/probe.log" || true; }
wait_for_count() {  # line count
  for _ in $(seq 1 300); do
    [ "$(count "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  echo "FAIL: the probe never said '$1' ($2 times)"; cat "$work/probe.log"; exit 1
}
saw_count() {  # line count tenths: waits that long, quietly
  for _ in $(seq 1 "$3"); do
    [ "$(count "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
window_state() { xprop -id "$wid" WM_STATE | awk '/window state:/{print $3}'; }
wait_for_state() {  # Normal|Iconic
  for _ in $(seq 1 100); do
    [ "$(window_state)" = "$1" ] && return 0
    sleep 0.1
  done
}

wait_for_count ready 1
wid=$(xdotool search --sync --name '^Vexmira' | head -n 1)
wait_for_state Normal

check "title as UTF-8" '"Vexmira — probe"' "$(xprop -id "$wid" -notype _NET_WM_NAME | sed 's/^[^=]*= //')"
check "class" '"vexmira", "Vexmira"' "$(xprop -id "$wid" -notype WM_CLASS | sed 's/^[^=]*= //')"
check "icons" "Icon (32 x 32) Icon (16 x 16)" "$(xprop -id "$wid" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | paste -sd' ')"
check "a normal window" "_NET_WM_WINDOW_TYPE_NORMAL" "$(xprop -id "$wid" -notype _NET_WM_WINDOW_TYPE | sed 's/^[^=]*= //')"
check "on the task bar" "0" "$(xprop -id "$wid" _NET_WM_STATE | grep -c SKIP_TASKBAR || true)"
check "managed by the window manager" "1" "$(xprop -root _NET_CLIENT_LIST | grep -o "$(printf '0x%x' "$wid")" | wc -l)"

# The window manager minimises it: the system command arrives once.
xdotool windowminimize "$wid"
wait_for_count "syscommand minimize" 1
wait_for_count "size minimized" 1
wait_for_state Iconic
check "minimised by the window manager" "Iconic" "$(window_state)"
sleep 0.3
check "one system command for it" "1" "$(count 'syscommand minimize')"

# ... and brings it back on activation. (A window manager may turn an
# activation request down, as openbox's focus-stealing prevention can on a
# busy machine; mapping the window again restores it all the same.)
xdotool windowactivate "$wid" 2>/dev/null || true
saw_count "syscommand restore" 1 100 || xdotool windowmap "$wid"
wait_for_count "syscommand restore" 1
wait_for_count "size restored" 2
wait_for_state Normal
check "restored by the window manager" "Normal" "$(window_state)"

# The program minimises and restores it: the X window follows, nothing echoes back.
echo minimize >&7
wait_for_count "done minimize iconic=1" 1
wait_for_state Iconic
check "minimised by the program" "Iconic" "$(window_state)"
echo restore >&7
wait_for_count "done restore iconic=0" 1
wait_for_state Normal
check "restored by the program" "Normal" "$(window_state)"
sleep 0.3
check "no system command echoed" "1 1" "$(count 'syscommand minimize') $(count 'syscommand restore')"

# Minimised and mapped again by the window manager.
xdotool windowminimize "$wid"
wait_for_count "syscommand minimize" 2
wait_for_state Iconic
xdotool windowmap "$wid"
wait_for_count "syscommand restore" 2
wait_for_state Normal
check "restored when mapped" "Normal" "$(window_state)"

echo quit >&7
for _ in $(seq 1 50); do kill -0 "$probe_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$probe_pid" 2>/dev/null; then
  echo "FAIL: the probe did not quit"; failures=$((failures + 1))
else
  status=0
  wait "$probe_pid" || status=$?
  probe_pid=""
  check "probe exit status" "0" "$status"
fi

check "no request refused by the X server" "0" "$(grep -c 'refused request' "$work/probe.log" || true)"

if [ "$failures" -ne 0 ]; then
  echo "probe output:"; cat "$work/probe.log"
  exit 1
fi
echo "all X11 top-level window checks passed"
