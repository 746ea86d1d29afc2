#!/usr/bin/env bash
# Side by side, as whole processes on the same raw BGR24 input file:
# vexmira-adjust against ffmpeg's filters (eq for brightness and contrast,
# colorchannelmixer for the gains, hue=s= for saturation) and GStreamer's
# videobalance, for the camera regime (gains + brightness + contrast) and the
# still-image regime (every stage, saturation too). Every process is pinned
# to one core and ffmpeg is held to one thread.
#
# usage: bench/frames/compare-adjust.sh BUILD_DIR [WIDTH HEIGHT FRAMES CORE]
#   e.g. bench/frames/compare-adjust.sh build/default 1280 720 120 0
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [WIDTH HEIGHT FRAMES CORE]}
width=${2:-1280}
height=${3:-720}
frames=${4:-120}
core=${5:-0}
tool=$(realpath "$build/tools/vexmira-adjust/vexmira-adjust")
for program in hyperfine ffmpeg gst-launch-1.0 taskset; do
  command -v "$program" >/dev/null || { echo "$0: $program is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/frames.bgr
ffmpeg -v error -f lavfi -i "testsrc2=size=${width}x${height}:rate=30" -frames:v "$frames" \
  -pix_fmt bgr24 -f rawvideo "$input"

pin="taskset -c $core"
size="${width}x${height}"
raw_in="-f rawvideo -pix_fmt bgr24 -s $size -i $input"
raw_out="-f rawvideo -pix_fmt bgr24 -y /dev/null"
ffmpeg_run="$pin ffmpeg -v error -threads 1 -filter_threads 1 $raw_in"
gst_in="filesrc location=$input blocksize=$((width * height * 3)) ! rawvideoparse width=$width height=$height format=bgr framerate=30/1"
gst_out="filesink location=/dev/null"
gains="--red 30 --green -10 --blue 45"
mixer="colorchannelmixer=rr=0.7:gg=0.9:bb=0.55"

echo "== $frames frames of $size BGR24 ($(( width * height * 3 * frames / 1000000 )) MB), core $core"

echo; echo "== camera: gains + brightness + contrast"
hyperfine --warmup 1 --runs 5 --style basic \
  -n "vexmira-adjust" "$pin $tool --width $width --height $height $gains --brightness 15 --contrast 25 < $input > /dev/null" \
  -n "ffmpeg colorchannelmixer+eq" "$ffmpeg_run -vf $mixer,eq=brightness=0.06:contrast=1.25 $raw_out" \
  -n "gst videobalance (no gains)" "$pin gst-launch-1.0 -q $gst_in ! videobalance brightness=0.06 contrast=1.25 ! $gst_out"

echo; echo "== still image: gains + brightness + contrast + saturation"
hyperfine --warmup 1 --runs 5 --style basic \
  -n "vexmira-adjust" "$pin $tool --width $width --height $height $gains --brightness 15 --contrast 25 --saturation 70 --source image < $input > /dev/null" \
  -n "ffmpeg colorchannelmixer+eq+hue" "$ffmpeg_run -vf $mixer,eq=brightness=0.06:contrast=1.25,hue=s=1.4 $raw_out" \
  -n "gst videobalance (no gains)" "$pin gst-launch-1.0 -q $gst_in ! videobalance brightness=0.06 contrast=1.25 saturation=1.4 ! $gst_out"

echo; echo "== doing nothing: copying the frames through"
hyperfine --warmup 1 --runs 5 --style basic \
  -n "vexmira-adjust" "$pin $tool --width $width --height $height < $input > /dev/null" \
  -n "ffmpeg rawvideo copy" "$ffmpeg_run $raw_out" \
  -n "gst identity" "$pin gst-launch-1.0 -q $gst_in ! $gst_out"
