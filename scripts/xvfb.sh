# Sourced: start_private_display starts an Xvfb of our own on a free display
# number and points DISPLAY at it, for the window tests and the pictures.
# A display inherited from the caller is never used: DISPLAY is unset first
# and set again only once our server answers.

# start_private_display <first> <last> <screen> <log>: tries the numbers
# first..last not in use (no socket, no lock file), starts
# `Xvfb :N -screen 0 <screen> -nolisten tcp` with its output in <log>, and
# waits up to 10 s for it to answer. Sets DISPLAY and XVFB_PID and returns 0;
# or says why on stderr, leaves DISPLAY unset and XVFB_PID empty, and
# returns 1.
start_private_display() {
  local first=$1 last=$2 screen=$3 log=$4 n="" candidate
  unset DISPLAY
  XVFB_PID=""
  for candidate in $(seq "$first" "$last"); do
    if [ ! -e "/tmp/.X11-unix/X$candidate" ] && [ ! -e "/tmp/.X$candidate-lock" ]; then
      n=$candidate
      break
    fi
  done
  if [ -z "$n" ]; then
    echo "no free X display number in :$first..:$last for Xvfb" >&2
    return 1
  fi
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed (Debian package xvfb)" >&2
    return 1
  fi
  Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >"$log" 2>&1 &
  local pid=$! try
  for try in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "Xvfb did not start on :$n (it ended; its output is in $log):" >&2
      tail -n 5 "$log" >&2
      return 1
    fi
    if [ -e "/tmp/.X11-unix/X$n" ] && DISPLAY=":$n" timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1; then
      XVFB_PID=$pid
      export DISPLAY=":$n"
      return 0
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  echo "Xvfb on :$n did not answer within 10 s (its output is in $log)" >&2
  return 1
}
