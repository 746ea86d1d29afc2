#!/usr/bin/env bash
# The Debian package CPack makes from the build tree: its control data and
# contents, its dependencies resolvable on this system, and the program
# unpacked into a throwaway root run headless.
#   deb_test.sh BUILD-DIR
# Exits 77 (skipped) when dpkg-deb is not installed.
set -euo pipefail
build=${1:?usage: deb_test.sh BUILD-DIR}
. "$(dirname "$0")/installed_program.sh"
command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb is not installed: skipping"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
timeout 280 cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
debs=("$work"/out/*.deb)
[ -f "${debs[0]}" ] || { cat "$work/cpack.log"; echo "FAIL: no .deb made"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"

field() { dpkg-deb -f "$deb" "$1"; }
check "package name" vexmira "$(field Package)"
check "section" video "$(field Section)"
check "architecture" "$(dpkg --print-architecture)" "$(field Architecture)"
check "a maintainer" yes "$([ -n "$(field Maintainer)" ] && echo yes)"
check "a description" yes "$(field Description | grep -q 'virtual camera' && echo yes)"
depends=$(field Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libx11-6 libpng16-16 libdbus-1-3 libavcodec59 fonts-dejavu-core; do
  check "depends on $library" yes "$(printf '%s' "$depends" | grep -q "\\b$library\\b" && echo yes)"
done

contents=$(dpkg-deb -c "$deb" | awk '{s = $6; for (i = 7; i <= NF; i++) s = s " " $i; print s}')
for path in ./usr/lib/vexmira/vexmira ./usr/lib/vexmira/skin/skin.cfg ./usr/lib/vexmira/pages/help/index.html \
            ./usr/bin/vexmira-ctl ./usr/bin/vexmira-vcam-setup \
            ./usr/share/applications/io.github.vexmira.Vexmira.desktop \
            ./usr/share/icons/hicolor/scalable/apps/io.github.vexmira.Vexmira.svg \
            ./usr/share/icons/hicolor/48x48/apps/io.github.vexmira.Vexmira.png; do
  check "the package holds $path" yes "$(printf '%s\n' "$contents" | grep -qx "$path" && echo yes)"
done
check "the launcher link" "./usr/bin/vexmira -> ../lib/vexmira/vexmira" \
  "$(printf '%s\n' "$contents" | grep '^./usr/bin/vexmira ')"
check "nothing from the build tree" "" "$(printf '%s\n' "$contents" | grep -E 'CMakeFiles|/work/|_test' || true)"

# Every dependency is one this system's package sources can satisfy.
if apt-get -s install "$deb" >"$work/apt.log" 2>&1; then
  check "apt can install it with its dependencies" yes "$(grep -q '^Inst vexmira' "$work/apt.log" && echo yes)"
else
  cat "$work/apt.log"; check "apt can install it with its dependencies" yes no
fi

# Unpacked into a throwaway root, the stripped program runs from there.
dpkg-deb -x "$deb" "$work/root"
check_layout "$work/root" /usr
run_installed "$work/root/usr/bin/vexmira" "$work/dialogs.log"
check "the packaged program sends frames" yes "$([ "$run_frames" -gt 0 ] && echo yes)"
check "the packaged program ends with status 0" 0 "$run_status"
check "no message box" "" "$(messageboxes "$work/dialogs.log")"

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all package checks passed"
