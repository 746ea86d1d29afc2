#!/usr/bin/env bash
# On X11 the portal's chooser is given its owner as "x11:<window id in hex>",
# the id of the owner's real X window. Exits 77 (skipped) when Xvfb is not
# installed.
set -euo pipefail
probe=${1:?usage: x11_portal_parent_test.sh path/to/x11-portal-parent-probe}
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipping"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "FAIL: xdotool is missing (tools/install-deps.sh installs it)"; exit 1; }

work=$(mktemp -d)
probe_pid=""
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/../display/private_xvfb.sh"
start_private_xvfb 800x600x24 "$work/xvfb.log" || { echo "FAIL: no X server"; exit 1; }
export DISPLAY="$display" VEXMIRA_DISPLAY=x11
unset VEXMIRA_DIALOGS

"$probe" >"$work/probe.log" 2>&1 &
probe_pid=$!
for _ in $(seq 1 300); do
  grep -q '^parent ' "$work/probe.log" && break
  sleep 0.1
done
parent=$(sed -n 's/^parent //p' "$work/probe.log")
id=$(xdotool search --name '^vexmira portal owner$' | head -1 || true)
[ -n "$id" ] || { echo "FAIL: no window named 'vexmira portal owner'"; cat "$work/probe.log"; exit 1; }
expected=$(printf 'x11:%x' "$id")
if [ "$parent" = "$expected" ]; then
  echo "ok: the portal was given $parent"
else
  echo "FAIL: the portal was given '$parent', the owner is $expected"; cat "$work/probe.log"; exit 1
fi
