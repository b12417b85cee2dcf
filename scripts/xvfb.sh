# Sourced by the scripts: starts Xvfb (with a tray host and a compositor when
# available; XVFB_NO_TRAY=1 leaves the tray host out, XVFB_NO_COMPOSITOR=1 the
# compositor; XVFB_WM names a window manager to run, e.g. openbox) on a display
# the server picks itself (-displayfd), so two runs never share or kill one
# server, and stops everything on exit.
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
  if [[ -n "${XVFB_WM:-}" ]]; then
    # shellcheck disable=SC2086 # the command may carry options
    $XVFB_WM >/dev/null 2>&1 & _helpers+=($!)
    # Ready once it announces itself on the root window.
    for _ in $(seq 200); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
  fi
  if [[ -z "${XVFB_NO_COMPOSITOR:-}" ]] && command -v xcompmgr >/dev/null; then xcompmgr >/dev/null 2>&1 & _helpers+=($!); fi
  if [[ -z "${XVFB_NO_TRAY:-}" ]] && command -v trayer >/dev/null; then trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 & _helpers+=($!); fi
  sleep 0.5
  trap stop_virtual_display EXIT
}

stop_virtual_display() {
  for p in "${_helpers[@]:-}"; do [[ -n "$p" ]] && kill "$p" 2>/dev/null || true; done
  [[ -n "${_xvfb_pid:-}" ]] && kill "$_xvfb_pid" 2>/dev/null || true
}
