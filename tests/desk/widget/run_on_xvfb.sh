#!/usr/bin/env bash
# Runs a test program on a fresh virtual X display with no window manager.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
source "$root/scripts/xvfb.sh"
start_virtual_display
QT_QPA_PLATFORM=xcb "$@"
