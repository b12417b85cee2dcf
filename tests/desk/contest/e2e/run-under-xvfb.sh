#!/usr/bin/env bash
# Runs a command on a virtual display of its own (real windows, no offscreen).
root=$(cd "$(dirname "$0")/../../../.." && pwd)
# shellcheck source=../../../../scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
unset QT_QPA_PLATFORM
start_virtual_display
"$@"
rc=$?
exit $rc
