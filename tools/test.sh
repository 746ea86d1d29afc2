#!/usr/bin/env bash
# Sets up the machine, then builds and runs the whole test suite:
# the normal build, the same suite under AddressSanitizer + UBSan,
# the threaded tests under ThreadSanitizer, and a short run of every fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs=${VEXMIRA_JOBS:-2}

step() { printf '\n==== %s ====\n' "$*"; }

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
cmake --build --preset tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1 ctest --preset tsan --no-tests=ignore

step "fuzzers"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzzers
tools/run-fuzzers.sh build/fuzz "${VEXMIRA_FUZZ_SECONDS:-20}"
