# The diff modes, sourced by bench/run.sh (diff: natively) and
# bench/windows.sh (windows-diff: under Wine): `--diff` over one line of
# 1, 2, 4 and 100 MB, `tanuki` every 25 bytes (4,194,304 matches in the
# 100 MB), each paired run by run with the dry run alone (`-n`) of the same
# file; the cost per MB of the 100 MB line against that of the 4 MB line
# (a linear diff pays the same per MB, one that slows with the square of a
# line's length 25 times as much); and how soon `--diff` over the 100 MB
# line ends after a SIGINT sent half a second into it (a dry run stops at
# once). Every run is guarded by a time limit (BENCH_DIFF_LIMIT seconds,
# default 120): a run over it is killed and shown as such. The diff goes to
# /dev/null in the UTF-8 locale (its lines are converted for the terminal
# as a user's would be). BENCH_DIFF_OTHER=<program> times another build
# (the program before a change) beside, with the same rows. Uses say, row,
# median, $WORK, $RUNS and $SEARCH of run.sh.

DIFF_LIMIT=${BENCH_DIFF_LIMIT:-120}
DIFF_SIZES=(1 2 4 100)

# diff_data: the lines in $WORK/diff, made once: line-<MB>.txt, and an
# empty file for the program's start-up.
diff_data() {
  mkdir -p "$WORK/diff"
  local mb
  for mb in "${DIFF_SIZES[@]}"; do
    # yes ends by SIGPIPE when head has its bytes: not a failure here.
    [ -s "$WORK/diff/line-$mb.txt" ] ||
      (set +o pipefail; yes 'tanuki, a fox and a dog, ' | tr -d '\n' | head -c $((mb << 20)) >"$WORK/diff/line-$mb.txt")
  done
  : >"$WORK/diff/empty.txt"
}

# diff_time <program...>: runs it in $WORK/diff with its output to
# /dev/null; prints its wall seconds, or "limit" when it was killed at
# DIFF_LIMIT seconds.
diff_time() {
  local s e status=0
  s=$EPOCHREALTIME
  # (The shell's own "Killed" for a run at the limit is left out too.)
  (cd "$WORK/diff" && LC_ALL=C.UTF-8 timeout -s KILL "$DIFF_LIMIT" "$@" </dev/null >/dev/null 2>&1) 2>/dev/null || status=$?
  e=$EPOCHREALTIME
  [ "$status" -eq 137 ] && { echo limit; return; }
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f", e - s }'
}

# diff_stop <program...>: starts --diff over the 100 MB line, sends SIGINT
# half a second later and prints the seconds from the signal to the exit
# ("limit" past DIFF_LIMIT) and the exit status.
diff_stop() {
  local pid s e status=0
  (cd "$WORK/diff" && exec env LC_ALL=C.UTF-8 "$@" --diff "$SEARCH" kitsune line-100.txt </dev/null >/dev/null 2>&1) &
  pid=$!
  sleep 0.5
  s=$EPOCHREALTIME
  kill -INT "$pid" 2>/dev/null || true
  # Looked at every 10 ms up to the limit, then killed.
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt $((DIFF_LIMIT * 100)) ]; do
    sleep 0.01
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    echo "limit -"
    return
  fi
  wait "$pid" || status=$?
  e=$EPOCHREALTIME
  echo "$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f", e - s }') $status"
}

# The median of the numbers in $1, or "limit" when any run hit the limit.
diff_median() {
  if [[ " $1 " == *" limit "* ]]; then echo limit; else tr ' ' '\n' <<<"$1" | grep . | median; fi
}
diff_ratio() { [ "$1" = limit ] || [ "$2" = limit ] && echo limit || awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }

