#!/usr/bin/env bash
# A run stopped from outside mid-write never leaves a cut file: solmina-cli
# is started over a large file (CR LF lines one time, LF lines the next, so
# both ways of writing are hit) and a small one, and is stopped at a random
# moment of its run. Each time the large file must hold its original bytes
# or its whole new text, the small one likewise, and never the small one
# new while the large one is not; the exit status must be the stop's (128 +
# the signal's number; on Windows 130 for Ctrl+C and Ctrl+Break, 129 for
# the console's closing) and nothing may be left beside the files.
#
# Natively SIGINT, SIGTERM and SIGHUP take turns. Under Wine (when the
# win64 solmina-cli.exe is built) SIGINT, which Wine hands to the program
# as Ctrl+C, then Ctrl+Break and the console's closing, sent as the system
# sends them by console_stop.exe (tests/cli/ConsoleStop.cpp; runs without
# it are SIGINT only). Knobs: SOLMINA_KILL_RUNS (native runs, default 3; 50
# or more for the long check), SOLMINA_KILL_WINE_RUNS (default 3: each stop
# once; 50 or more for the long check), SOLMINA_KILL_MB (the large file's
# size, default 200).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
runs=${SOLMINA_KILL_RUNS:-3}
wine_runs=${SOLMINA_KILL_WINE_RUNS:-3}
megabytes=${SOLMINA_KILL_MB:-200}
native_cli=$ROOT/build/native/cli/solmina-cli
wine_cli=$ROOT/build/win64/cli/solmina-cli.exe
console_stop=$ROOT/build/win64/tests/cli/console_stop.exe
[ -x "$native_cli" ] || { echo "kill-mid-write: $native_cli is not built"; exit 1; }

work=$(mktemp -d /tmp/solmina-kill-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The large file in both forms, and what a whole run makes of each.
make_originals() {
  python3 - "$work" "$megabytes" <<'PY'
import sys
work, mb = sys.argv[1], int(sys.argv[2])
line = "終わりの old 行、そして次の行へ 0123456789".encode("cp932")
count = mb * 1024 * 1024 // (len(line) + 2)
with open(f"{work}/orig-crlf", "wb") as f:
    f.write((line + b"\r\n") * count)
with open(f"{work}/orig-lf", "wb") as f:
    f.write((line + b"\n") * count)
with open(f"{work}/orig-small", "wb") as f:
    f.write(b"old\r\n")
PY
  for form in crlf lf small; do
    cp "$work/orig-$form" "$work/new-$form"
    "$native_cli" -q old new "$work/new-$form"
    sha256sum <"$work/orig-$form" | cut -d' ' -f1 >"$work/orig-$form.sum"
    sha256sum <"$work/new-$form" | cut -d' ' -f1 >"$work/new-$form.sum"
    rm "$work/new-$form"
  done
}

# One run: start, wait delay seconds, stop it, check what is left. A stop
# is a signal (INT, TERM, HUP) sent here, or a console event (c, break,
# close) that the command sends itself (console_stop.exe after the delay).
# kill_once <label> <form> <stop> <delay> <command...>
failures=0
kill_once() {
  local label=$1 form=$2 stop=$3 delay=$4
  shift 4
  # The exit status, the stop's name and how the message names it (Wine
  # hands SIGINT over as Ctrl+C).
  local want what said
  case $stop in
    c) want=130 what="Ctrl+C" said="Ctrl\+C" ;;
    break) want=130 what="Ctrl+Break" said="Ctrl\+Break" ;;
    close) want=129 what="the console's closing" said="the console's closing" ;;
    INT) want=130 what="SIGINT" said="(SIGINT|Ctrl\+C)" ;;
    *) want=$((128 + $(kill -l "$stop"))) what="SIG$stop" said="SIG$stop" ;;
  esac
  local dir=$work/run
  rm -rf "$dir"
  mkdir "$dir"
  cp "$work/orig-$form" "$dir/big.txt"
  cp "$work/orig-small" "$dir/small.txt"
  # Job control on: a background job's SIGINT is then not ignored.
  set -m
  ( cd "$dir" && exec "$@" old new big.txt small.txt >"$work/out" 2>"$work/err" ) &
  set +m
  local pid=$!
  case $stop in
    c | break | close) ;;
    *) sleep "$delay"; kill "-$stop" "$pid" 2>/dev/null || true ;;
  esac
  local status=0
  wait "$pid" || status=$?
  local big small
  big=$(sha256sum <"$dir/big.txt" | cut -d' ' -f1)
  small=$(sha256sum <"$dir/small.txt" | cut -d' ' -f1)
  local bigState=cut smallState=cut
  [ "$big" = "$(cat "$work/orig-$form.sum")" ] && bigState=original
  [ "$big" = "$(cat "$work/new-$form.sum")" ] && bigState=new
  [ "$small" = "$(cat "$work/orig-small.sum")" ] && smallState=original
  [ "$small" = "$(cat "$work/new-small.sum")" ] && smallState=new
  local left
  left=$(cd "$dir" && ls | grep -v -x -e big.txt -e small.txt || true)
  local verdict=ok
  if [ "$bigState" = cut ] || [ "$smallState" = cut ] || [ -n "$left" ] ||
     { [ "$smallState" = new ] && [ "$bigState" != new ]; }; then
    verdict=FAILED
  fi
  # Stopped with the small file left: the summary and the message say so;
  # a stop before the first file was opened leaves both and says that.
  if [ "$smallState" = original ] &&
     ! { [ "$bigState" = original ] && grep -qE "stopped by $said before any file was opened" "$work/err"; } &&
     { ! grep -q "stopped, 1 not processed" "$work/out" || ! grep -qE "stopped by $said after" "$work/err"; }; then
    verdict=FAILED
  fi
  # Done before the stop came: exit 0 is right then. A console event's
  # sender says when it came too late, or how long the program ran on after
  # it: past its last look for a stop, it ends at once; a program that ran
  # on for long did not heed the event.
  local late=yes
  case $stop in
    c | break | close)
      if ! grep -q "ended before the event was sent" "$work/err"; then
        local ranOn
        ranOn=$(sed -n 's/.*ended \([0-9]*\) ms after the event.*/\1/p' "$work/err")
        [ -n "$ranOn" ] && [ "$ranOn" -le 300 ] || late=no
      fi ;;
  esac
  if [ "$status" -ne "$want" ] && ! { [ "$status" -eq 0 ] && [ "$smallState" = new ] && [ $late = yes ]; }; then
    verdict=FAILED
  fi
  echo "$label: $form, $what after ${delay}s: exit $status, large $bigState, small $smallState $verdict"
  if [ "$verdict" != ok ]; then
    failures=$((failures + 1))
    [ -n "$left" ] && echo "  left beside: $left"
    sed 's/^/  stderr: /' "$work/err"
  fi
}

