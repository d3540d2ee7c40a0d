#!/usr/bin/env bash
# The benchmark: solmina-cli against the floor (read each file whole, write
# it back unchanged), cp, GNU sed -i (C locale, not double-byte safe) and
# perl -pi, on deterministic Shift-JIS-like data (bench/GenerateData.cpp):
# one 200 MB file, 2000 files of 50 KB, and one 100 MB line with a match
# every 10 bytes. Every timed run works on fresh copies made (and synced to
# disk) outside the timing; the tools take turns, run after run. Prints
# medians, MB/s, peak memory, the ratios to the floor (paired: the median of
# each run's ratio) and to sed, and the replacements each tool made: the
# traps (a two-byte character whose second byte starts the word) show which
# tools corrupt characters. Then the system calls per file (strace -c) of
# solmina and the floor, and the search on its worst cases.
#
# Usage: bench/run.sh [RUNS] [MODE...]   (default 5 runs; every mode)
# Modes: native (the above), windows (solmina-cli.exe against a Win32 floor
# under Wine) and window (the window's run against solmina-cli.exe under
# Wine): see bench/windows.sh.
# Environment:
#   BENCH_BUILD  build folder (default build/bench)
#   BENCH_WORK   folder for the timed copies (default bench/out; a tmpfs such
#                as /dev/shm/solmina-bench leaves the disk out of the figures)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=5
if [[ ${1:-} =~ ^[0-9]+$ ]]; then RUNS=$1; shift; fi
MODES=" ${*:-native windows window} "
wants() { [[ $MODES == *" $1 "* ]]; }
for mode in $MODES; do
  case $mode in native | windows | window) ;; *) echo "bench: unknown mode $mode" >&2; exit 2 ;; esac
done
BUILD=${BENCH_BUILD:-build/bench}
WORK=${BENCH_WORK:-bench/out}
DATA=bench/data
SEARCH=tanuki
REPLACEMENT=kitsune
TOOLS=(floor cp solmina preview sed perl)
SETS=(big files line)

# --- what the benchmark needs ------------------------------------------------
install() {  # install <package> <why>
  echo "Installing $1 ($2)..."
  local sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$1" >/dev/null
}
[ -x /usr/bin/time ] || install time "for peak memory"
command -v strace >/dev/null || install strace "for the system calls per file"
for tool in cmake sed perl cp; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 1; }
done

echo "Building solmina-cli and the helpers in $BUILD (Release)..."
mkdir -p "$(dirname "$BUILD")"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DSOLMINA_TESTS=OFF >"$BUILD.configure.log" 2>&1 \
  || { cat "$BUILD.configure.log"; exit 1; }
cmake --build "$BUILD" -j 2 --target solmina-cli bench-floor bench-generate bench-count bench-search bench-pairs \
  >"$BUILD.build.log" 2>&1 || { tail -n 40 "$BUILD.build.log"; exit 1; }
CLI=$BUILD/cli/solmina-cli

# --- data, made again only when the generator changed -------------------------
stamp=$(sha1sum bench/GenerateData.cpp | cut -d' ' -f1)
if [ ! -f "$DATA/stamp" ] || [ "$(head -n 1 "$DATA/stamp")" != "$stamp" ]; then
  echo "Generating the data in $DATA (about 400 MB)..."
  rm -rf "$DATA"
  mkdir -p "$DATA/files"
  counts=$("$BUILD/bench/bench-generate" "$DATA")
  printf '%s\n%s\n' "$stamp" "$counts" >"$DATA/stamp"
fi
expected() {  # expected <set> words|traps
  local name=$1; [ "$1" = big ] && name=big.txt; [ "$1" = line ] && name=line.txt
  grep "^$name " "$DATA/stamp" | sed -E "s/.*$2=([0-9]+).*/\1/"
}

# --- one timed run ------------------------------------------------------------
fresh() {  # fresh <set>: new copies of the set in $WORK/<set>, an empty $WORK/<set>-cp
  rm -rf "${WORK:?}/$1" "${WORK:?}/$1-cp"
  mkdir -p "$WORK/$1" "$WORK/$1-cp"
  case $1 in
    big) cp "$DATA/big.txt" "$WORK/big/" ;;
    files) cp -r "$DATA/files/." "$WORK/files/" ;;
    line) cp "$DATA/line.txt" "$WORK/line/" ;;
  esac
  sync
}

command_of() {  # command_of <tool>: the timed command for the files of $set, in CMD
  case $1 in
    floor) CMD=("$BUILD/bench/bench-floor" "${files[@]}") ;;
    cp) CMD=(cp -- "${files[@]}" "$WORK/$set-cp/") ;;
    solmina) CMD=("$CLI" -q -- "$SEARCH" "$REPLACEMENT" "${files[@]}") ;;
    preview) CMD=("$CLI" -n -k -q -- "$SEARCH" "$REPLACEMENT" "${files[@]}") ;;
    sed) CMD=(env LC_ALL=C sed -i "s/$SEARCH/$REPLACEMENT/g" "${files[@]}") ;;
    perl) CMD=(perl -pi -e "s/$SEARCH/$REPLACEMENT/g" "${files[@]}") ;;
  esac
}

