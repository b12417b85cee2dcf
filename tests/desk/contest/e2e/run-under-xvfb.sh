#!/usr/bin/env bash
# Runs a command on a virtual display of its own (real windows, no offscreen),
# in a network of its own where the system allows one: the contest's fixed
# ports and the second host (127.0.0.2) are then this run's alone.
if [[ -z "${TAMSEL_OWN_NETWORK:-}" ]] && command -v ip >/dev/null && unshare -rn true 2>/dev/null; then
  export TAMSEL_OWN_NETWORK=1
  # shellcheck disable=SC2016 # expanded by the inner shell
  exec unshare -rn bash -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
fi
root=$(cd "$(dirname "$0")/../../../.." && pwd)
# shellcheck source=../../../../scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
unset QT_QPA_PLATFORM
start_virtual_display
"$@"
rc=$?
exit $rc
