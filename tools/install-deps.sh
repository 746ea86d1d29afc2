#!/usr/bin/env bash
# Installs every Debian package Vexmira needs to build, test and run.
# Idempotent: packages already present are skipped, and apt is not touched
# at all when nothing is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # graphics, text, images
  libpixman-1-dev libfreetype-dev libfontconfig-dev libpng-dev fonts-dejavu-core
  # display
  libx11-dev libxext-dev xvfb xauth x11-utils xdotool imagemagick
  # media
  libv4l-dev v4l-utils libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libpulse-dev ffmpeg gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # the virtual camera's PipeWire node and MJPEG decoding; a PipeWire daemon for its tests
  libpipewire-0.3-dev libspa-0.2-dev libturbojpeg0-dev pipewire pipewire-bin gstreamer1.0-pipewire
  # the camera read as on a desktop (GStreamer tests): wireplumber links readers to it; dbus-daemon, below, gives it a bus
  wireplumber
  # a private sound server for the audio tests (pactl comes with pulseaudio-utils)
  pulseaudio pulseaudio-utils
  # configuration files
  nlohmann-json3-dev
  # the embedded web view: layout, fetching, JPEG pictures
  liblitehtml-dev libcurl4-openssl-dev libjpeg-dev
  # measuring
  hyperfine
  # resources: SVG artwork rendered at build time
  librsvg2-bin
  # a window manager for the X11 tests of minimising and task-bar entries
  openbox
  # the tray icon: sd-bus for StatusNotifierItem, a private session bus for its tests
  libsystemd-dev dbus-daemon
  # the control service: libdbus for its session-bus service and vexmira-ctl
  libdbus-1-dev
  # installing and packaging: the .deb's dependencies, checking the desktop entry and metainfo
  dpkg-dev desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
