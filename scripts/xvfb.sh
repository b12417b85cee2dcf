# Sourced by the scripts: starts Xvfb (with a tray host and a compositor when
# available; XVFB_NO_TRAY=1 leaves the tray host out, XVFB_NO_COMPOSITOR=1 the
# compositor; XVFB_WM names a window manager to run, e.g. openbox; XVFB_SCREEN
# the screen: 1920x1080x24, or as many device pixels more as QT_SCALE_FACTOR
# asks, 3840x2160x24 at 2, as a HiDPI display has them) on a display
# the server picks itself (-displayfd), so two runs never share or kill one
# server, and stops everything on exit. It returns once the helpers own their X
# selections, told by the server's events (tools/xready, built with the
# programs; TAMSEL_XREADY names another copy).

start_virtual_display() {
  local numfile
  numfile=$(mktemp)
  local screen=${XVFB_SCREEN:-}
  if [[ -z "$screen" ]]; then
    screen=$(awk -v f="${QT_SCALE_FACTOR:-1}" 'BEGIN { printf "%dx%dx24", 1920 * f, 1080 * f }')
  fi
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  _xvfb_pid=$!
  # The server writes its display number once it accepts connections.
  for _ in $(seq 100); do
    [[ -s "$numfile" ]] && break
    kill -0 "$_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  local number
  number=$(tr -dc 0-9 <"$numfile")
  rm -f "$numfile"
  if [[ -z "$number" ]]; then
    echo "xvfb.sh: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number"
  _helpers=()
  local selections=()
  if [[ -n "${XVFB_WM:-}" ]]; then
    # shellcheck disable=SC2086 # the command may carry options
    $XVFB_WM >/dev/null 2>&1 & _helpers+=($!)
    # A window manager owns the screen's WM_S0 selection once it manages it.
    selections+=(WM_S0)
  fi
  if [[ -z "${XVFB_NO_COMPOSITOR:-}" ]] && command -v xcompmgr >/dev/null; then
    xcompmgr >/dev/null 2>&1 & _helpers+=($!)
    selections+=(_NET_WM_CM_S0)
  fi
  if [[ -z "${XVFB_NO_TRAY:-}" ]] && command -v trayer >/dev/null; then
    trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 & _helpers+=($!)
    selections+=(_NET_SYSTEM_TRAY_S0)
  fi
  trap stop_virtual_display EXIT
  if [[ ${#selections[@]} -gt 0 ]]; then
    # Named by ctest, else in the caller's build folder ($build or $BUILD_DIR
    # in the scripts): never a copy from another build.
    local ready="" candidate
    for candidate in "${TAMSEL_XREADY:-}" "${build:+$build/tools/xready/tamselxready}" \
        "${BUILD_DIR:+$BUILD_DIR/tools/xready/tamselxready}"; do
      [[ -n "$candidate" && -x "$candidate" ]] && { ready=$candidate; break; }
    done
    if [[ -z "$ready" ]]; then
      echo "xvfb.sh: tamselxready is not built; build the programs first" >&2
      return 1
    fi
    "$ready" --timeout-ms 20000 "${selections[@]}" || return 1
  fi
}

stop_virtual_display() {
  for p in "${_helpers[@]:-}"; do [[ -n "$p" ]] && kill "$p" 2>/dev/null || true; done
  [[ -n "${_xvfb_pid:-}" ]] && kill "$_xvfb_pid" 2>/dev/null || true
}
