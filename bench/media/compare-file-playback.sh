#!/usr/bin/env bash
# Playing a 1280x720 H.264 file at its own pace, 30 pictures a second, to
# RGB24: Vexmira's file source through the graph (bench_media_file,
# BM_PlaybackCpuShare) next to the ffmpeg tool doing the same,
#   ffmpeg -re -i clip.mp4 -f rawvideo -pix_fmt bgr24 -y /dev/null
# each as process CPU time (user + system, bash's `times`) per second of
# playback, a share of one core. Also Vexmira's time from RenderFile to the
# first picture (BM_OpenToFirstPicture).
#
# usage: bench/media/compare-file-playback.sh BUILD_DIR
#   e.g. bench/media/compare-file-playback.sh build/default
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
harness=$(realpath "$build/bench/bench_media_file")
command -v ffmpeg >/dev/null || { echo "$0: ffmpeg is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip="$work/clip.mp4"
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1280x720:rate=30 -t 6 -c:v libx264 -pix_fmt yuv420p "$clip"

# CPU seconds (user + system) of the children run so far, from bash's `times`
# written in this shell (in a subshell it would count that subshell's children).
cpu_of() {
  tail -n 1 "$1" | awk '{
    total = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); total += p[1] * 60 + p[2] }
    printf "%.3f", total }'
}

times >"$work/before"
start=$(date +%s.%N)
ffmpeg -nostdin -v error -re -i "$clip" -f rawvideo -pix_fmt bgr24 -y /dev/null
end=$(date +%s.%N)
times >"$work/after"
awk -v c="$(cpu_of "$work/after")" -v b="$(cpu_of "$work/before")" -v s="$start" -v e="$end" \
  'BEGIN { printf "ffmpeg -re to bgr24:      %.3f of a core (%.2f s CPU over %.2f s)\n", (c - b) / (e - s), c - b, e - s }'

VEXMIRA_BENCH_CLIP="$clip" "$harness" --benchmark_format=console 2>/dev/null |
  awk '/BM_OpenToFirstPicture/ { printf "vexmira open to picture:  %s %s\n", $2, $3 }
       /BM_PlaybackCpuShare/ { for (i = 1; i <= NF; i++) if ($i ~ /^cpu_share=/) { sub("cpu_share=", "", $i); printf "vexmira file playback:    %s of a core\n", $i } }'
