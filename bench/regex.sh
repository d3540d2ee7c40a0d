#!/usr/bin/env bash
# The rows of the regular-expression pairs: the pattern set (bench-pattern,
# bench/PatternRewrite.cpp: the file read whole, rewritten as a file in text
# form, written back) on about 200 MB of Japanese prose as UTF-8 and as
# Shift-JIS (CR LF lines; the same generator, the same bytes everywhere),
# against the engine's literal replacement in the same helper and against
# sd (Debian's package, a regex replacer on the Rust regex engine) on the
# UTF-8 file. Paired: each run times both on fresh copies; the row is the
# median of the runs' ratios. Peak memory (GNU time) beside the file's size.
#
# Usage: bench/regex.sh [RUNS]   (default 5)
# Environment: BENCH_BUILD (default build/bench), BENCH_WORK (default
# /dev/shm/solmina-bench-regex, a tmpfs).
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-5}
BUILD=${BENCH_BUILD:-build/bench}
WORK=${BENCH_WORK:-/dev/shm/solmina-bench-regex}
[ -d /dev/shm ] && [ -w /dev/shm ] || WORK=${BENCH_WORK:-bench/out/regex}
DATA=bench/data
OUT=bench/out/regex.txt
source scripts/ensure-packages.sh
ensure_bench_packages || { echo "bench: package installation failed" >&2; exit 1; }

echo "Building bench-pattern in $BUILD (Release)..."
mkdir -p "$(dirname "$BUILD")" bench/out "$WORK" "$DATA"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DSOLMINA_TESTS=OFF >"$BUILD.configure.log" 2>&1 \
  || { cat "$BUILD.configure.log"; exit 1; }
cmake --build "$BUILD" -j 2 --target bench-pattern >"$BUILD.build.log" 2>&1 || { tail -n 40 "$BUILD.build.log"; exit 1; }
HELPER=$BUILD/bench/bench-pattern

stamp=$(sha1sum bench/PatternRewrite.cpp | cut -d' ' -f1)
if [ ! -f "$DATA/prose.stamp" ] || [ "$(cat "$DATA/prose.stamp")" != "$stamp" ]; then
  echo "Generating the prose in $DATA (200 MB as UTF-8, and as Shift-JIS)..."
  "$HELPER" prose 200 "$DATA/prose-sjis.txt" "$DATA/prose-utf8.txt"
  echo "$stamp" >"$DATA/prose.stamp"
fi

: >"$OUT"
say() { echo "$*" | tee -a "$OUT"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# timed <file> <program...>: runs program on a fresh copy of file (its last
# argument); prints "seconds peak-KB".
timed() {
  local file=$1
  shift
  cp "$DATA/$file" "$WORK/work.txt"
  sync "$WORK/work.txt" 2>/dev/null || true
  /usr/bin/time -f "%e %M" -o "$WORK/time.txt" "$@" "$WORK/work.txt" >/dev/null
  cat "$WORK/time.txt"
}

# row <label> <target> <file A> <program A...> -- <file B> <program B...>:
# the median of time(A) / time(B) against target, and A's peak memory.
row() {
  local label=$1 target=$2 fileA=$3
  shift 3
  local a=() b=()
  while [ "$1" != "--" ]; do a+=("$1"); shift; done
  shift
  local fileB=$1
  shift
  b=("$@")
  local ratios="" timesA="" timesB="" memA="" run ta tb
  for run in $(seq "$RUNS"); do
    read -r ta ma < <(timed "$fileA" "${a[@]}")
    read -r tb _ < <(timed "$fileB" "${b[@]}")
    ratios+="$(awk -v x="$ta" -v y="$tb" 'BEGIN { printf "%.4f", (y > 0 ? x / y : 0) }') "
    timesA+="$ta "
    timesB+="$tb "
    memA=$ma
    printf '.' >&2
  done
  printf '\n' >&2
  local ratio; ratio=$(tr ' ' '\n' <<<"$ratios" | grep . | median)
  local size; size=$(stat -c %s "$DATA/$fileA")
  say "$(awk -v w="$label <= $target" -v m="$ratio" -v t="$target" 'BEGIN {
    printf "%-66s %6.2f   %s", w, m, (m <= t ? "met" : "NOT met") }')"
  say "  (medians $(tr ' ' '\n' <<<"$timesA" | grep . | median) s against $(tr ' ' '\n' <<<"$timesB" | grep . | median) s;" \
      "peak memory $((memA / 1024)) MB for a file of $((size / 1048576)) MB)"
}

