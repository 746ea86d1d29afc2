#!/usr/bin/env bash
# Sets up the v4l2loopback device that carries the virtual camera
# "VexmiraBeta" to V4L2 readers (browsers, video-call programs, ffmpeg).
#
#   vcam-setup.sh            load v4l2loopback now, on a free device number
#   vcam-setup.sh --boot     the same, and have it load at every boot
#   vcam-setup.sh --help
#
# The module is loaded with card_label=VexmiraBeta exclusive_caps=1, so that
# readers see a camera only while Vexmira sends frames. With --boot it also
# writes /etc/modules-load.d/vexmira-vcam.conf and
# /etc/modprobe.d/vexmira-vcam.conf. Needs root (run it with sudo).
#
# For tests: VCAM_SETUP_ROOT prefixes every system path (/dev, /etc, /sys),
# VCAM_SETUP_MODPROBE names the modprobe to run.
set -euo pipefail

root="${VCAM_SETUP_ROOT:-}"
modprobe="${VCAM_SETUP_MODPROBE:-modprobe}"
label="VexmiraBeta"
boot=0

usage() {
  sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
}

for arg in "$@"; do
  case "$arg" in
    --boot) boot=1 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "vcam-setup: unknown option '$arg' (try --help)" >&2; exit 2 ;;
  esac
done

say() { echo "vcam-setup: $*"; }

# A loopback already labelled VexmiraBeta: nothing to load.
for name in "$root"/sys/devices/virtual/video4linux/video*/name; do
  [ -f "$name" ] || continue
  if [ "$(cat "$name")" = "$label" ]; then
    node="$(basename "$(dirname "$name")")"
    say "the virtual camera is already there: /dev/$node ($label)"
    existing="/dev/$node"
  fi
done

if [ -z "${existing:-}" ]; then
  if ! "$modprobe" -n v4l2loopback >/dev/null 2>&1; then
    cat >&2 <<'MSG'
vcam-setup: the v4l2loopback kernel module is not installed.
vcam-setup: on Debian and Ubuntu install it with:  sudo apt install v4l2loopback-dkms
vcam-setup: (DKMS builds it for your kernel; linux-headers for the running kernel are needed),
vcam-setup: then run this script again. Without it, programs that read PipeWire cameras
vcam-setup: (Firefox, browsers in Flatpak, OBS) still see Vexmira's PipeWire camera.
MSG
    exit 3
  fi
  # The first number from 10 up with no device node.
  number=10
  while [ -e "$root/dev/video$number" ]; do number=$((number + 1)); done
  options=(video_nr="$number" card_label="$label" exclusive_caps=1)
  if ! "$modprobe" v4l2loopback "${options[@]}"; then
    say "loading v4l2loopback failed (already loaded with other devices? try: sudo modprobe -r v4l2loopback)" >&2
    exit 4
  fi
  existing="/dev/video$number"
  say "loaded v4l2loopback: $existing is \"$label\" (${options[*]})"
fi

if [ "$boot" -eq 1 ]; then
  number="${existing#"/dev/video"}"
  mkdir -p "$root/etc/modules-load.d" "$root/etc/modprobe.d"
  echo "v4l2loopback" > "$root/etc/modules-load.d/vexmira-vcam.conf"
  echo "options v4l2loopback video_nr=$number card_label=$label exclusive_caps=1" \
    > "$root/etc/modprobe.d/vexmira-vcam.conf"
  say "wrote /etc/modules-load.d/vexmira-vcam.conf and /etc/modprobe.d/vexmira-vcam.conf: loaded at every boot"
fi
say "Vexmira finds the device by its label (VEXMIRA_VCAM=auto, the default)"
