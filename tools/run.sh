#!/usr/bin/env bash
# Sets up the machine, builds Vexmira and runs it.
#
# It needs a display (DISPLAY), unless VEXMIRA_DISPLAY=headless. On a machine
# without a camera it starts with the demo camera of tools/demo-camera, so the
# program can be seen working; VEXMIRA_DEVICES chooses other devices.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ "${VEXMIRA_DISPLAY:-}" != "headless" ]; then
  echo "run.sh: no display: run this inside a desktop session (DISPLAY is not set)," >&2
  echo "        or set VEXMIRA_DISPLAY=headless to run without one." >&2
  exit 1
fi

tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${VEXMIRA_JOBS:-2}" --target vexmira

# A capture device other than the virtual camera itself.
has_camera() {
  local node card
  for node in /dev/video*; do
    [ -e "$node" ] || continue
    v4l2-ctl -d "$node" --info 2>/dev/null | grep -q "Video Capture" || continue
    card=$(v4l2-ctl -d "$node" --info 2>/dev/null | sed -n 's/^[[:space:]]*Card type[[:space:]]*: //p')
    [ "$card" = "VexmiraBeta" ] && continue
    return 0
  done
  return 1
}

if [ -z "${VEXMIRA_DEVICES:-}" ] && ! has_camera; then
  echo "run.sh: no camera found; starting with the demo camera (tools/demo-camera/devices.json)." >&2
  export VEXMIRA_DEVICES="$PWD/tools/demo-camera/devices.json"
fi

exec build/default/src/app/vexmira
