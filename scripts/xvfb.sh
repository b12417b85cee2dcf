# Sourced by the scripts: starts Xvfb (with a tray host and a compositor when
# available; XVFB_NO_TRAY=1 leaves the tray host out) on a free display and
# stops everything on exit.
start_virtual_display() {
  local n=${XVFB_DISPLAY:-99}
  while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  _xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    [[ -e /tmp/.X11-unix/X$n ]] && break
    sleep 0.1
  done
  _helpers=()
  if command -v xcompmgr >/dev/null; then xcompmgr >/dev/null 2>&1 & _helpers+=($!); fi
  if [[ -z "${XVFB_NO_TRAY:-}" ]] && command -v trayer >/dev/null; then trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 & _helpers+=($!); fi
  sleep 0.5
  trap stop_virtual_display EXIT
}

stop_virtual_display() {
  for p in "${_helpers[@]:-}"; do [[ -n "$p" ]] && kill "$p" 2>/dev/null || true; done
  [[ -n "${_xvfb_pid:-}" ]] && kill "$_xvfb_pid" 2>/dev/null || true
}
