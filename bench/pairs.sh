# The rows of the replacement lists, sourced by bench/run.sh (natively) and
# bench/windows.sh (under Wine): the 200 MB file with a list of 1,000 pairs
# drawn from its text (bench-pairs: runs of 2 to 6 characters, some sharing
# a prefix, some overlapping) against the same file with one pair, paired
# run by run on fresh copies; and the memory of the automaton of 10,000
# such pairs. Uses fresh, say, median, $WORK, $BUILD, $DATA, $RUNS, $SEARCH
# and $REPLACEMENT of run.sh.

# pairs_list: the list of 1,000 pairs in $WORK, made once.
pairs_list() {
  PAIRS_LIST=$WORK/pairs-1000.txt
  [ -f "$PAIRS_LIST" ] || "$BUILD/bench/bench-pairs" list "$DATA/big.txt" 1000 "$PAIRS_LIST"
}

# pairs_rows <label> <program...>: the paired time ratio, list / one pair,
# of <program> (solmina-cli, or wine and solmina-cli.exe) on the 200 MB file,
# run in its folder with its bare name (as windows.sh runs the programs).
pairs_rows() {
  local label=$1 ratios="" one="" many="" s e s2 e2 run
  shift
  pairs_list
  cp "$PAIRS_LIST" "$WORK/pairs.txt"
  for run in $(seq "$RUNS"); do
    fresh big
    s=$EPOCHREALTIME
    (cd "$WORK/big" && "$@" -q -- "$SEARCH" "$REPLACEMENT" big.txt </dev/null >/dev/null)
    e=$EPOCHREALTIME
    fresh big
    cp "$PAIRS_LIST" "$WORK/big/pairs.txt"
    s2=$EPOCHREALTIME
    (cd "$WORK/big" && "$@" -q --pairs=pairs.txt big.txt </dev/null >/dev/null)
    e2=$EPOCHREALTIME
    one+="$(awk -v a="$s" -v b="$e" 'BEGIN { printf "%.3f", b - a }') "
    many+="$(awk -v a="$s2" -v b="$e2" 'BEGIN { printf "%.3f", b - a }') "
    ratios+="$(awk -v a="$s" -v b="$e" -v c="$s2" -v d="$e2" 'BEGIN { printf "%.4f", (d - c) / (b - a) }') "
    printf '.' >&2
  done
  printf '\n' >&2
  local ratio; ratio=$(tr ' ' '\n' <<<"$ratios" | grep . | median)
  say "$(awk -v w="$label: 200 MB, 1,000 pairs / one pair <= 2" -v m="$ratio" 'BEGIN {
    printf "%-56s %8.2f   %s", w, m, (m <= 2 ? "met" : "NOT met") }')"
  say "  (medians: one pair $(tr ' ' '\n' <<<"$one" | grep . | median) s, 1,000 pairs" \
      "$(tr ' ' '\n' <<<"$many" | grep . | median) s)"
  rm -rf "${WORK:?}/big"
}

# pairs_memory_row: the automaton of 10,000 pairs, in MB.
pairs_memory_row() {
  local bytes; bytes=$("$BUILD/bench/bench-pairs" memory "$DATA/big.txt" 10000)
  say "$(awk -v w="automaton of 10,000 pairs: MB <= 20" -v m="$bytes" 'BEGIN {
    printf "%-56s %8.2f   %s", w, m / 1048576, (m / 1048576 <= 20 ? "met" : "NOT met") }')"
}
