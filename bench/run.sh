#!/usr/bin/env bash
# The benchmark: solmina-cli against the floor (read each file whole, write
# it back unchanged over its own blocks, set its length), cp, GNU sed -i (C
# locale, not double-byte safe) and perl -pi, on deterministic
# Shift-JIS-like data (bench/GenerateData.cpp): one 200 MB file, the same
# text with LF line ends, 2000 files of 50 KB, 5000 files of 4 KB, and one 100 MB line with a match every 10
# bytes; and the 200 MB file as UTF-8 (floor and solmina only). Every timed run works on fresh copies made (and synced to disk)
# outside the timing; the tools take turns, run after run. Prints medians,
# MB/s, peak memory, the ratios to the floor (paired: the median of each
# run's ratio) and to sed, and the replacements each tool made: the traps (a
# two-byte character whose second byte starts the word) show which tools
# corrupt characters. Then the system calls per file (strace -c) of solmina
# and the floor, and the search on its worst cases.
#
# Usage: bench/run.sh [RUNS] [MODE...]   (default 5 runs; every mode)
# Modes: native (the above, on a tmpfs), disk (the 5000 files and the 200 MB
# file on this machine's own disk: the floor, the truncating floor, solmina
# and sed), tree (100,000 files of 1 KB in 1,000 folders: the walk against
# find, solmina-cli -r against the floor; bench/tree.sh), pairs (the rows of
# the replacement lists alone, natively: bench/pairs.sh, and of the searches
# of many forms: bench/forms.sh; also part of native), windows (solmina-cli.exe against a Win32 floor under Wine),
# window (the window's run against solmina-cli.exe under Wine) and
# window-tree (the window's adding of the tree's 100,000 files against the
# command line's walk of it, under Wine): see bench/windows.sh. diff
# (--diff over one line of 1, 2, 4 and 100 MB, and a SIGINT into it;
# bench/diff.sh) natively, windows-diff the same under Wine.
# Environment:
#   BENCH_BUILD      build folder (default build/bench)
#   BENCH_WORK       folder for the timed copies of the native and Windows
#                    modes (default /dev/shm/solmina-bench, a tmpfs, which
#                    leaves the disk out of the figures; bench/out when there
#                    is no /dev/shm)
#   BENCH_DISK_WORK  folder for the disk mode's copies (default
#                    BENCH_BUILD/disk: under the build tree, on the disk)
#   BENCH_WITHOUT_JOURNAL  a solmina-cli built from before the journal, timed
#                    beside it (native: the 200 MB, LF, 5000-file and UTF-8
#                    sets; disk: both) with the rows of what the journal costs
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=5
if [[ ${1:-} =~ ^[0-9]+$ ]]; then RUNS=$1; shift; fi
MODES=" ${*:-native disk tree diff windows window window-tree windows-diff} "
wants() { [[ $MODES == *" $1 "* ]]; }
for mode in $MODES; do
  case $mode in native | disk | tree | pairs | diff | windows | window | window-tree | windows-diff) ;; *) echo "bench: unknown mode $mode" >&2; exit 2 ;; esac
done
BUILD=${BENCH_BUILD:-build/bench}
WORK=${BENCH_WORK:-}
if [ -z "$WORK" ]; then
  WORK=bench/out
  [ -d /dev/shm ] && [ -w /dev/shm ] && WORK=/dev/shm/solmina-bench
fi
DISK_WORK=${BENCH_DISK_WORK:-$BUILD/disk}
DATA=bench/data
SEARCH=tanuki
REPLACEMENT=kitsune
TOOLS=(floor cp solmina preview sed perl)
SETS=(big lf files small line)
# BENCH_WITHOUT_JOURNAL=<solmina-cli>: a build from before the journal (the
# commit before it), timed beside solmina as "nojrnl" on the sets the
# journal's target names, so that each row shows what the journal costs.
WITHOUT_JOURNAL=${BENCH_WITHOUT_JOURNAL:-}
JOURNAL_SETS=" big lf small utf8 "
[ -n "$WITHOUT_JOURNAL" ] && [ ! -x "$WITHOUT_JOURNAL" ] && { echo "bench: $WITHOUT_JOURNAL is no program" >&2; exit 2; }
# The 200 MB file as UTF-8 (big-utf8.txt: its characters of code page 932
# in UTF-8, iconv -c), timed against the floor only: the UTF-8 search.
UTF8_TOOLS=(floor solmina)
# On the disk: the floor, the floor that cuts each file to length 0 first
# (what in-place tools did before), solmina and sed.
DISK_TOOLS=(floor trunc solmina durable sed)
DISK_SETS=(small big)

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
cmake --build "$BUILD" -j 2 --target solmina-cli bench-floor bench-generate bench-count bench-search bench-pairs bench-forms bench-tree \
  >"$BUILD.build.log" 2>&1 || { tail -n 40 "$BUILD.build.log"; exit 1; }