measure() {  # measure <tool>: runs it once, prints "seconds cpu-seconds peak-KB"
  local start end
  command_of "$1"
  start=$EPOCHREALTIME
  /usr/bin/time -f '%U %S %M' -o "$WORK/.usage" "${CMD[@]}" >/dev/null 2>"$WORK/.err" \
    || { cat "$WORK/.err" >&2; return 1; }
  end=$EPOCHREALTIME
  tail -n 1 "$WORK/.usage" | awk -v s="$start" -v e="$end" '{ printf "%.3f %.2f %d\n", e - s, $1 + $2, $3 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# --- the sets -----------------------------------------------------------------
mkdir -p "$WORK"
report=$WORK/results.txt
: >"$report"
say() { printf '%s\n' "$*" | tee -a "$report"; }
# Without the native mode: the Windows modes alone (bench/windows.sh).
if ! wants native; then source bench/windows.sh; exit 0; fi

say "solmina benchmark: $RUNS runs per tool, medians; copies timed in $WORK"
say "machine: $(nproc) cores, $(uname -r), $(date -u +%Y-%m-%d)"
declare -A SECONDS_OF CPU_OF RATIO_OF CPU_RATIO_OF PEAK_OF COUNT_OF CALLS_OF CALLS_BY
for set in "${SETS[@]}"; do
  fresh "$set"
  files=("$WORK/$set"/*.txt)
  bytes=$(cat "${files[@]}" | wc -c)
  largest=$(wc -c "${files[@]}" | sort -n | tail -n 2 | head -n 1 | awk '{ print $1 }')
  [ "${#files[@]}" -eq 1 ] && largest=$bytes
  declare -A times=() cpus=() peaks=() ratios=() cpuRatios=()
  for run in $(seq "$RUNS"); do
    for tool in "${TOOLS[@]}"; do
      fresh "$set"
      result=$(measure "$tool")
      read -r seconds cpu peak <<<"$result"
      times[$tool]+="$seconds "
      cpus[$tool]+="$cpu "
      # Paired with the floor of the same run (it goes first): a busy moment
      # of the machine weighs on both sides of a ratio.
      [ "$tool" = floor ] && { floorSeconds=$seconds; floorCpu=$cpu; }
      ratios[$tool]+="$(awk -v a="$seconds" -v b="$floorSeconds" 'BEGIN { printf "%.4f", a / b }') "
      cpuRatios[$tool]+="$(awk -v a="$cpu" -v b="$floorCpu" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 0) }') "
      [ "${peaks[$tool]:-0}" -lt "$peak" ] && peaks[$tool]=$peak
      if [ "$run" -eq 1 ] && [ "$tool" != floor ] && [ "$tool" != cp ] && [ "$tool" != preview ]; then
        COUNT_OF[$set.$tool]=$("$BUILD/bench/bench-count" "$REPLACEMENT" "${files[@]}")
      fi
    done
    printf '.' >&2
  done
  printf '\n' >&2
  for tool in "${TOOLS[@]}"; do
    SECONDS_OF[$set.$tool]=$(tr ' ' '\n' <<<"${times[$tool]}" | grep . | median)
    CPU_OF[$set.$tool]=$(tr ' ' '\n' <<<"${cpus[$tool]}" | grep . | median)
    RATIO_OF[$set.$tool]=$(tr ' ' '\n' <<<"${ratios[$tool]}" | grep . | median)
    CPU_RATIO_OF[$set.$tool]=$(tr ' ' '\n' <<<"${cpuRatios[$tool]}" | grep . | median)
    PEAK_OF[$set.$tool]=${peaks[$tool]}
  done

  say ""
  say "== $set: ${#files[@]} file(s), $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }') MB;" \
      "the word $(expected "$set" words) times, traps $(expected "$set" traps)"
  say "$(printf '%-8s %8s %7s %7s %8s %7s %7s %7s %13s' tool 'median s' 'MB/s' 'cpu s' 'peak MB' \
      /floor 'cpu/fl' 'sed/x' replacements)"
  sed=${SECONDS_OF[$set.sed]}
  for tool in "${TOOLS[@]}"; do
    say "$(awk -v t="$tool" -v s="${SECONDS_OF[$set.$tool]}" -v u="${CPU_OF[$set.$tool]}" -v b="$bytes" \
        -v p="${PEAK_OF[$set.$tool]}" -v r="${RATIO_OF[$set.$tool]}" -v ru="${CPU_RATIO_OF[$set.$tool]}" \
        -v d="$sed" -v c="${COUNT_OF[$set.$tool]:--}" 'BEGIN {
        printf "%-8s %8.3f %7.0f %7.2f %8.1f %7.2f %7.2f %7.2f %13s", t, s, b / 1048576 / s, u, p / 1024,
               r, ru, d / s, c }')"
  done
  say "(cpu s: user + system; /floor, cpu/fl: median of each run's ratio; peak MB: largest resident size; the largest file is" \
      "$(awk -v b="$largest" 'BEGIN { printf "%.2f", b / 1048576 }') MB)"
  SECONDS_OF[$set.largest]=$largest
  if [ "$set" = files ]; then
    # System calls per file, counted by strace over the whole set.
    for tool in floor solmina; do
      fresh "$set"
      command_of "$tool"
      strace -f -c -o "$WORK/.strace" "${CMD[@]}" >/dev/null 2>&1
      # Columns: % time, seconds, usecs/call, calls, [errors,] name. The
      # calls made once per run (loading the program) fall below 0.5.
      CALLS_OF[$tool]=$(awk -v n="${#files[@]}" '$NF == "total" { printf "%.2f", $4 / n }' "$WORK/.strace")
      CALLS_BY[$tool]=$(awk -v n="${#files[@]}" '$1 ~ /^[0-9.]+$/ && $NF != "total" && $4 / n >= 0.5 {
        printf "%s%s %.2f", sep, $NF, $4 / n; sep = ", " }' "$WORK/.strace")
    done
  fi
  rm -rf "${WORK:?}/$set" "${WORK:?}/$set-cp"
done

# --- against the target -------------------------------------------------------
verdict() { awk -v v="$1" -v l="$2" -v op="$3" 'BEGIN { ok = (op == "<=") ? v <= l : v >= l; print ok ? "met" : "NOT met" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
files_preview=$(ratio "${SECONDS_OF[files.preview]}" "${SECONDS_OF[files.solmina]}")
# Peak memory counts what the files need: the resident size of the tool on an
# empty file (its code and libraries) is taken off.
: >"$WORK/empty.txt"
baseline=$(/usr/bin/time -f '%M' "$CLI" -q a b "$WORK/empty.txt" 2>&1 >/dev/null | tail -n 1)
rm -f "$WORK/empty.txt"
memory=$(ratio "$(((PEAK_OF[big.solmina] - baseline) * 1024))" "${SECONDS_OF[big.largest]}")
row() {  # row <what> <measured> [<limit> <op>]
  local measured; measured=$(awk -v v="$2" 'BEGIN { printf "%.2f", v }')
  if [ $# -gt 2 ]; then
    say "$(printf '%-44s %8s   %s' "$1" "$measured" "$(verdict "$2" "$3" "$4")")"
  else
    say "$(printf '%-44s %8s' "$1" "$measured")"
  fi
}
counted() {  # counted <set>: met when solmina's replacements equal the word count
  [ "${COUNT_OF[$1.solmina]}" = "$(expected "$1" words)" ] && echo met || echo "NOT met"
}
say ""
say "Target (time: paired medians)                 measured   verdict"
row '200 MB file: time / floor <= 1.3' "${RATIO_OF[big.solmina]}" 1.3 '<='
row '2000 files of 50 KB: time / floor <= 1.2' "${RATIO_OF[files.solmina]}" 1.2 '<='
row '100 MB line, 10^7 matches: time / floor <= 3' "${RATIO_OF[line.solmina]}" 3 '<='
row 'peak memory / largest file <= 1.1' "$memory" 1.1 '<='
row '2000 files: preview / run <= 1' "$files_preview" 1 '<='
say "  (peak $((PEAK_OF[big.solmina] / 1024)) MB less $((baseline / 1024)) MB for the tool itself)"
for set in "${SETS[@]}"; do
  say "$(printf '%-44s %8s   %s' "$set: replacements = the word count" "${COUNT_OF[$set.solmina]}" "$(counted "$set")")"
done
row '  the same in cpu time: 200 MB / floor' "${CPU_RATIO_OF[big.solmina]}"
row '                        2000 files / floor' "${CPU_RATIO_OF[files.solmina]}"
row '                        line / floor' "${CPU_RATIO_OF[line.solmina]}"
row '  sed time / 200 MB time' "$(ratio "${SECONDS_OF[big.sed]}" "${SECONDS_OF[big.solmina]}")"
say "sed and perl also replace inside the traps: more than the word count."
say ""
say "System calls per file (strace -c over the 2000 files)"
say "$(printf '  %-8s %6s  %s' floor "${CALLS_OF[floor]}" "${CALLS_BY[floor]}")"
say "$(printf '  %-8s %6s  %s' solmina "${CALLS_OF[solmina]}" "${CALLS_BY[solmina]}")"
say ""
source bench/pairs.sh
say "Replacement lists (paired medians)"
pairs_rows "solmina-cli" "$PWD/$CLI"
pairs_memory_row
say ""
"$BUILD/bench/bench-search" | tee -a "$report"
echo "Results also in $report"
if wants windows || wants window; then source bench/windows.sh; fi
