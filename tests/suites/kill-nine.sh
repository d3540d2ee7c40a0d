#!/usr/bin/env bash
# A run ended where it can notice nothing (kill -9 natively; TerminateProcess
# of solmina-cli.exe under Wine, as Task Manager's End Task or a crash ends
# it) leaves every file whole once the tool has started again: its original
# bytes or its whole new text, byte for byte, and no journal left behind.
# Each run is ended at a random moment of its work over one of: a large
# file of CR LF lines that grows (written over its own bytes in the order
# that keeps what is still needed), the same file with LF lines (its new
# bytes come from its text: the journal holds a copy), and 5000 files of
# about 4 KB. The next start (solmina-cli --version) brings back the file
# in hand and says so on standard error.
# Under Wine the window (solmina.exe) too, on the display in DISPLAY: its
# fields filled and its ソルミナ button clicked from outside, then
# TerminateProcess; the next start of the window brings the file back.
# Knobs: SOLMINA_KILL9_RUNS (native runs, default 6; 50 or more for the long
# check), SOLMINA_KILL9_WINE_RUNS (default 3; 50 or more for the long
# check), SOLMINA_KILL9_WINDOW_RUNS (default 2; 50 or more for the long check), SOLMINA_KILL9_MB (the large file's size, default 200), SOLMINA_KILL9_CLI
# (the native tool, default this build's).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
runs=${SOLMINA_KILL9_RUNS:-6}
wine_runs=${SOLMINA_KILL9_WINE_RUNS:-3}
megabytes=${SOLMINA_KILL9_MB:-200}
native_cli=${SOLMINA_KILL9_CLI:-$ROOT/build/native/cli/solmina-cli}  # another build: to see it fail
wine_cli=$ROOT/build/win64/cli/solmina-cli.exe
wine_window=$ROOT/build/win64/app/solmina.exe
window_runs=${SOLMINA_KILL9_WINDOW_RUNS:-2}
terminate_after=$ROOT/build/win64/tests/cli/terminate_after.exe
[ -x "$native_cli" ] || { echo "kill-nine: $native_cli is not built"; exit 1; }

work=$(mktemp -d /tmp/solmina-kill9-XXXXXX)
trap 'rm -rf "$work"' EXIT
# The journals of the native runs: a folder of this suite's own.
export XDG_STATE_HOME=$work/state
journals=$XDG_STATE_HOME/solmina/journal

# The originals, and the sums of what a whole run makes of each file.
python3 - "$work" "$megabytes" <<'PY'
import os, sys
work, mb = sys.argv[1], int(sys.argv[2])
line = "終わりの old 行、そして次の行へ 0123456789".encode("cp932")
count = mb * 1024 * 1024 // (len(line) + 2)
for form, end in (("crlf", b"\r\n"), ("lf", b"\n")):
    os.makedirs(f"{work}/orig-{form}")
    with open(f"{work}/orig-{form}/big.txt", "wb") as f:
        f.write((line + end) * count)
os.makedirs(f"{work}/orig-small")
for i in range(5000):
    with open(f"{work}/orig-small/{i:04d}", "wb") as f:
        f.write((b"plain words of a small file\r\n" * (i % 7 + 1) + line + b"\r\n") * 20)
PY
names() {  # names <form>: the files of a set, as the tool is given them
  (cd "$work/orig-$1" && ls)
}
sums() {  # sums <folder>: name and sha256 of each file, sorted
  (cd "$1" && sha256sum -- * | sort -k2)
}
for form in crlf lf small; do
  rm -rf "$work/new"
  cp -r "$work/orig-$form" "$work/new"
  (cd "$work/new" && "$native_cli" -q old older $(names $form))
  sums "$work/orig-$form" >"$work/orig-$form.sums"
  sums "$work/new" >"$work/new-$form.sums"
done
rm -rf "$work/new"

failures=0
# check <label> <form> <start again...>: after the run was ended, starts the
# tool again and looks at every file.
check() {
  local label=$1 form=$2
  shift 2
  # A journal left by the run ended: the start has a file to look at.
  local held=no
  [ -n "$(ls "${JOURNALS:-$journals}" 2>/dev/null)" ] && held=yes
  local status=0
  (cd "$work/run" && "$@" >"$work/again.out" 2>"$work/again.err") || status=$?
  local verdict
  verdict=$(python3 - "$work/run" "$work/orig-$form.sums" "$work/new-$form.sums" <<'PY'
import hashlib, os, sys
run, orig, new = sys.argv[1:4]
def load(path):
    return {l.split()[1]: l.split()[0] for l in open(path)}
o, n = load(orig), load(new)
counts = {"original": 0, "new": 0, "cut": 0}
cut = []
for name in o:
    h = hashlib.sha256(open(os.path.join(run, name), "rb").read()).hexdigest()
    state = "original" if h == o[name] else "new" if h == n[name] else "cut"
    counts[state] += 1
    if state == "cut": cut.append(name)
left = sorted(set(os.listdir(run)) - set(o))
print(f"{counts['original']} original, {counts['new']} new, {counts['cut']} cut"
      + (f" ({' '.join(cut[:5])})" if cut else "") + (f"; left beside: {' '.join(left[:5])}" if left else ""))
sys.exit(1 if cut or left else 0)
PY
  ) || { failures=$((failures + 1)); verdict="$verdict FAILED"; }
  local journal_left
  journal_left=$(ls "${JOURNALS:-$journals}" 2>/dev/null || true)
  if [ -n "$journal_left" ] || [ "$status" -ne 0 ]; then
    failures=$((failures + 1))
    verdict="$verdict; journals left: $journal_left; exit $status FAILED"
  fi
  local said
  said=$(grep -c "was stopped while rewriting it" "$work/again.err" || true)
  echo "$label: $verdict; a journal left: $held; the next start told of $said file(s)"
  case $verdict in *FAILED*) sed 's/^/  stderr: /' "$work/again.err" | head -5 ;; esac
}