CLI=$BUILD/cli/solmina-cli

# --- data, made again only when the generator changed -------------------------
stamp=$(sha1sum bench/GenerateData.cpp | cut -d' ' -f1)
if { wants native || wants disk || wants pairs || wants windows || wants window; } && { [ ! -f "$DATA/stamp" ] || [ "$(head -n 1 "$DATA/stamp")" != "$stamp" ]; }; then
  echo "Generating the data in $DATA (about 400 MB)..."
  rm -rf "$DATA"
  mkdir -p "$DATA/files" "$DATA/small"
  counts=$("$BUILD/bench/bench-generate" "$DATA")
  printf '%s\n%s\n' "$stamp" "$counts" >"$DATA/stamp"
fi
# The UTF-8 copy of the 200 MB file, made again with the data. iconv -c
# leaves out the generator's two-byte codes that code page 932 lacks, and
# with some of them the byte after (a few thousand words' first letter), so
# the word is counted again in the copy (big-utf8.count): in UTF-8 every
# occurrence is one to replace. The traps are gone: the two-byte character
# before "anuki" is フ in UTF-8, no 't' byte.
if { wants native || wants windows; } && { [ ! -s "$DATA/big-utf8.count" ] || [ "$DATA/big-utf8.count" -ot "$DATA/stamp" ]; }; then
  echo "Making the 200 MB file as UTF-8 in $DATA/big-utf8.txt..."
  iconv -c -f CP932 -t UTF-8 "$DATA/big.txt" >"$DATA/big-utf8.txt" || [ -s "$DATA/big-utf8.txt" ]
  "$BUILD/bench/bench-count" "$SEARCH" "$DATA/big-utf8.txt" >"$DATA/big-utf8.count"
fi
expected() {  # expected <set> words|traps
  [ "$1" = utf8 ] && { [ "$2" = traps ] && echo 0 || cat "$DATA/big-utf8.count"; return; }
  local name=$1; [ "$1" = big ] && name=big.txt; [ "$1" = lf ] && name=big.txt
  [ "$1" = line ] && name=line.txt
  grep "^$name " "$DATA/stamp" | sed -E "s/.*$2=([0-9]+).*/\1/"
}

# --- one timed run ------------------------------------------------------------
fresh() {  # fresh <set>: new copies of the set in $WORK/<set>, an empty $WORK/<set>-cp
  rm -rf "${WORK:?}/$1" "${WORK:?}/$1-cp"
  mkdir -p "$WORK/$1" "$WORK/$1-cp"
  case $1 in
    big) cp "$DATA/big.txt" "$WORK/big/" ;;
    lf) tr -d '\r' <"$DATA/big.txt" >"$WORK/lf/big-lf.txt" ;;  # the same text, LF line ends
    files) cp -r "$DATA/files/." "$WORK/files/" ;;
    small) cp -r "$DATA/small/." "$WORK/small/" ;;
    line) cp "$DATA/line.txt" "$WORK/line/" ;;
    utf8) cp "$DATA/big-utf8.txt" "$WORK/utf8/" ;;
  esac
  sync
}

