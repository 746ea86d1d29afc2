#!/usr/bin/env bash
# The main window's frame work done by an ffmpeg pipeline, next to Vexmira's
# own figure (bench_app_frame_cost), both as process CPU time (user + system)
# per frame and as a share of one core at 30 fps. Both work on the same still
# picture (testsrc2 with a little grain):
#
#   1280x720 YUY2:  rawvideo yuyv422 in
#   1920x1080 MJPEG: that picture encoded the way the synthetic camera does it
#                   (libavcodec's MJPEG encoder at its default rate, yuvj420p)
#   then  eq=brightness=0.06:contrast=1.25 and colorchannelmixer (the filters
#   and values of bench/frames/compare-adjust.sh, standing for Vexmira's
#   brightness 15, contrast 25 and gains 30, -10, 45: the cost is compared, not
#   the picture), scale to the 246x190 video area, yuyv422 out to /dev/null.
#
# "+ virtual camera" adds a full-size yuv420p YUV4MPEG2 output, against
# Vexmira's `--vcam fifo`. CPU time is bash's `times`. ffmpeg runs with one
# thread (its cheapest in CPU time); its start-up is taken out by subtracting
# a 30-frame run. Each figure is the best of REPEATS runs.
#
# usage: bench/app/compare-ffmpeg.sh BUILD_DIR [SECONDS] [REPEATS]
#   e.g. bench/app/compare-ffmpeg.sh build/default 10 2
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [SECONDS] [REPEATS]}
seconds=${2:-10}
repeats=${3:-2}
harness=$(realpath "$build/bench/bench_app_frame_cost")
for program in ffmpeg awk; do
  command -v "$program" >/dev/null || { echo "$0: $program is not installed" >&2; exit 1; }
done

frames=$((seconds * 30))
short=30
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -f lavfi -i "testsrc2=size=1920x1080:rate=30,noise=alls=8:allf=u" -frames:v 1 "$work/still.png"
ffmpeg -v error -i "$work/still.png" -r 30 -pix_fmt yuvj420p -sws_flags bilinear -c:v mjpeg -threads 1 \
  -frames:v 1 -f mjpeg "$work/frame.jpg"
for ((i = 0; i < frames; i++)); do cat "$work/frame.jpg"; done >"$work/clip.mjpeg"
ffmpeg -v error -i "$work/still.png" -vf scale=1280:720 -pix_fmt yuyv422 -f rawvideo "$work/frame.yuyv"

# Both are read through best_cpu's nameref.
# shellcheck disable=SC2034
mjpeg_in=(-f mjpeg -framerate 30 -i "$work/clip.mjpeg")
# shellcheck disable=SC2034
yuyv_in=(-stream_loop -1 -f rawvideo -pix_fmt yuyv422 -s 1280x720 -framerate 30 -i "$work/frame.yuyv")

adjust="eq=brightness=0.06:contrast=1.25,colorchannelmixer=rr=0.7:gg=0.9:bb=0.55"
# The output options for N frames, in the array `out`.
window_out() { out=(-frames:v "$1" -vf "$adjust,scale=246:190" -pix_fmt yuyv422 -f rawvideo -y /dev/null); }
both_out() {
  out=(-filter_complex "[0:v]$adjust,split[w][v];[w]scale=246:190,format=yuyv422[wo];[v]format=yuv420p[vo]"
    -map "[wo]" -frames:v "$1" -f rawvideo -y /dev/null -map "[vo]" -frames:v "$1" -f yuv4mpegpipe -y /dev/null)
}

# The lowest CPU seconds of REPEATS runs of ffmpeg with INPUT (an array
# name) and the output options OUTPUT_FUNCTION gives for N frames.
best_cpu() {
  local -n input=$1
  local output=$2 n=$3 best="" r
  local -a out
  "$output" "$n"
  for ((r = 0; r < repeats; r++)); do
    # A subshell's `times`: its second line is the user and system time of its children.
    (
      ffmpeg -nostdin -v error -threads 1 -filter_threads 1 -filter_complex_threads 1 "${input[@]}" "${out[@]}"
      times
    ) | tail -1 >"$work/time"
    best=$(awk -v best="$best" '{
      split($1, u, /[ms]/); split($2, s, /[ms]/); t = u[1] * 60 + u[2] + s[1] * 60 + s[2]
      print (best == "" || t < best) ? t : best }' "$work/time")
  done
  echo "$best"
}

ffmpeg_share() {
  local input=$1 output=$2
  local long shortrun
  long=$(best_cpu "$input" "$output" "$frames")
  shortrun=$(best_cpu "$input" "$output" "$short")
  awk -v l="$long" -v s="$shortrun" -v n="$((frames - short))" \
    'BEGIN { f = (l - s) / n; printf "%6.2f ms/frame = %5.1f %% of one core at 30 fps", f * 1000, f * 30 * 100 }'
}

# REPEATS harness runs of both cases with one virtual camera destination,
# shown and kept in harness.log.
vexmira_share() {
  local vcam=$1
  for ((r = 0; r < repeats; r++)); do
    "$harness" --seconds "$seconds" --vcam "$vcam" --image "$work/still.png" | tee -a "$work/harness.log"
  done
}

echo "== Vexmira (bench_app_frame_cost, ${seconds} s per case, ${repeats} runs each)"
: >"$work/harness.log"
vexmira_share none
vexmira_share fifo
# The best (lowest) share of one core of CASE with VCAM among the harness runs.
pick() {
  grep "^$1 .* vcam=$2 " "$work/harness.log" | sed -E 's/.*CPU +([0-9.]+) ms.* = +([0-9.]+) %.*/\2 \1/' | sort -n | head -1 |
    awk '{ printf "%6.2f ms/frame = %5.1f %% of one core at 30 fps", $2, $1 }'
}

echo
echo "== ffmpeg ($frames frames minus $short, best of $repeats, one thread)"
echo "1280x720 YUY2   window only:         $(ffmpeg_share yuyv_in window_out)"
echo "1280x720 YUY2   + virtual camera:    $(ffmpeg_share yuyv_in both_out)"
echo "1920x1080 MJPEG window only:         $(ffmpeg_share mjpeg_in window_out)"
echo "1920x1080 MJPEG + virtual camera:    $(ffmpeg_share mjpeg_in both_out)"
echo
echo "== Vexmira, best of $repeats"
echo "1280x720 YUY2   no virtual camera:   $(pick yuy2-720p none)"
echo "1280x720 YUY2   + virtual camera:    $(pick yuy2-720p fifo)"
echo "1920x1080 MJPEG no virtual camera:   $(pick mjpeg-1080p none)"
echo "1920x1080 MJPEG + virtual camera:    $(pick mjpeg-1080p fifo)"
echo "(JPEG frame: $(stat -c %s "$work/frame.jpg") bytes)"