# diff_rows <label> <program...>: the rows of the program, and of
# BENCH_DIFF_OTHER in its place (the same way: under Wine too) when that is
# set, the two taking turns run after run.
diff_rows() {
  local label=$1 mb run t n who
  shift
  local -a mine=("$@") other=()
  local -a whos=(this)
  if [ -n "${BENCH_DIFF_OTHER:-}" ]; then
    other=("$@")
    other[${#other[@]} - 1]=$BENCH_DIFF_OTHER
    whos+=(other)
  fi
  local -A diffs=() dries=() ratios=() startups=() stops=() statuses=()
  for run in $(seq "$RUNS"); do
    for who in "${whos[@]}"; do
      local -a program=("${mine[@]}")
      [ "$who" = other ] && program=("${other[@]}")
      startups[$who]+="$(diff_time "${program[@]}" --diff "$SEARCH" kitsune empty.txt) "
      for mb in "${DIFF_SIZES[@]}"; do
        n=$(diff_time "${program[@]}" -n "$SEARCH" kitsune "line-$mb.txt")
        t=$(diff_time "${program[@]}" --diff "$SEARCH" kitsune "line-$mb.txt")
        dries[$who.$mb]+="$n "
        diffs[$who.$mb]+="$t "
        ratios[$who.$mb]+="$(diff_ratio "$t" "$n") "
      done
      read -r t n <<<"$(diff_stop "${program[@]}")"
      stops[$who]+="$t "
      statuses[$who]+="$n "
    done
    printf '.' >&2
  done
  printf '\n' >&2
  for who in "${whos[@]}"; do
    local name=$label
    [ "$who" = other ] && name="$label, BENCH_DIFF_OTHER"
    local startup; startup=$(diff_median "${startups[$who]}")
    say ""
    say "== $name: --diff over one line ($RUNS runs, medians; start-up $startup s: the run on an empty file)"
    say "$(printf '  %-8s %10s %10s %12s %12s' line '--diff s' '-n s' 'diff / -n' 'ms per MB')"
    local -A perMb=()
    for mb in "${DIFF_SIZES[@]}"; do
      t=$(diff_median "${diffs[$who.$mb]}")
      perMb[$mb]=$([ "$t" = limit ] && echo limit || awk -v t="$t" -v u="$startup" -v m="$mb" 'BEGIN { printf "%.2f", (t - u) * 1000 / m }')
      say "$(printf '  %-8s %10s %10s %12s %12s' "$mb MB" "$t" "$(diff_median "${dries[$who.$mb]}")" \
          "$(diff_median "${ratios[$who.$mb]}")" "${perMb[$mb]}")"
    done
    say "  (ms per MB: the --diff time less the start-up; diff / -n: the median of each run's ratio;" \
        "limit: killed at $DIFF_LIMIT s)"
    local whole linear stop
    whole=$(diff_median "${diffs[$who.100]}")
    linear=$(diff_ratio "${perMb[100]}" "${perMb[4]}")
    stop=$(diff_median "${stops[$who]}")
    say "$(printf '%-58s %8s   %s' "$name: --diff of 100 MB within $DIFF_LIMIT s" "$whole" \
        "$([ "$whole" = limit ] && echo 'NOT met' || echo met)")"
    say "$(printf '%-58s %8s   %s' "$name: per MB, 100 MB / 4 MB line <= 1.5" "$linear" \
        "$([ "$linear" != limit ] && awk -v v="$linear" 'BEGIN { exit !(v <= 1.5) }' && echo met || echo 'NOT met')")"
    say "$(printf '%-58s %8s   %s' "$name: SIGINT into --diff of 100 MB: s to exit <= 0.5" "$stop" \
        "$([ "$stop" != limit ] && awk -v v="$stop" 'BEGIN { exit !(v <= 0.5) }' && echo met || echo 'NOT met')")"
    say "  (the exit status after each SIGINT: ${statuses[$who]})"
  done
  if [ -n "${BENCH_DIFF_OTHER:-}" ]; then
    say ""
    say "$label: BENCH_DIFF_OTHER / this program, --diff, paired (the median of each run's ratio):"
    for mb in "${DIFF_SIZES[@]}"; do
      local pairs="" a b
      local -a these=(${diffs[this.$mb]}) others=(${diffs[other.$mb]})
      for run in "${!these[@]}"; do pairs+="$(diff_ratio "${others[$run]}" "${these[$run]}") "; done
      say "$(printf '  %-8s %10s' "$mb MB" "$(diff_median "$pairs")")"
    done
  fi
}

# diff_mode <label> <program...>: the data and the rows (see diff_rows).
diff_mode() {
  diff_data
  diff_rows "$@"
  rm -rf "${WORK:?}/diff"
}
