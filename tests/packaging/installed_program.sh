# Sourced by the packaging tests: checks on an installed tree and runs the
# installed program headless.
#
#   check DESCRIPTION EXPECTED ACTUAL      one check, counted in `failures`
#   check_layout ROOT PREFIX               the files an installation must have
#   run_installed PROGRAM LOG              starts PROGRAM headless with a synthetic
#                                          camera from / , waits for frames to
#                                          reach the virtual camera, ends it with
#                                          SIGTERM; sets run_status, run_frames
#   messageboxes LOG                       the message-box texts of a dialog log

failures=0
check() {  # description expected actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}

check_layout() {  # root prefix
  local root=$1 prefix=$2 dir="$1$2"
  local id=io.github.vexmira.Vexmira
  check "the executable in lib/vexmira" yes "$([ -x "$dir/lib/vexmira/vexmira" ] && echo yes)"
  check "skin.cfg beside it" yes "$([ -f "$dir/lib/vexmira/skin/skin.cfg" ] && echo yes)"
  check "the sample skins beside it" yes \
    "$([ -f "$dir/lib/vexmira/skin/daylight/daylight.ini" ] && [ -d "$dir/lib/vexmira/skin/studio" ] && echo yes)"
  check "the help page beside it" yes "$([ -f "$dir/lib/vexmira/pages/help/index.html" ] && echo yes)"
  check "the banner page beside it" yes "$([ -f "$dir/lib/vexmira/pages/banner.php" ] && echo yes)"
  check "the launcher is a link" yes "$([ -L "$dir/bin/vexmira" ] && echo yes)"
  check "the launcher leads to the executable" "$(readlink -f "$dir/lib/vexmira/vexmira")" "$(readlink -f "$dir/bin/vexmira")"
  check "the launcher's link is relative" "../lib/vexmira/vexmira" "$(readlink "$dir/bin/vexmira")"
  check "vexmira-ctl in bin" yes "$([ -x "$dir/bin/vexmira-ctl" ] && echo yes)"
  check "vexmira-vcam-setup in bin" yes "$([ -x "$dir/bin/vexmira-vcam-setup" ] && echo yes)"
  # Without a session bus it says the program is not running (status 3).
  check "vexmira-ctl runs" 3 "$(env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$root" \
    "$dir/bin/vexmira-ctl" status >/dev/null 2>&1; echo $?)"
  local desktop="$dir/share/applications/$id.desktop"
  check "the desktop entry" yes "$([ -f "$desktop" ] && echo yes)"
  check "the desktop entry starts the launcher" "Exec=vexmira" "$(grep '^Exec=' "$desktop")"
  check "the desktop entry names the icon" "Icon=$id" "$(grep '^Icon=' "$desktop")"
  check "the metainfo" yes "$([ -f "$dir/share/metainfo/$id.metainfo.xml" ] && echo yes)"
  if command -v desktop-file-validate >/dev/null 2>&1; then
    check "desktop-file-validate accepts the entry" "" "$(desktop-file-validate "$desktop" 2>&1)"
  else
    echo "note: desktop-file-validate is not installed (desktop-file-utils); entry not validated"
  fi
  if command -v appstreamcli >/dev/null 2>&1; then
    check "appstreamcli accepts the metainfo" 0 \
      "$(appstreamcli validate --no-net "$dir/share/metainfo/$id.metainfo.xml" >/dev/null 2>&1; echo $?)"
  fi
  check "the scalable icon" yes "$(grep -q '<svg' "$dir/share/icons/hicolor/scalable/apps/$id.svg" 2>/dev/null && echo yes)"
  local size
  for size in 16 24 32 48 64 128 256; do
    check "the ${size}x${size} icon" "PNG ${size}x${size}" \
      "$(identify -format '%m %wx%h' "$dir/share/icons/hicolor/${size}x${size}/apps/$id.png" 2>/dev/null)"
  done
}

run_status=""
run_frames=0
run_installed() {  # program dialog-log
  local program=$1 log=$2 scratch
  scratch=$(mktemp -d "$work/run.XXXXXX")
  mkdir -p "$scratch/runtime"
  printf '%s\n' '{"realDevices": false, "video": [{"description": "Pattern Cam"}]}' >"$scratch/devices.json"
  printf 'log %s\n' "$log" >"$scratch/dialogs.txt"
  : >"$log"
  # From / so nothing is found through the working folder; no desktop around it,
  # and a single-instance guard of its own, so a copy another test runs at the
  # same time does not turn this one away.
  (cd / && env -i PATH="$PATH" HOME="$scratch/runtime" XDG_RUNTIME_DIR="$scratch/runtime" \
     VEXMIRA_DISPLAY=headless VEXMIRA_DEVICES="$scratch/devices.json" VEXMIRA_DIALOGS="$scratch/dialogs.txt" \
     VEXMIRA_VCAM="records:$scratch/camera" VEXMIRA_AUDIO=none VEXMIRA_TRAY=none \
     VEXMIRA_INSTANCE_SCOPE="$scratch" \
     DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-session-bus" \
     "$program") >"$scratch/program.log" 2>&1 &
  local pid=$!
  local i
  for i in $(seq 1 300); do
    [ -s "$scratch/camera" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  run_frames=$(stat -c %s "$scratch/camera" 2>/dev/null || echo 0)
  kill -TERM "$pid" 2>/dev/null || true
  run_status=0
  wait "$pid" || run_status=$?
  if [ "$run_status" != 0 ] || [ "$run_frames" = 0 ]; then
    echo "program output:"; cat "$scratch/program.log"
  fi
}

messageboxes() {  # dialog-log
  awk -F'\t' '$1 == "messagebox" {print $3}' "$1"
}
