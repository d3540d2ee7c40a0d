# The rows of the searches of many forms, sourced by bench/run.sh
# (natively): a list whose search is 1,500,000 characters long (kana,
# kanji, characters of two and three codes, line ends; bench-forms long),
# compiled and run over a small file, its time against half as long a
# search (a compile linear in the search keeps it near 2), as it is and
# with the line ends kept; and 40 pairs of 2^17 forms each with the line
# ends kept (bench-forms forty), over the small file (the compile: time and
# peak memory above the tool's own) and over the 200 MB file in a dry run
# (the search), against one pair there. Every run has FORMS_LIMIT seconds:
# past it the row says so and is not met (a compile gone quadratic again
# took 121 s for the long search, and the 40 pairs 2.6 GB). Uses say,
# median, row, $WORK, $BUILD, $DATA, $RUNS and $CLI of run.sh.

FORMS_LIMIT=${FORMS_LIMIT:-120}

# forms_run <command...>: "seconds kilobytes" (wall time, peak resident
# size) of one run, or "timeout".
forms_run() {
  rm -f "$WORK/forms.time"
  timeout "$FORMS_LIMIT" /usr/bin/time -o "$WORK/forms.time" -f '%e %M' "$@" </dev/null >/dev/null 2>&1
  if [ -s "$WORK/forms.time" ]; then tail -n 1 "$WORK/forms.time"; else echo timeout; fi
}

# forms_row <what> <"seconds kilobytes" of each run> <limit>: the median
# time against limit.
forms_row() {
  if grep -q timeout <<<"$2"; then
    say "$(printf '%-56s %8s   %s' "$1" ">$FORMS_LIMIT" "NOT met (timed out)")"
    return
  fi
  local s; s=$(awk '{ for (i = 1; i <= NF; i += 2) print $i }' <<<"$2" | median)
  say "$(awk -v w="$1" -v m="$s" -v l="$3" 'BEGIN { printf "%-56s %8.2f   %s", w, m, (m <= l ? "met" : "NOT met") }')"
}

forms_rows() {
  local small=$WORK/forms-small.txt half full keepFull forty fortyBig oneBig own run
  printf 'tanuki\r\n' >"$small"
  "$BUILD/bench/bench-forms" long 750000 "$WORK/forms-half.txt"
  "$BUILD/bench/bench-forms" long 1500000 "$WORK/forms-long.txt"
  "$BUILD/bench/bench-forms" forty "$WORK/forms-forty.txt"
  for run in $(seq "$RUNS"); do
    own+="$(forms_run "$CLI" -n -q -- tanuki kitsune "$small") "
    half+="$(forms_run "$CLI" -n -q --pairs="$WORK/forms-half.txt" "$small") "
    full+="$(forms_run "$CLI" -n -q --pairs="$WORK/forms-long.txt" "$small") "
    keepFull+="$(forms_run "$CLI" -n -q --keep-line-ends --pairs="$WORK/forms-long.txt" "$small") "
    forty+="$(forms_run "$CLI" -n -q --keep-line-ends --pairs="$WORK/forms-forty.txt" "$small") "
    oneBig+="$(forms_run "$CLI" -n -q --keep-line-ends -- tanuki kitsune "$DATA/big.txt") "
    fortyBig+="$(forms_run "$CLI" -n -q --keep-line-ends --pairs="$WORK/forms-forty.txt" "$DATA/big.txt") "
    printf '.' >&2
  done
  printf '\n' >&2
  local seconds='{ for (i = 1; i <= NF; i += 2) print $i }' kilobytes='{ for (i = 2; i <= NF; i += 2) print $i }'
  forms_row "list of a 1,500,000-character search: s <= 5" "$full" 5
  forms_row "  the same, line ends kept: s <= 5" "$keepFull" 5
  if ! grep -q timeout <<<"$half $full"; then
    local h f; h=$(awk "$seconds" <<<"$half" | median); f=$(awk "$seconds" <<<"$full" | median)
    say "$(awk -v w="  1,500,000 / 750,000 characters: time <= 2.5" -v h="$h" -v f="$f" 'BEGIN {
      m = f / h; printf "%-56s %8.2f   %s", w, m, (m <= 2.5 ? "met" : "NOT met") }')"
  fi
  forms_row "40 pairs of 2^17 forms, line ends kept: s <= 1" "$forty" 1
  if ! grep -q timeout <<<"$forty $own"; then
    local mine base; mine=$(awk "$kilobytes" <<<"$forty" | median); base=$(awk "$kilobytes" <<<"$own" | median)
    say "$(awk -v w="  its memory above the tool's own: MB <= 64" -v a="$mine" -v b="$base" 'BEGIN {
      m = (a - b) / 1024; printf "%-56s %8.2f   %s", w, m, (m <= 64 ? "met" : "NOT met") }')"
    mine=$(awk "$kilobytes" <<<"$full" | median)
    say "$(awk -v w="  (the 1,500,000-character search: MB above the tool's own)" -v a="$mine" -v b="$base" 'BEGIN {
      printf "%-56s %8.2f", w, (a - b) / 1024 }')"
  fi
  if ! grep -q timeout <<<"$oneBig $fortyBig"; then
    local o m; o=$(awk "$seconds" <<<"$oneBig" | median); m=$(awk "$seconds" <<<"$fortyBig" | median)
    say "$(awk -v w="  40 pairs / one pair, 200 MB dry run, line ends kept" -v o="$o" -v m="$m" 'BEGIN {
      printf "%-56s %8.2f   (%.2f s, %.2f s)", w, m / o, m, o }')"
  fi
  rm -f "$small" "$WORK"/forms-*.txt "$WORK/forms.time"
}