command_of() {  # command_of <tool>: the timed command for the files of $set, in CMD
  case $1 in
    floor) CMD=("$BUILD/bench/bench-floor" "${files[@]}") ;;
    trunc) CMD=("$BUILD/bench/bench-floor" --truncate "${files[@]}") ;;
    cp) CMD=(cp -- "${files[@]}" "$WORK/$set-cp/") ;;
    solmina) CMD=("$CLI" -q -- "$SEARCH" "$REPLACEMENT" "${files[@]}") ;;
    durable) CMD=("$CLI" -q --durable -- "$SEARCH" "$REPLACEMENT" "${files[@]}") ;;
    nojrnl) CMD=("$WITHOUT_JOURNAL" -q -- "$SEARCH" "$REPLACEMENT" "${files[@]}") ;;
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
# time_set <key> <set> <tool...>: times the tools on fresh copies of the set
# in $WORK, turn by turn, $RUNS runs; prints its table and keeps the figures
# under <key>.<tool>. The first tool is the floor the others are paired with.
time_set() {
  local key=$1 set=$2 tool run result seconds cpu peak floorSeconds floorCpu bytes largest sed
  shift 2
  local -a tools=("$@")
  local -A times=() cpus=() peaks=() ratios=() cpuRatios=()
  fresh "$set"
  files=("$WORK/$set"/*)
  bytes=$(cat "${files[@]}" | wc -c)
  largest=$(wc -c "${files[@]}" | sort -n | tail -n 2 | head -n 1 | awk '{ print $1 }')
  [ "${#files[@]}" -eq 1 ] && largest=$bytes
  for run in $(seq "$RUNS"); do
    for tool in "${tools[@]}"; do
      fresh "$set"
      result=$(measure "$tool")
      read -r seconds cpu peak <<<"$result"
      times[$tool]+="$seconds "
      cpus[$tool]+="$cpu "
      # Paired with the floor of the same run (it goes first): a busy moment
      # of the machine weighs on both sides of a ratio.
      [ "$tool" = "${tools[0]}" ] && { floorSeconds=$seconds; floorCpu=$cpu; }
      ratios[$tool]+="$(awk -v a="$seconds" -v b="$floorSeconds" 'BEGIN { printf "%.4f", a / b }') "
      cpuRatios[$tool]+="$(awk -v a="$cpu" -v b="$floorCpu" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 0) }') "
      [ "${peaks[$tool]:-0}" -lt "$peak" ] && peaks[$tool]=$peak
      if [ "$run" -eq 1 ] && [[ " solmina sed perl " == *" $tool "* ]]; then
        COUNT_OF[$key.$tool]=$("$BUILD/bench/bench-count" "$REPLACEMENT" "${files[@]}")
      fi
    done
    printf '.' >&2
  done
  printf '\n' >&2
  for tool in "${tools[@]}"; do
    SECONDS_OF[$key.$tool]=$(tr ' ' '\n' <<<"${times[$tool]}" | grep . | median)
    CPU_OF[$key.$tool]=$(tr ' ' '\n' <<<"${cpus[$tool]}" | grep . | median)
    RATIO_OF[$key.$tool]=$(tr ' ' '\n' <<<"${ratios[$tool]}" | grep . | median)
    CPU_RATIO_OF[$key.$tool]=$(tr ' ' '\n' <<<"${cpuRatios[$tool]}" | grep . | median)
    PEAK_OF[$key.$tool]=${peaks[$tool]}
  done

  say ""
  say "== $key: ${#files[@]} file(s), $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }') MB;" \
      "the word $(expected "$set" words) times, traps $(expected "$set" traps)"
  say "$(printf '%-8s %8s %7s %7s %8s %7s %7s %7s %13s' tool 'median s' 'MB/s' 'cpu s' 'peak MB' \
      /floor 'cpu/fl' 'sed/x' replacements)"
  sed=${SECONDS_OF[$key.sed]:-}  # none where sed is not timed (the UTF-8 file)
  for tool in "${tools[@]}"; do
    say "$(awk -v t="$tool" -v s="${SECONDS_OF[$key.$tool]}" -v u="${CPU_OF[$key.$tool]}" -v b="$bytes" \
        -v p="${PEAK_OF[$key.$tool]}" -v r="${RATIO_OF[$key.$tool]}" -v ru="${CPU_RATIO_OF[$key.$tool]}" \
        -v d="$sed" -v c="${COUNT_OF[$key.$tool]:--}" 'BEGIN {
        printf "%-8s %8.3f %7.0f %7.2f %8.1f %7.2f %7.2f %7s %13s", t, s, b / 1048576 / s, u, p / 1024,
               r, ru, (d == "" ? "-" : sprintf("%.2f", d / s)), c }')"
  done
  say "(cpu s: user + system; /floor, cpu/fl: median of each run's ratio; peak MB: largest resident size; the largest file is" \
      "$(awk -v b="$largest" 'BEGIN { if (b < 1048576) printf "%.1f KB", b / 1024; else printf "%.2f MB", b / 1048576 }'))"
  SECONDS_OF[$key.largest]=$largest
}

mkdir -p bench/out "$WORK"
report=bench/out/results.txt
: >"$report"
say() { printf '%s\n' "$*" | tee -a "$report"; }
declare -A SECONDS_OF CPU_OF RATIO_OF CPU_RATIO_OF PEAK_OF COUNT_OF CALLS_OF CALLS_BY
say "solmina benchmark: $RUNS runs per tool, medians"
say "machine: $(nproc) cores, $(uname -r), $(date -u +%Y-%m-%d)"

if wants native; then
  say "copies timed in $WORK ($(df -T "$WORK" | awk 'NR == 2 { print $2 }'))"
  for set in "${SETS[@]}"; do
    tools=("${TOOLS[@]}")
    [ -n "$WITHOUT_JOURNAL" ] && [[ $JOURNAL_SETS == *" $set "* ]] && tools+=(nojrnl)
    time_set "$set" "$set" "${tools[@]}"
    if [ "$set" = files ]; then
      # System calls per file, counted by strace over the whole set.
      for tool in floor solmina; do
        fresh "$set"
        files=("$WORK/$set"/*)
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
  tools=("${UTF8_TOOLS[@]}")
  [ -n "$WITHOUT_JOURNAL" ] && tools+=(nojrnl)
  time_set utf8 utf8 "${tools[@]}"
  rm -rf "${WORK:?}/utf8" "${WORK:?}/utf8-cp"
fi

if wants disk; then
  # The same programs on this machine's own disk: each run's copies are
  # written and synced before it, so every tool starts from files on the
  # disk, and what a tool's writes cost the file system counts.
  nativeWork=$WORK
  WORK=$DISK_WORK
  mkdir -p "$WORK"
  say ""
  say "Disk mode: copies timed in $WORK ($(df -T "$WORK" | awk 'NR == 2 { print $2 }'));" \
      "trunc: the floor cutting each file to length 0 first"
  for set in "${DISK_SETS[@]}"; do
    tools=("${DISK_TOOLS[@]}")
    [ -n "$WITHOUT_JOURNAL" ] && tools+=(nojrnl)
    time_set "disk.$set" "$set" "${tools[@]}"
    rm -rf "${WORK:?}/$set" "${WORK:?}/$set-cp"
  done
  WORK=$nativeWork
fi

# --- against the target -------------------------------------------------------
verdict() { awk -v v="$1" -v l="$2" -v op="$3" 'BEGIN { ok = (op == "<=") ? v <= l : v >= l; print ok ? "met" : "NOT met" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row() {  # row <what> <measured> [<limit> <op>]
  local measured; measured=$(awk -v v="$2" 'BEGIN { printf "%.2f", v }')
  if [ $# -gt 2 ]; then
    say "$(printf '%-48s %8s   %s' "$1" "$measured" "$(verdict "$measured" "$3" "$4")")"
  else
    say "$(printf '%-48s %8s' "$1" "$measured")"
  fi
}
counted() {  # counted <key> <set>: met when solmina's replacements equal the word count
  [ "${COUNT_OF[$1.solmina]}" = "$(expected "$2" words)" ] && echo met || echo "NOT met"
}
if wants native || wants disk; then
  say ""
  say "$(printf '%-48s %8s   %s' 'Target (time: paired medians)' measured verdict)"
fi
if wants native; then
  files_preview=$(ratio "${SECONDS_OF[files.preview]}" "${SECONDS_OF[files.solmina]}")
  # Peak memory counts what the files need: the resident size of the tool on
  # an empty file (its code and libraries) is taken off.
  : >"$WORK/empty.txt"
  baseline=$(/usr/bin/time -f '%M' "$CLI" -q a b "$WORK/empty.txt" 2>&1 >/dev/null | tail -n 1)
  rm -f "$WORK/empty.txt"
  memory=$(ratio "$(((PEAK_OF[big.solmina] - baseline) * 1024))" "${SECONDS_OF[big.largest]}")
  lfMemory=$(ratio "$(((PEAK_OF[lf.solmina] - baseline) * 1024))" "${SECONDS_OF[lf.largest]}")
  lfTime=$(ratio "${SECONDS_OF[lf.solmina]}" "${SECONDS_OF[big.solmina]}")
  row '200 MB file: time / floor <= 1.3' "${RATIO_OF[big.solmina]}" 1.3 '<='
  row '5000 files of 4 KB: time / floor <= 1.3' "${RATIO_OF[small.solmina]}" 1.3 '<='
  row '2000 files of 50 KB: time / floor <= 1.2' "${RATIO_OF[files.solmina]}" 1.2 '<='
  row '100 MB line, 10^7 matches: time / floor <= 3' "${RATIO_OF[line.solmina]}" 3 '<='
  row '200 MB file as UTF-8: time / floor <= 1.3' "${RATIO_OF[utf8.solmina]}" 1.3 '<='
  row 'peak memory / largest file <= 1.0' "$memory" 1.0 '<='
  row 'LF file: peak memory / its size <= 1.1' "$lfMemory" 1.1 '<='
  row 'LF file: time / CR LF file time <= 1.5' "$lfTime" 1.5 '<='
  row '2000 files: preview / run <= 1' "$files_preview" 1 '<='
  say "  (peak $((PEAK_OF[big.solmina] / 1024)) MB, LF file $((PEAK_OF[lf.solmina] / 1024)) MB," \
      "$(awk -v s="${SECONDS_OF[lf.solmina]}" 'BEGIN { printf "%.2f", s }') s; less $((baseline / 1024)) MB for the tool itself)"
  for set in "${SETS[@]}" utf8; do
    say "$(printf '%-48s %8s   %s' "$set: replacements = the word count" "${COUNT_OF[$set.solmina]}" \
        "$(counted "$set" "$set")")"
  done
  row '  the same in cpu time: 200 MB / floor' "${CPU_RATIO_OF[big.solmina]}"
  row '                        5000 files / floor' "${CPU_RATIO_OF[small.solmina]}"
  row '                        2000 files / floor' "${CPU_RATIO_OF[files.solmina]}"
  row '                        line / floor' "${CPU_RATIO_OF[line.solmina]}"
  row '                        UTF-8 file / floor' "${CPU_RATIO_OF[utf8.solmina]}"
  row '  sed time / 200 MB time' "$(ratio "${SECONDS_OF[big.sed]}" "${SECONDS_OF[big.solmina]}")"
  say "sed and perl also replace inside the traps: more than the word count."
fi
if wants disk; then
  row 'on disk, 5000 files of 4 KB: time / floor <= 1.3' "${RATIO_OF[disk.small.solmina]}" 1.3 '<='
  row 'on disk, 200 MB file: time / floor <= 1.3' "${RATIO_OF[disk.big.solmina]}" 1.3 '<='
  for set in "${DISK_SETS[@]}"; do
    say "$(printf '%-48s %8s   %s' "on disk, $set: replacements = the word count" \
        "${COUNT_OF[disk.$set.solmina]}" "$(counted "disk.$set" "$set")")"
  done
  # --durable: two flushes a file, and the whole original in the journal.
  row '  on disk, 5000 files: --durable / solmina' "$(ratio "${RATIO_OF[disk.small.durable]}" "${RATIO_OF[disk.small.solmina]}")"
  row '  on disk, 200 MB file: --durable / solmina' "$(ratio "${RATIO_OF[disk.big.durable]}" "${RATIO_OF[disk.big.solmina]}")"
  row '  on disk, 5000 files: truncating floor / floor' "${RATIO_OF[disk.small.trunc]}"
  row '  on disk, 5000 files: sed / floor' "${RATIO_OF[disk.small.sed]}"
fi
if [ -n "$WITHOUT_JOURNAL" ] && { wants native || wants disk; }; then
  # Each run's two times are paired with the same floor: their ratio is that
  # of their paired medians.
  wants native && for set in big small lf utf8; do
    row "$set: with the journal / without it <= 1.1" \
      "$(ratio "${RATIO_OF[$set.solmina]}" "${RATIO_OF[$set.nojrnl]}")" 1.1 '<='
  done
  wants disk && for set in "${DISK_SETS[@]}"; do
    row "on disk, $set: with the journal / without it <= 1.1" \
      "$(ratio "${RATIO_OF[disk.$set.solmina]}" "${RATIO_OF[disk.$set.nojrnl]}")" 1.1 '<='
  done
fi
if wants native; then
  say ""
  say "System calls per file (strace -c over the 2000 files)"
  say "$(printf '  %-8s %6s  %s' floor "${CALLS_OF[floor]}" "${CALLS_BY[floor]}")"
  say "$(printf '  %-8s %6s  %s' solmina "${CALLS_OF[solmina]}" "${CALLS_BY[solmina]}")"
fi
if wants native || wants pairs; then
  say ""
  source bench/pairs.sh
  say "Replacement lists (paired medians)"
  pairs_rows "solmina-cli" "$PWD/$CLI"
  pairs_memory_row
  source bench/forms.sh
  say "Searches of many forms (medians)"
  forms_rows
fi
if wants native; then
  say ""
  "$BUILD/bench/bench-search" | tee -a "$report"
fi
if wants tree; then
  source bench/tree.sh
  tree_rows
fi
if wants diff; then
  source bench/diff.sh
  diff_mode solmina-cli "$PWD/$CLI"
fi
if wants windows || wants window || wants window-tree || wants windows-diff; then source bench/windows.sh; else echo "Results also in $report"; fi