# A delay spread over the time a whole run takes (measured once per tool).
whole_run_seconds() {  # whole_run_seconds <form> <command...>
  local dir=$work/time form=$1
  shift
  rm -rf "$dir"
  mkdir "$dir"
  cp "$work/orig-$form" "$dir/big.txt"
  local start end
  start=$(date +%s.%N)
  ( cd "$dir" && "$@" -q old new big.txt )
  end=$(date +%s.%N)
  rm -rf "$dir"
  python3 -c "print(max(0.2, $end - $start))"
}
# random_delay <seconds> [<least>]: mostly before the run's end (its time
# varies), not before least (default 0.05) seconds.
random_delay() {
  python3 -c "import random; print(round(random.uniform(${2:-0.05}, max(${2:-0.05}, 0.8 * $1)), 2))"
}

make_originals
signals=(INT TERM HUP)
# The time of a whole run of each form, measured when the form is first used.
declare -A native_time wine_time
for ((i = 0; i < runs; i++)); do
  form=crlf; ((i % 2)) && form=lf
  if [ -z "${native_time[$form]:-}" ]; then
    native_time[$form]=$(whole_run_seconds $form "$native_cli")
    echo "kill-mid-write: a ${megabytes} MB file ($form), a whole run ${native_time[$form]}s natively"
  fi
  kill_once "native $((i + 1))/$runs" "$form" "${signals[i % 3]}" \
    "$(random_delay "${native_time[$form]}")" "$native_cli"
done

if [ -f "$wine_cli" ] && command -v wine >/dev/null && [ "$wine_runs" -gt 0 ]; then
  source tests/wine-env.sh
  [ -d "$WINEPREFIX" ] || tests/wine-setup.sh
  # A stop that comes before the program has set up its handling meets the
  # system's default (the process ends, exit 0 or 0xC000013A, nothing
  # touched): every stop waits at least for a start-up of the program.
  start=$(date +%s.%N)
  wine "$wine_cli" --version >/dev/null
  startup=$(python3 -c "print(round(2 * ($(date +%s.%N) - $start) + 0.1, 2))")
  stops=(INT)
  if [ -f "$console_stop" ]; then
    stops=(INT break close)
    cli_windows=$(winepath -w "$wine_cli" 2>/dev/null)
  fi
  for ((i = 0; i < wine_runs; i++)); do
    form=crlf; ((i % 2)) && form=lf
    if [ -z "${wine_time[$form]:-}" ]; then
      wine_time[$form]=$(whole_run_seconds $form wine "$wine_cli")
      echo "kill-mid-write: ($form) a whole run ${wine_time[$form]}s under Wine, a start-up under ${startup}s"
    fi
    stop=${stops[i % ${#stops[@]}]}
    delay=$(random_delay "${wine_time[$form]}" "$startup")
    if [ "$stop" = INT ]; then
      kill_once "wine $((i + 1))/$wine_runs" "$form" INT "$delay" wine "$wine_cli"
    else
      ms=$(python3 -c "print(int($delay * 1000))")
      kill_once "wine $((i + 1))/$wine_runs" "$form" "$stop" "$delay" \
        wine "$console_stop" "$stop" "$ms" "$cli_windows"
    fi
  done
fi

echo "kill-mid-write: $failures failed"
[ "$failures" -eq 0 ]
