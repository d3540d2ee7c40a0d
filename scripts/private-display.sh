#!/usr/bin/env bash
# Sourced by the scripts that show windows under Wine: an Xvfb display of
# their own. start_private_display FIRST LAST starts Xvfb on the first free
# display number from FIRST to LAST, exports DISPLAY, sets XVFB_PID (the
# caller stops it) and waits until the server takes connections. Returns 1
# when every number is taken.
start_private_display() {
  local n
  XVFB_PID=""
  for n in $(seq "$1" "$2"); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then
      Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=:$n
      break
    fi
  done
  [ -n "$XVFB_PID" ] || return 1
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
}
