#!/usr/bin/env bash
# The program and its tray icon on a real X server (a private Xvfb with a
# window manager) and a private session bus:
#   - XEmbed: a test tray manager owns the system-tray selection. The first
#     minimise sends the window to the tray (the icon docks, the window goes);
#     a double click on the icon brings it back and the icon goes; the next
#     minimise is an ordinary one; the tray button goes to the tray again; a right click on the icon brings
#     the menu, whose "Restore" restores; then "Exit" from it ends the program.
#     A screenshot of the tray strip is saved (fourth argument).
#   - StatusNotifierItem: a test watcher on the private bus takes the item
#     (title and tip "VexMiraBeta", the icon at several sizes); Activate
#     restores; ContextMenu brings the menu.
#   - No tray at all: minimising is an ordinary minimise, the window stays.
# Exits 77 (skipped) only when Xvfb is not installed.
set -euo pipefail

program=${1:?usage: x11_tray_test.sh vexmira tray-manager sni-watcher [screenshot.png]}
manager=${2:?}
watcher=${3:?}
shot=${4:-}

. "$(dirname "$0")/../system/x11_program.sh"
command -v dbus-daemon >/dev/null 2>&1 || { echo "FAIL: dbus-daemon is missing (tools/install-deps.sh installs it)"; exit 1; }
x11_program_setup

devices='{"realDevices": false, "video": [{"description": "Solid Cam",
  "formats": [{"subtype": "RGB24", "width": 320, "height": 240}],
  "frames": {"kind": "solid", "color": "#336699"}}]}'

# A session bus of our own, with nothing on it but what this test starts.
cat >"$work/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/session.conf" --nofork --print-address=3 3>"$work/bus.address" 2>/dev/null &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/bus.address" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.address")
export DBUS_SESSION_BUS_ADDRESS
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || { echo "FAIL: the private session bus did not start"; exit 1; }

wait_for_line() {  # file pattern count
  for _ in $(seq 1 100); do
    [ "$(grep -c -E "$2" "$1" 2>/dev/null || true)" -ge "$3" ] && return 0
    sleep 0.1
  done
  return 1
}
wait_for_map_state() {  # state
  for _ in $(seq 1 50); do
    [ "$(map_state)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# The tray button (control 1015) sits at (351, 362) in the window, 138 x 18.
click_tray_button() {
  local left top
  read -r left top < <(window_origin)
  xdotool mousemove $((left + 351 + 69)) $((top + 362 + 9)) click 1
}
wm_state() { xprop -id "$window" WM_STATE 2>/dev/null | awk '/window state:/{print $3}'; }
answer_dialogs() { printf '%s\n' "$@" >>"$work/dialogs.txt"; }
menu_answers() { grep -c '^menu' "$work/dialogs.log" 2>/dev/null || true; }

# --- XEmbed ---------------------------------------------------------------
mkfifo "$work/manager.in"
"$manager" <"$work/manager.in" >"$work/manager.log" 2>&1 &
manager_pid=$!
pids+=("$manager_pid")
exec 8>"$work/manager.in"
wait_for_line "$work/manager.log" '^ready' 1 || { echo "FAIL: the tray manager did not start"; cat "$work/manager.log"; exit 1; }

x11_program_start "$program" "$devices"
# The script is read at the first dialog: the answers for the menus to come.
answer_dialogs "menu Restore" "menu Exit"

xdotool windowminimize "$window"
wait_for_line "$work/manager.log" '^docked' 1 || true
check "the first minimise docks an icon in the tray" "1" "$(grep -c '^docked' "$work/manager.log" || true)"
wait_for_map_state IsUnMapped || true
check "the window leaves the screen" "IsUnMapped" "$(map_state)"
check "the window is not left minimised in the task bar" "" "$(wm_state | grep -x Iconic || true)"

read -r _ icon_id icon_x icon_y icon_w icon_h < <(grep '^docked' "$work/manager.log" | tail -1)
sleep 0.5
[ -n "$shot" ] && import -window root -crop "200x32+$((icon_x - 4))+0" "$shot"
strip_colour="#30343A"
centre=$(pixel $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)))
# The icon is drawn: its middle is not the strip's background, and it is
# not one flat colour.
check "the icon is drawn over the strip" "yes" "$([ "$centre" != "$strip_colour" ] && echo yes || echo "no ($centre)")"
colours=$(for dx in 3 8 12 16 20; do pixel $((icon_x + dx)) $((icon_y + icon_h / 2)); done | sort -u | wc -l)
check "the icon has a picture, not a flat colour" "yes" "$([ "$colours" -ge 2 ] && echo yes || echo "no ($colours)")"

xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click --repeat 2 --delay 80 1
wait_for_map_state IsViewable || true
check "a double click on the icon restores the window" "IsViewable" "$(map_state)"
wait_for_line "$work/manager.log" '^undocked' 1 || true
check "the icon leaves the tray" "1" "$(grep -c '^undocked' "$work/manager.log" || true)"

