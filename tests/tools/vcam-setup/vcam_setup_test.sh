#!/usr/bin/env bash
# Runs tools/vcam-setup.sh against a fake modprobe (which logs its
# arguments) in a temporary root, and checks what it decided.
set -u
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cat > "$work/modprobe" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >> "$FAKE_LOG"
if [ "$1" = "-n" ]; then [ "${FAKE_MISSING:-0}" = 1 ] && exit 1; exit 0; fi
exit "${FAKE_LOAD_STATUS:-0}"
FAKE
chmod +x "$work/modprobe"

run() {  # run NAME [args...]: a fresh root per case; output in $out, status in $status
  root="$work/$1"; shift
  mkdir -p "$root/dev" "$root/etc" "$root/sys/devices/virtual/video4linux"
  export FAKE_LOG="$root/modprobe.log"
  : > "$FAKE_LOG"
  out="$(VCAM_SETUP_ROOT="$root" VCAM_SETUP_MODPROBE="$work/modprobe" bash "$script" "$@" 2>&1)"
  status=$?
}

# A free number: 10 and 11 are taken.
mkdir -p "$work/free/dev"; touch "$work/free/dev/video0" "$work/free/dev/video10" "$work/free/dev/video11"
run free
[ "$status" -eq 0 ] || fail "free: status $status: $out"
grep -qx "v4l2loopback video_nr=12 card_label=VexmiraBeta exclusive_caps=1" "$root/modprobe.log" \
  || fail "free: modprobe got: $(cat "$root/modprobe.log")"
grep -q "/dev/video12 is \"VexmiraBeta\"" <<<"$out" || fail "free: report: $out"
[ ! -e "$root/etc/modprobe.d/vexmira-vcam.conf" ] || fail "free: boot files written without --boot"

# At boot: both files.
run boot --boot
[ "$status" -eq 0 ] || fail "boot: status $status: $out"
[ "$(cat "$root/etc/modules-load.d/vexmira-vcam.conf" 2>/dev/null)" = "v4l2loopback" ] || fail "boot: modules-load.d"
[ "$(cat "$root/etc/modprobe.d/vexmira-vcam.conf" 2>/dev/null)" = \
  "options v4l2loopback video_nr=10 card_label=VexmiraBeta exclusive_caps=1" ] || fail "boot: modprobe.d"

# Already there: nothing loaded, boot files name its number.
mkdir -p "$work/present/sys/devices/virtual/video4linux/video7"
echo VexmiraBeta > "$work/present/sys/devices/virtual/video4linux/video7/name"
run present --boot
[ "$status" -eq 0 ] || fail "present: status $status"
grep -q "v4l2loopback video_nr" "$root/modprobe.log" && fail "present: loaded again"
grep -q "already there: /dev/video7" <<<"$out" || fail "present: report: $out"
grep -q "video_nr=7 " "$root/etc/modprobe.d/vexmira-vcam.conf" || fail "present: boot number"

# The module missing: the DKMS package is named, nothing written.
FAKE_MISSING=1 run missing --boot
[ "$status" -eq 3 ] || fail "missing: status $status"
grep -q "v4l2loopback-dkms" <<<"$out" || fail "missing: no install hint: $out"
[ ! -e "$root/etc/modules-load.d/vexmira-vcam.conf" ] || fail "missing: boot file written"

# Loading fails: reported, non-zero.
FAKE_LOAD_STATUS=1 run refused
[ "$status" -eq 4 ] || fail "refused: status $status"
grep -q "loading v4l2loopback failed" <<<"$out" || fail "refused: report: $out"

# A bad option.
run bad --sideways
[ "$status" -eq 2 ] || fail "bad option: status $status"

[ "$failures" -eq 0 ] && echo "all vcam-setup cases passed"
exit "$failures"
