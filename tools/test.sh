#!/usr/bin/env bash
# Sets up the machine, then builds and runs the whole test suite:
# the normal build, the same suite under AddressSanitizer + UBSan,
# the threaded tests under ThreadSanitizer, and a short run of every fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs=${VEXMIRA_JOBS:-2}

stages=()
stage_start=$SECONDS
stage_name=""
step() {
  finish_stage
  stage_name="$*"
  stage_start=$SECONDS
  printf '\n==== %s ====\n' "$*"
}
finish_stage() {
  [ -n "$stage_name" ] && stages+=("$(printf '%5ds  %s' $((SECONDS - stage_start)) "$stage_name")")
  return 0
}

step "normal build"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default

step "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan

step "ThreadSanitizer (threaded tests)"
cmake --preset tsan >/dev/null
# Only the executables of the tests labelled `threads`, which are all this run tests.
cmake --build --preset tsan -j "$jobs" --target vexmira_thread_tests
TSAN_OPTIONS=halt_on_error=1 ctest --preset tsan --no-tests=ignore

step "fuzzers"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzzers
tools/run-fuzzers.sh build/fuzz "${VEXMIRA_FUZZ_SECONDS:-20}"
finish_stage

printf '\n==== time per stage ====\n'
printf '%s\n' "${stages[@]}"
