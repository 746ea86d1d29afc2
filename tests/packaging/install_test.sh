#!/usr/bin/env bash
# `cmake --install` from the build tree into a scratch root: the layout a
# desktop expects, and the installed program run headless through its
# launcher, finding skin/ beside the real executable.
#   install_test.sh BUILD-DIR
set -euo pipefail
build=${1:?usage: install_test.sh BUILD-DIR}
. "$(dirname "$0")/installed_program.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

check_layout "$root" /usr
program="$root/usr/bin/vexmira"
cfg="$root/usr/lib/vexmira/skin/skin.cfg"

# The first sample skin chosen: it is found and worn without a complaint,
# the camera runs, and SIGTERM ends the program cleanly.
sed -i 's/^Current=.*/Current=0/' "$cfg"
run_installed "$program" "$work/dialogs.log"
check "the installed program sends frames" yes "$([ "$run_frames" -gt 0 ] && echo yes)"
check "the installed program ends with status 0" 0 "$run_status"
check "the skin is found beside the executable" "" "$(messageboxes "$work/dialogs.log")"

# The same skin without its description: the complaint shows that the
# skin.cfg read was the installed one.
rm "$root/usr/lib/vexmira/skin/daylight/daylight.ini"
run_installed "$program" "$work/dialogs-missing.log"
check "a skin missing from the installed folder is reported" "Skin configuration error." \
  "$(messageboxes "$work/dialogs-missing.log")"
check "and the program still ends with status 0" 0 "$run_status"

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all install checks passed"
