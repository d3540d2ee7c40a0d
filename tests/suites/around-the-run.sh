#!/usr/bin/env bash
# What happens around a run never costs a byte:
# - a file-size limit (ulimit -f) smaller than a file's new bytes: the
#   write fails, the original bytes are put back, the tool says so and
#   exits 1 (it is not killed by SIGXFSZ with the file cut at the limit);
# - another program moving a newer version over a file while the tool
#   rewrites it (as editors save): the file afterwards holds the newer
#   version, untouched or rewritten from its own text, never the text the
#   tool made from the version it read before. The move comes at a random
#   moment of each run, natively and under Wine (when the win64
#   solmina-cli.exe is built); SOLMINA_MOVE_RUNS runs each (default 12).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
native_cli=$ROOT/build/native/cli/solmina-cli
wine_cli=$ROOT/build/win64/cli/solmina-cli.exe
runs=${SOLMINA_MOVE_RUNS:-12}
[ -x "$native_cli" ] || { echo "around-the-run: $native_cli is not built"; exit 1; }
work=$(mktemp -d /tmp/solmina-around-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "around-the-run: FAIL: $*"; failures=$((failures + 1)); }

# --- The file-size limit. 810,000 bytes whose new bytes pass 1,024,000.
python3 - "$work/f.txt" <<'PY'
import sys
line = "旧社名の件、ご確認ください。\r\n".encode("cp932")
data = (line * (810000 // len(line) + 1))[:810000]
open(sys.argv[1], "wb").write(data)
PY
cp "$work/f.txt" "$work/f.orig"
status=0
( ulimit -f 1000; exec env LC_ALL=C.UTF-8 "$native_cli" 旧社名 新しい会社の名前です "$work/f.txt" ) \
  >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "ulimit -f: exit $status, not 1 ($(cat "$work/err"))"
cmp -s "$work/f.txt" "$work/f.orig" || fail "ulimit -f: the file is not its original bytes ($(stat -c %s "$work/f.txt") bytes)"
grep -q "writing failed: File too large; its original bytes were put back" "$work/err" \
  || fail "ulimit -f: no message saying so: $(cat "$work/err")"
[ -z "$(ls "$work" | grep -v -e '^f\.txt$' -e '^f\.orig$' -e '^out$' -e '^err$')" ] \
  || fail "ulimit -f: left beside the file: $(ls "$work")"
[ "$failures" -eq 0 ] && echo "around-the-run: ulimit -f: exit $status, the file whole"

# --- A newer version moved over the file mid-run.
# 40 MB of "old" lines; the newer version starts with a line of its own.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
line = b"old line of the file read first, 0123456789\r\n"
body = line * (40 * 1024 * 1024 // len(line))
open(f"{work}/read.orig", "wb").write(b"READ\r\n" + body)
open(f"{work}/newer.orig", "wb").write(b"NEWER\r\n" + body[:len(body) // 2])
PY
# move_race <label> <command...>: each run starts the tool over big.txt,
# moves the newer version over it after a random delay, and checks what
# is left by its first line.
move_race() {
  local label=$1
  shift
  local seen_refused=0 seen_rewritten_newer=0 seen_untouched=0 i
  # The moves fall anywhere in a run's time, measured on one run first.
  cp "$work/read.orig" "$work/timed.txt"
  local started ended span
  started=$(date +%s.%N)
  "$@" "$work/timed.txt" >/dev/null 2>&1 || true
  ended=$(date +%s.%N)
  span=$(python3 -c "print($ended - $started)")
  rm -f "$work/timed.txt"
  for ((i = 0; i < runs; i++)); do
    local dir=$work/race
    rm -rf "$dir"
    mkdir "$dir"
    cp "$work/read.orig" "$dir/big.txt"
    cp "$work/newer.orig" "$dir/newer.txt"
    local delay
    delay=$(python3 -c "import random; print(random.uniform(0.0, $span))")
    "$@" "$dir/big.txt" >"$dir.out" 2>"$dir.err" &
    local pid=$!
    sleep "$delay"
    mv "$dir/newer.txt" "$dir/big.txt"
    local status=0
    wait "$pid" || status=$?
    local first
    first=$(head -c 5 "$dir/big.txt")
    case $first in
      NEWER)
        if grep -q "old line" "$dir/big.txt"; then
          cmp -s "$dir/big.txt" "$work/newer.orig" || fail "$label: the newer version was changed but not rewritten whole"
          if [ "$status" -eq 1 ] && grep -q "changed since it was read; left as it was" "$dir.err"; then
            seen_refused=$((seen_refused + 1))
          elif [ "$status" -eq 0 ]; then
            seen_untouched=$((seen_untouched + 1))  # moved after the rewrite ended
          else
            fail "$label: exit $status: $(cat "$dir.err")"
          fi
        else
          seen_rewritten_newer=$((seen_rewritten_newer + 1))  # read after the move
        fi
        ;;
      *) fail "$label: run $i (move after ${delay}s): the file holds the old version's text (first line $first), exit $status" ;;
    esac
  done
  echo "around-the-run: $label: $runs runs: $seen_refused refused, $seen_untouched moved after the rewrite, $seen_rewritten_newer read after the move"
}
move_race native env LC_ALL=C.UTF-8 "$native_cli" -q old new
if [ -f "$wine_cli" ]; then
  source tests/wine-env.sh
  wine_move() { wine "$wine_cli" -q old new "$(winepath -w "$1" 2>/dev/null)" </dev/null; }
  move_race wine wine_move
fi
[ "$failures" -eq 0 ] || { echo "around-the-run: $failures failures"; exit 1; }
echo "around-the-run: passed"