ALT='(関数|変数)の'
DATE='[0-9]{4}-[0-9]{2}-[0-9]{2}'
KATA='[ァ-ヶー]+'
say "Regular expressions: $RUNS runs each, paired ($(date -u +%Y-%m-%dT%H:%MZ))"
row "$ALT -> \$1 の, UTF-8: pattern / literal 関数の" 1.5 \
  prose-utf8.txt "$HELPER" regex utf-8 "$ALT" '$1 の' -- prose-utf8.txt "$HELPER" literal utf-8 関数の '関数 の'
row "$ALT -> \$1 の, Shift-JIS: pattern / literal 関数の" 1.5 \
  prose-sjis.txt "$HELPER" regex sjis "$ALT" '$1 の' -- prose-sjis.txt "$HELPER" literal sjis 関数の '関数 の'
row "$ALT -> \$1 の, UTF-8: pattern / sd" 1 \
  prose-utf8.txt "$HELPER" regex utf-8 "$ALT" '$1 の' -- prose-utf8.txt sd "$ALT" '$1 の'
row "date -> [\$0], UTF-8: pattern / sd" 1 \
  prose-utf8.txt "$HELPER" regex utf-8 "$DATE" '[$0]' -- prose-utf8.txt sd "$DATE" '[$0]'
row "$KATA -> <\$0>, UTF-8: pattern / sd" 1 \
  prose-utf8.txt "$HELPER" regex utf-8 "$KATA" '<$0>' -- prose-utf8.txt sd "$KATA" '<$0>'
row "date -> [\$0], Shift-JIS: pattern / sd on UTF-8" 1 \
  prose-sjis.txt "$HELPER" regex sjis "$DATE" '[$0]' -- prose-utf8.txt sd "$DATE" '[$0]'
# mem_row <label> <file> <pattern> <replacement> <encoding> <literal search>:
# what the pattern set's rewrite holds beyond the literal one's in the same
# helper (which holds the file and its new bytes whole), over the file's
# size: the pattern set's own memory, against 0.1.
mem_row() {
  local label=$1 file=$2 pattern=$3 replacement=$4 encoding=$5 literal=$6 _t ma mb
  read -r _t ma < <(timed "$file" "$HELPER" regex "$encoding" "$pattern" "$replacement")
  read -r _t mb < <(timed "$file" "$HELPER" literal "$encoding" "$literal" "$literal")
  local size; size=$(stat -c %s "$DATA/$file")
  say "$(awk -v w="$label: (peak - literal's peak) / file <= 0.1" -v a="$ma" -v b="$mb" -v n="$size" 'BEGIN {
    m = (a - b) * 1024 / n; printf "%-66s %6.2f   %s", w, m, (m <= 0.1 ? "met" : "NOT met") }')"
  say "  (peak $((ma / 1024)) MB against $((mb / 1024)) MB, file $((size / 1048576)) MB)"
}
mem_row "memory, $DATE, UTF-8 (CR LF)" prose-utf8.txt "$DATE" '[$0]' utf-8 zzzz
mem_row "memory, $DATE, Shift-JIS (CR LF)" prose-sjis.txt "$DATE" '[$0]' sjis zzzz
rm -f "$WORK/work.txt" "$WORK/time.txt"
echo "Results in $OUT"
