# The tree mode, sourced by bench/run.sh: 100,000 files of 1 KB in 1,000
# folders (bench-tree make, once per run of the benchmark, in $WORK).
# - The walk: bench-tree walk (solmina-cli -r's walk over the file system,
#   *.txt, subfolders) against find DIR -name '*.txt', both writing the paths
#   to /dev/null, run after run on the same tree (warm caches for both).
# - The run: solmina-cli -q -r over the folder (its walk included) against
#   the floor over the same files (bench-floor --files-from, the list made
#   once), each on fresh copies made and synced outside the timing.
# Ratios are paired: each run's ratio, then the median. Uses fresh-like
# copying, say, row, median, $WORK, $BUILD, $RUNS, $SEARCH, $REPLACEMENT and
# $CLI of run.sh.

tree_fresh() {  # new copies of the tree in $WORK/tree
  rm -rf "${WORK:?}/tree"
  cp -r "$WORK/tree-data" "$WORK/tree"
  sync
}

tree_time() {  # tree_time <command...>: wall seconds, output to /dev/null
  local s e
  s=$EPOCHREALTIME
  "$@" >/dev/null || return 1
  e=$EPOCHREALTIME
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f", e - s }'
}

tree_rows() {
  local list=$WORK/tree-list.txt run find walk floor solmina walkRatios="" runRatios="" finds="" walks="" floors="" runs=""
  rm -rf "${WORK:?}/tree-data"
  "$BUILD/bench/bench-tree" make "$WORK/tree-data"
  tree_fresh
  find "$WORK/tree" -name '*.txt' >"$list"
  for run in $(seq "$RUNS"); do
    find=$(tree_time find "$WORK/tree-data" -name '*.txt')
    walk=$(tree_time "$BUILD/bench/bench-tree" walk "$WORK/tree-data")
    tree_fresh
    floor=$(tree_time "$BUILD/bench/bench-floor" --files-from "$list")
    tree_fresh
    solmina=$(tree_time "$CLI" -q -r -- "$SEARCH" "$REPLACEMENT" "$WORK/tree")
    finds+="$find "; walks+="$walk "; floors+="$floor "; runs+="$solmina "
    walkRatios+="$(awk -v a="$walk" -v b="$find" 'BEGIN { printf "%.4f", a / b }') "
    runRatios+="$(awk -v a="$solmina" -v b="$floor" 'BEGIN { printf "%.4f", a / b }') "
    printf '.' >&2
  done
  printf '\n' >&2
  local changed
  changed=$(grep -rl --include='*.txt' "$REPLACEMENT" "$WORK/tree" | wc -l)
  med() { tr ' ' '\n' <<<"$1" | grep . | median; }
  say ""
  say "== tree: 100,000 files of 1 KB in 1,000 folders ($RUNS runs, medians)"
  say "$(printf '  find -name *.txt %8.3f s   walk (bench-tree) %8.3f s' "$(med "$finds")" "$(med "$walks")")"
  say "$(printf '  floor            %8.3f s   solmina -r        %8.3f s' "$(med "$floors")" "$(med "$runs")")"
  say ""
  say "$(printf '%-48s %8s   %s' 'Target (time: paired medians)' measured verdict)"
  row 'tree: walk / find -name *.txt <= 1.5' "$(med "$walkRatios")" 1.5 '<='
  row 'tree: solmina -r / floor <= 1.3' "$(med "$runRatios")" 1.3 '<='
  say "$(printf '%-48s %8s   %s' 'tree: files rewritten by solmina -r = 100000' "$changed" \
      "$([ "$changed" -eq 100000 ] && echo met || echo 'NOT met')")"
  rm -rf "${WORK:?}/tree" "${WORK:?}/tree-data" "$list"
}
