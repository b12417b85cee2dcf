#!/usr/bin/env bash
# Runs a test program on a fresh virtual X display under openbox, with the
# compositor ("composited") or without one ("plain"), and no tray.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
mode=$1
shift
export XVFB_WM="openbox --sm-disable" XVFB_NO_TRAY=1
filter=()
if [[ $mode == plain ]]; then
  export XVFB_NO_COMPOSITOR=1 TAMSEL_EXPECT_COMPOSITOR=0
else
  export TAMSEL_EXPECT_COMPOSITOR=1
  # That case starts and stops a compositor of its own.
  filter=(--gtest_filter=-DeskUnderWm.FollowsACompositorThatStartsAndStops)
fi
# openbox keeps its session files in a home of the test's own.
HOME=$(mktemp -d)
export HOME
trap 'rm -rf "$HOME"' EXIT
source "$root/scripts/xvfb.sh"
start_virtual_display
trap 'stop_virtual_display; rm -rf "$HOME"' EXIT
QT_QPA_PLATFORM=xcb "$@" "${filter[@]}"