# A delay spread over the time a whole run takes, mostly after the time a
# dry run takes (the reading and the search), where the writes are: both
# measured once per form.
declare -A whole dry
measure() {  # measure <form> <option> <tool...>: seconds of a run
  rm -rf "$work/run"
  cp -r "$work/orig-$1" "$work/run"
  local form=$1 option=$2 start
  shift 2
  start=$(date +%s.%N)
  (cd "$work/run" && "$@" -q $option old older $(names $form) >/dev/null 2>&1)
  python3 -c "print(max(0.05, $(date +%s.%N) - $start))"
}
random_delay() {  # random_delay <whole> <dry> [<least>]: a fifth anywhere, the rest after the dry run's time
  python3 -c "import random; least = ${3:-0.02}; w, d = max(least, $1), max(least, 0.9 * $2)
print(round(random.uniform(least, w) if random.random() < 0.2 else random.uniform(min(d, w), w), 3))"
}
forms=(crlf lf small)

for ((i = 0; i < runs; i++)); do
  form=${forms[i % 3]}
  [ -n "${whole[native-$form]:-}" ] || whole[native-$form]=$(measure $form "" "$native_cli")
  [ -n "${dry[native-$form]:-}" ] || dry[native-$form]=$(measure $form -n "$native_cli")
  delay=$(random_delay "${whole[native-$form]}" "${dry[native-$form]}")
  rm -rf "$work/run"
  cp -r "$work/orig-$form" "$work/run"
  (cd "$work/run" && exec "$native_cli" -q old older $(names $form) >/dev/null 2>&1) &
  pid=$!
  if [ $form = small ]; then
    sleep "$delay"
  else
    # The large file's writes: from its first change on, a random moment of
    # the time they take.
    delay=$(python3 - "$work/run/big.txt" "$pid" "${whole[native-$form]}" "${dry[native-$form]}" <<'PY'
import os, random, sys, time
path, pid, whole, dry = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
first = os.stat(path).st_mtime_ns
start = time.time()
while os.stat(path).st_mtime_ns == first and time.time() - start < 2 * whole + 1:
    if not os.path.exists(f"/proc/{pid}"): break
    time.sleep(0.0005)
wait = random.uniform(0, max(0.05, whole - dry, 0.3 * whole))
time.sleep(wait)
print(f"{time.time() - start:.3f}")
PY
    ) || true
  fi
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check "native $((i + 1))/$runs: $form, kill -9 after ${delay}s of ${whole[native-$form]}s" $form "$native_cli" --version
done

if [ -f "$wine_cli" ] && [ -f "$terminate_after" ] && command -v wine >/dev/null && [ $((wine_runs + window_runs)) -gt 0 ]; then
  source tests/wine-env.sh
  [ -d "$WINEPREFIX" ] || tests/wine-setup.sh
  local_app=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
  JOURNALS="$(winepath -u "$local_app" 2>/dev/null)/Solmina/journal"
  for ((i = 0; i < wine_runs; i++)); do
    form=${forms[i % 3]}
    [ -n "${whole[wine-$form]:-}" ] || whole[wine-$form]=$(measure $form "" wine "$wine_cli")
    [ -n "${dry[wine-$form]:-}" ] || dry[wine-$form]=$(measure $form -n wine "$wine_cli")
    delay=$(random_delay "${whole[wine-$form]}" "${dry[wine-$form]}" 0.3)
    ms=$(python3 -c "print(int($delay * 1000))")
    rm -rf "$work/run"
    cp -r "$work/orig-$form" "$work/run"
    (cd "$work/run" && wine "$terminate_after" "$ms" "$(winepath -w "$wine_cli")" -q old older $(names $form) \
      >/dev/null 2>&1) || true
    check "wine $((i + 1))/$wine_runs: $form, TerminateProcess after ${delay}s of ${whole[wine-$form]}s" $form \
      wine "$wine_cli" --version
  done
  if [ -f "$wine_window" ] && [ -n "${DISPLAY:-}" ] && [ "$window_runs" -gt 0 ]; then
    window_windows=$(winepath -w "$wine_window" 2>/dev/null)
    for ((i = 0; i < window_runs; i++)); do
      form=crlf; ((i % 2)) && form=small
      [ -n "${whole[wine-$form]:-}" ] || whole[wine-$form]=$(measure $form "" wine "$wine_cli")
      rm -rf "$work/run"
      cp -r "$work/orig-$form" "$work/run"
      if [ $form = small ]; then
        # From the click: the window's run takes about the command line's time.
        delay=$(python3 -c "import random; print(round(random.uniform(0.05, ${whole[wine-$form]}), 3))")
        how=(--window)
        after="the click"
      else
        # From the large file's first change: a moment of its writes.
        delay=$(python3 -c "import random; print(round(random.uniform(0, 0.2 * ${whole[wine-$form]}), 3))")
        how=(--window-from-change "$(winepath -w "$work/run/big.txt")")
        after="its first write"
      fi
      ms=$(python3 -c "print(int($delay * 1000))")
      (cd "$work/run" && wine "$terminate_after" "${how[@]}" old older "$ms" "$window_windows" $(names $form) \
        >/dev/null 2>"$work/window.err") || { [ $? -eq 125 ] && cat "$work/window.err"; }
      check "window $((i + 1))/$window_runs: $form, TerminateProcess ${delay}s after $after" $form \
        wine "$terminate_after" --when-idle "$window_windows"
    done
  fi
fi

echo "kill-nine: $failures failed"
[ "$failures" -eq 0 ]
