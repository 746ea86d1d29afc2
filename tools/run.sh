#!/usr/bin/env bash
# Sets up the machine, builds Vexmira and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${VEXMIRA_JOBS:-2}" --target vexmira
exec build/default/src/app/vexmira
