#!/usr/bin/env bash
# Runs a test program as a Wayland client of a headless weston of its own,
# with no X display (so no XWayland either), on a 1920 x 1080 output.
set -euo pipefail
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
socket=tamsel-test-$$
weston --backend=headless-backend.so --socket="$socket" --width=1920 --height=1080 --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; rm -rf "$runtime"' EXIT
# weston makes its socket once it takes clients.
for _ in $(seq 100); do
  [[ -S "$runtime/$socket" ]] && break
  kill -0 "$weston_pid" 2>/dev/null || { cat "$runtime/weston.log" >&2; echo "weston did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -S "$runtime/$socket" ]] || { cat "$runtime/weston.log" >&2; echo "no weston socket" >&2; exit 1; }
unset DISPLAY
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@"