xdotool windowminimize "$window"
sleep 1
check "after a restore, minimising is an ordinary minimise" "Iconic" "$(wm_state)"
check "no icon docks for it" "1" "$(grep -c '^docked' "$work/manager.log" || true)"
xdotool windowactivate "$window" 2>/dev/null || xdotool windowmap "$window"
wait_for_map_state IsViewable || true

click_tray_button
wait_for_line "$work/manager.log" '^docked' 2 || true
check "the tray button docks the icon again" "2" "$(grep -c '^docked' "$work/manager.log" || true)"
wait_for_map_state IsUnMapped || true
check "and the window leaves the screen" "IsUnMapped" "$(map_state)"

read -r _ icon_id icon_x icon_y icon_w icon_h < <(grep '^docked' "$work/manager.log" | tail -1)
xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 3
wait_for_map_state IsViewable || true
check "the right-click menu lists Restore and Exit" "Restore|Exit" "$(grep '^menu' "$work/dialogs.log" | sed -n 1p | cut -f2)"
check "its Restore restores the window" "IsViewable" "$(map_state)"
check "and takes the icon away" "2" "$(grep -c '^undocked' "$work/manager.log" || true)"

click_tray_button
wait_for_line "$work/manager.log" '^docked' 3 || true
read -r _ icon_id icon_x icon_y icon_w icon_h < <(grep '^docked' "$work/manager.log" | tail -1)
xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 3
status=running
for _ in $(seq 1 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if ! kill -0 "$program_pid" 2>/dev/null; then status=0; wait "$program_pid" || status=$?; fi
check "the right-click menu's Exit ends the program with status 0" "0" "$status"
check "the icon goes with the program" "3" "$(grep -c '^undocked' "$work/manager.log" || true)"

# --- StatusNotifierItem ---------------------------------------------------
mkfifo "$work/watcher.in"
"$watcher" <"$work/watcher.in" >"$work/watcher.log" 2>&1 &
watcher_pid=$!
pids+=("$watcher_pid")
exec 9>"$work/watcher.in"
wait_for_line "$work/watcher.log" '^ready' 1 || { echo "FAIL: the watcher did not start"; cat "$work/watcher.log"; exit 1; }
ask() { echo "$1" >&9; local n; n=$(grep -c -E '^(ok|error|value)' "$work/watcher.log" || true); wait_for_line "$work/watcher.log" '^(ok|error|value)' $((n + 1)) || true; grep -E '^(ok|error|value)' "$work/watcher.log" | tail -1; }

: >"$work/dialogs.log"
docked_before=$(grep -c '^docked' "$work/manager.log" || true)
x11_program_start "$program" "$devices"
answer_dialogs "menu Restore"
xdotool windowminimize "$window"
wait_for_line "$work/watcher.log" '^registered' 1 || true
check "the first minimise registers a StatusNotifierItem" "1" "$(grep -c '^registered' "$work/watcher.log" || true)"
wait_for_map_state IsUnMapped || true
check "the window leaves the screen" "IsUnMapped" "$(map_state)"
check "no XEmbed icon docks while a watcher takes the item" "$docked_before" "$(grep -c '^docked' "$work/manager.log" || true)"
check "the item's title" "value VexMiraBeta" "$(ask title)"
check "the item's tip" "value VexMiraBeta" "$(ask tooltip)"
check "the item's icon sizes" "value 16x16 22x22 24x24 32x32 48x48" "$(ask pixmaps)"
check "Activate is answered" "ok" "$(ask 'activate 1100 10')"
wait_for_map_state IsViewable || true
check "Activate restores the window" "IsViewable" "$(map_state)"
wait_for_line "$work/watcher.log" '^gone' 1 || true
check "the item leaves the watcher" "1" "$(grep -c '^gone' "$work/watcher.log" || true)"

click_tray_button
wait_for_line "$work/watcher.log" '^registered' 2 || true
wait_for_map_state IsUnMapped || true
check "the tray button registers the item again" "IsUnMapped 2" "$(map_state) $(grep -c '^registered' "$work/watcher.log" || true)"
check "ContextMenu is answered" "ok" "$(ask 'contextmenu 1100 10')"
wait_for_map_state IsViewable || true
check "ContextMenu brings the menu, whose Restore restores" "IsViewable" "$(map_state)"
kill -TERM "$program_pid"
wait "$program_pid" || true
exec 9>&- 8>&-
wait "$watcher_pid" "$manager_pid" 2>/dev/null || true

# --- No tray at all -------------------------------------------------------
x11_program_start "$program" "$devices"
# Neither a watcher nor a tray manager (the manager's input closed, so it ended).
xdotool windowminimize "$window"
sleep 1
check "with no tray, minimising is an ordinary minimise" "Iconic" "$(wm_state)"
kill -TERM "$program_pid"
wait "$program_pid" || true

check "the X server refused nothing" "" "$(grep 'X server refused' "$work/program.log" || true)"
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; cat "$work/program.log"; exit 1; }
echo "all tray checks passed"
