# Sourced by the X11 tests: starts a private Xvfb.
#
#   start_private_xvfb SCREEN LOG    e.g. start_private_xvfb 800x600x24 "$work/xvfb.log"
#
# Sets `display` (":N") and `xvfb_pid`, or prints why and returns 1. The
# display number is picked at random from 100..899, far from the low numbers
# that servers started with -displayfd (by other tests, on this machine or
# sharing its /tmp) take: two servers started at once with -displayfd were
# seen to report the same number, and a client then reached the wrong one or
# none. A number already in use makes the new server exit at once, and the
# next number is tried; a server counts as started only once it answers and
# is still running.

start_private_xvfb() {
  local screen=$1 log=$2 number attempt
  display=""
  xvfb_pid=""
  for attempt in $(seq 1 20); do
    number=$((100 + RANDOM % 800))
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 "$screen" -nolisten tcp >"$log" 2>&1 &
    xvfb_pid=$!
    # A loaded machine may take a while before the server answers.
    for _ in $(seq 1 300); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if xdpyinfo -display ":$number" >/dev/null 2>&1; then
        sleep 0.2
        if kill -0 "$xvfb_pid" 2>/dev/null; then
          display=":$number"
          return 0
        fi
        break
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  echo "Xvfb did not start:"
  cat "$log"
  return 1
}
