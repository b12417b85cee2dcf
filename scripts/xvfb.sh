# Sourced by the scripts: starts Xvfb (with a tray host and a compositor when
# available; XVFB_NO_TRAY=1 leaves the tray host out) on a display the server
# picks itself (-displayfd), so two runs never share or kill one server, and
# stops everything on exit. It returns once the helpers own their X
# selections, told by the server's events (tools/xready, built with the
# programs; TAMSEL_XREADY names another copy).
_xvfb_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

start_virtual_display() {
  local numfile
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  _xvfb_pid=$!
  # The server writes its display number once it accepts connections.
  for _ in $(seq 100); do
    [[ -s "$numfile" ]] && break
    kill -0 "$_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  export DISPLAY=":$(tr -dc 0-9 <"$numfile")"
  rm -f "$numfile"
  _helpers=()
  local selections=()
  if command -v xcompmgr >/dev/null; then
    xcompmgr >/dev/null 2>&1 & _helpers+=($!)
    selections+=(_NET_WM_CM_S0)
  fi
  if [[ -z "${XVFB_NO_TRAY:-}" ]] && command -v trayer >/dev/null; then
    trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 & _helpers+=($!)
    selections+=(_NET_SYSTEM_TRAY_S0)
  fi
  trap stop_virtual_display EXIT
  if [[ ${#selections[@]} -gt 0 ]]; then
    # The caller's build folder ($build in the scripts), else the usual ones.
    local ready="" candidate
    for candidate in "${TAMSEL_XREADY:-}" "${build:+$build/tools/xready/tamselxready}" \
        "${BUILD_DIR:+$BUILD_DIR/tools/xready/tamselxready}" "$_xvfb_root/build/tools/xready/tamselxready"; do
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
