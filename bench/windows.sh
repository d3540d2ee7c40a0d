# The Windows modes of the benchmark, sourced by bench/run.sh once the data
# is made (it uses RUNS, BUILD, WORK, DATA, SEARCH, REPLACEMENT and the
# functions wants, fresh, expected, median and say from there):
#
#   windows  solmina-cli.exe against the Win32 floor (FloorWin32.cpp) under
#            Wine, on the 200 MB file, on the same file as UTF-8 and on the
#            5000 files of 4 KB: the wall time
#            of each process, Wine's start-up included, as a person waits
#            for it. Wine's start-up alone (the floor given no file) is
#            printed too, and the ratio without it.
#   window   the window's run (WindowRun.cpp: the main window made as
#            solmina.exe makes it, F3 typed into it as a user does) against
#            solmina-cli.exe on the 2000 files, under Wine on an Xvfb
#            display of its own. Both are timed from the files'
#            modification times, first file written to last: the same
#            measure for both, and it leaves out Wine's start-up and the
#            window's creation. WindowRun also reports, from inside the
#            process, the time spent drawing the progress bar and letting
#            messages through.
#   windows-diff  solmina-cli.exe --diff over one line of 1 to 100 MB, and a
#            SIGINT into it (Wine hands it on as Ctrl+C): bench/diff.sh.
#   window-tree  the window's adding of a folder (WindowFolderAdd.cpp: the
#            main window made as solmina.exe makes it, ﾌｧｲﾙ > ﾌｫﾙﾀﾞを追加...
#            with the tree mode's 100,000 files of 1 KB in 1,000 folders,
#            *.txt with subfolders, OK) against the command line's walk of
#            the same tree (bench-tree.exe walk: the walk of solmina-cli.exe
#            -r), each timed inside its process: from OK to the last entry
#            in the list, and the walk alone. Target: the window under 3 s.
#
# Ratios are paired: the median of each run's ratio (the floor, or the
# console program, runs just before the program it is compared with), so a
# busy moment of the machine weighs on both sides.
#
# The X display is the first free one from BENCH_DISPLAY_FIRST to
# BENCH_DISPLAY_LAST (default 141 to 180).
#
# Builds the win64 Release programs in BENCH_WIN_BUILD (default
# build/bench-win64) and uses a Wine prefix of its own (build/bench-wineprefix,
# made by tests/wine-setup.sh the first time).

WIN_BUILD=${BENCH_WIN_BUILD:-build/bench-win64}
WIN_TOOLS=(floor-win solmina-win)

# --- what the Windows modes need ---------------------------------------------
source scripts/ensure-packages.sh
ensure_packages || { echo "bench: package installation failed" >&2; exit 1; }

echo "Building solmina-cli.exe and the Windows helpers in $WIN_BUILD (Release, mingw-w64)..."
mkdir -p "$(dirname "$WIN_BUILD")"
cmake -S . -B "$WIN_BUILD" -DCMAKE_BUILD_TYPE=Release -DSOLMINA_TESTS=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-x86_64.cmake" >"$WIN_BUILD.configure.log" 2>&1 \
  || { cat "$WIN_BUILD.configure.log"; exit 1; }
cmake --build "$WIN_BUILD" -j 2 --target solmina-cli bench-floor-win32 bench-window bench-window-folder bench-tree \
  >"$WIN_BUILD.build.log" 2>&1 || { tail -n 40 "$WIN_BUILD.build.log"; exit 1; }
WIN_CLI=$PWD/$WIN_BUILD/cli/solmina-cli.exe
WIN_FLOOR=$PWD/$WIN_BUILD/bench/bench-floor-win32.exe
WIN_WINDOW=$PWD/$WIN_BUILD/bench/bench-window.exe
WIN_WINDOW_FOLDER=$PWD/$WIN_BUILD/bench/bench-window-folder.exe
WIN_TREE=$PWD/$WIN_BUILD/bench/bench-tree.exe

# An X display of our own (the window needs one; Wine's start-up is then the
# same in both modes), and a Wine prefix of our own with a persistent server.
XVFB_PID=""
windows_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  return 0
}
trap windows_cleanup EXIT
source scripts/xvfb.sh
mkdir -p build
start_private_display "${BENCH_DISPLAY_FIRST:-141}" "${BENCH_DISPLAY_LAST:-180}" 1280x1024x24 build/bench-xvfb.log || { echo "bench: no X display" >&2; exit 1; }
export WINEPREFIX=$PWD/build/bench-wineprefix
source tests/wine-env.sh
echo "Preparing the Wine prefix $WINEPREFIX..."
tests/wine-setup.sh || { echo "bench: Wine prefix setup failed" >&2; exit 1; }

# --- one timed run -------------------------------------------------------------
# Each program runs in the set's folder with the files' bare names: 2000 full
# Windows paths would not fit a Windows command line (32767 characters), nor
# 5000 names with an extension.
win_names() { (cd "$WORK/$1" && ls); }

win_command() {  # win_command <tool>: the program and its arguments, in CMD
  case $1 in
    floor-win) CMD=(wine "$WIN_FLOOR") ;;
    solmina-win) CMD=(wine "$WIN_CLI" -q -- "$SEARCH" "$REPLACEMENT") ;;
    window) CMD=(wine "$WIN_WINDOW" "$SEARCH" "$REPLACEMENT") ;;
  esac
}

# win_measure <tool> <set>: runs it once on fresh copies; prints "wall-seconds
# span-seconds" and, for the window, its own report line after them.
win_measure() {
  local start end names line
  fresh "$2"
  mapfile -t names < <(win_names "$2")
  win_command "$1"
  start=$EPOCHREALTIME
  line=$(cd "$WORK/$2" && "${CMD[@]}" "${names[@]}" 2>"$WORK/.err" </dev/null) \
    || { cat "$WORK/.err" >&2; return 1; }
  end=$EPOCHREALTIME
  printf '%s %s %s\n' "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')" \
    "$(stat -c %.Y "$WORK/$2"/* | sort -n | awk 'NR == 1 { a = $1 } END { printf "%.3f", $1 - a }')" \
    "$line"
}

win_count() {  # win_count <set>: occurrences of the replacement in the set's files
  "$BUILD/bench/bench-count" "$REPLACEMENT" "$WORK/$1"/*
}

# target_row <what> <measured> <limit>: a row of the target table (at most).
target_row() {
  say "$(awk -v w="$1" -v m="$2" -v l="$3" 'BEGIN {
    printf "%-56s %8.2f   %s", w " <= " l, m, (m <= l ? "met" : "NOT met") }')"
}
count_row() {  # count_row <what> <count> <expected>
  say "$(printf '%-56s %8s   %s' "$1 = $3" "$2" "$([ "$2" = "$3" ] && echo met || echo 'NOT met')")"
}

declare -A WIN_ROWS=()
ratio_of() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }
median_of() { tr ' ' '\n' <<<"$1" | grep . | median; }

say ""
say "Windows modes: $RUNS runs per tool, medians; copies timed in $WORK; $(wine --version 2>/dev/null)"

# --- the Windows program against the Win32 floor ------------------------------
if wants windows; then
  startups=""
  for _ in $(seq "$RUNS"); do
    start=$EPOCHREALTIME
    wine "$WIN_FLOOR" </dev/null >/dev/null 2>&1
    startups+="$(awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.3f", e - s }') "
  done
  startup=$(tr ' ' '\n' <<<"$startups" | grep . | median)
  for set in big utf8 small; do
    declare -A wtimes=() wcounts=() wratios=() wbare=()
    for run in $(seq "$RUNS"); do
      for tool in "${WIN_TOOLS[@]}"; do
        read -r seconds _ <<<"$(win_measure "$tool" "$set")"
        wtimes[$tool]+="$seconds "
        [ "$tool" = floor-win ] && floorSeconds=$seconds  # it goes first
        wratios[$tool]+="$(ratio_of "$seconds" "$floorSeconds") "
        wbare[$tool]+="$(ratio_of "$(awk -v a="$seconds" -v u="$startup" 'BEGIN { print a - u }')" \
          "$(awk -v a="$floorSeconds" -v u="$startup" 'BEGIN { print a - u }')") "
        [ "$run" -eq 1 ] && [ "$tool" = solmina-win ] && wcounts[$tool]=$(win_count "$set")
      done
      printf '.' >&2
    done
    printf '\n' >&2
    bytes=$(cat "$DATA"/big.txt | wc -c)
    [ "$set" = small ] && bytes=$(cat "$DATA"/small/* | wc -c)
    [ "$set" = utf8 ] && bytes=$(cat "$DATA"/big-utf8.txt | wc -c)
    say ""
    say "== Windows, $set under Wine: the word $(expected "$set" words) times;" \
        "Wine's start-up alone $startup s"
    say "$(printf '%-12s %8s %7s %7s %13s %13s' tool 'median s' 'MB/s' /floor 'less start-up' replacements)"
    for tool in "${WIN_TOOLS[@]}"; do
      say "$(awk -v n="$tool" -v t="$(median_of "${wtimes[$tool]}")" -v b="$bytes" \
          -v r="$(median_of "${wratios[$tool]}")" -v r0="$(median_of "${wbare[$tool]}")" \
          -v c="${wcounts[$tool]:--}" 'BEGIN {
          printf "%-12s %8.3f %7.0f %7.2f %13.2f %13s", n, t, b / 1048576 / t, r, r0, c }')"
    done
    WIN_ROWS[$set.ratio]=$(median_of "${wratios[solmina-win]}")
    WIN_ROWS[$set.count]=${wcounts[solmina-win]}
    unset wtimes wcounts wratios wbare
  done
  say "(/floor and less start-up: medians of each run's ratio)"
fi

# --- the window against the Windows program -----------------------------------
if wants window; then
  declare -A spans=() walls=() inside=()
  ratios=""
  for run in $(seq "$RUNS"); do
    for tool in solmina-win window; do
      read -r wall span inner <<<"$(win_measure "$tool" files)"
      spans[$tool]+="$span "
      walls[$tool]+="$wall "
      [ "$tool" = solmina-win ] && cliSpan=$span  # it goes first
      [ "$tool" = window ] && inside[$run]=$inner && ratios+="$(ratio_of "$span" "$cliSpan") "
      [ "$run" -eq 1 ] && [ "$tool" = window ] && WIN_ROWS[window.count]=$(win_count files)
    done
    printf '.' >&2
  done
  printf '\n' >&2
  field_median() {  # field_median <name>: the median of one field of the window's reports
    printf '%s\n' "${inside[@]}" | awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' | median
  }
  WIN_ROWS[window.ratio]=$(median_of "$ratios")
  say ""
  say "== The window under Wine, 2000 files: first file written to last"
  say "$(printf '%-12s %8s %8s %9s' tool 'span s' 'wall s' /solmina)"
  for tool in solmina-win window; do
    r=1; [ "$tool" = window ] && r=${WIN_ROWS[window.ratio]}
    say "$(awk -v n="$tool" -v s="$(median_of "${spans[$tool]}")" -v w="$(median_of "${walls[$tool]}")" \
        -v r="$r" 'BEGIN { printf "%-12s %8.3f %8.3f %9.2f", n, s, w, r }')"
  done
  say "(medians; /solmina: the median of each run's ratio of the spans)"
  say "Inside the window's process: the run $(field_median seconds) s, of which drawing" \
      "the bar $(field_median bar) s ($(field_median drawings) drawings) and letting" \
      "messages through $(field_median messages) s (medians)"
  unset spans walls inside
fi

# --- the window's adding of a folder against the command line's walk ------------
if wants window-tree; then
  rm -rf "${WORK:?}/window-tree"
  "$BUILD/bench/bench-tree" make "$WORK/window-tree"
  treeFolder=$(winepath -w "$WORK/window-tree" 2>/dev/null)
  declare -A tseconds=()
  treeRatios="" addings="" walkParts=""
  for run in $(seq "$RUNS"); do
    # The command line's walk first, then the window's: each line is
    # "files N seconds S ...".
    line=$(wine "$WIN_TREE" walk "$treeFolder" 2>"$WORK/.err" </dev/null) || { cat "$WORK/.err" >&2; exit 1; }
    read -r _ cliFiles _ cliSeconds <<<"$line"
    line=$(wine "$WIN_WINDOW_FOLDER" "$treeFolder" 2>"$WORK/.err" </dev/null) || { cat "$WORK/.err" >&2; exit 1; }
    read -r _ windowFiles _ windowSeconds _ walkPart _ addPart <<<"$line"
    tseconds[cli]+="$cliSeconds "
    tseconds[window]+="$windowSeconds "
    walkParts+="$walkPart "
    addings+="$addPart "
    treeRatios+="$(ratio_of "$windowSeconds" "$cliSeconds") "
    printf '.' >&2
  done
  printf '\n' >&2
  WIN_ROWS[tree.window]=$(median_of "${tseconds[window]}")
  WIN_ROWS[tree.files]=$windowFiles
  say ""
  say "== The window under Wine, a folder of 100,000 files in 1,000 folders added (inside each process)"
  say "$(printf '%-28s %8s %9s' what 'median s' /walk)"
  say "$(awk -v s="$(median_of "${tseconds[cli]}")" 'BEGIN { printf "%-28s %8.3f %9.2f", "walk (solmina-cli -r)", s, 1 }')"
  say "$(awk -v s="${WIN_ROWS[tree.window]}" -v r="$(median_of "$treeRatios")" \
      'BEGIN { printf "%-28s %8.3f %9.2f", "window: OK to last entry", s, r }')"
  say "$(awk -v w="$(median_of "$walkParts")" -v a="$(median_of "$addings")" \
      'BEGIN { printf "  of which the walk %.3f s, the adding to the list %.3f s (medians)", w, a }')"
  say "(/walk: the median of each run's ratio; the walk listed $cliFiles files)"
  rm -rf "${WORK:?}/window-tree"
fi

# --- --diff over one line, and a stop into it -----------------------------------
if wants windows-diff; then
  source bench/diff.sh
  diff_mode "solmina-cli.exe under Wine" wine "$WIN_CLI"
fi

# --- against the target -----------------------------------------------------------
say ""
say "$(printf '%-56s %8s   %s' "Target (Windows; time: paired medians)" measured verdict)"
if wants windows; then
  target_row "Windows program, 200 MB file: time / Win32 floor" "${WIN_ROWS[big.ratio]}" 1.3
  target_row "Windows program, 5000 files: time / Win32 floor" "${WIN_ROWS[small.ratio]}" 1.3
  target_row "Windows program, 200 MB UTF-8: time / Win32 floor" "${WIN_ROWS[utf8.ratio]}" 1.3
  count_row "Windows program: replacements, 200 MB" "${WIN_ROWS[big.count]}" "$(expected big words)"
  count_row "Windows program: replacements, 200 MB as UTF-8" "${WIN_ROWS[utf8.count]}" "$(expected utf8 words)"
  count_row "Windows program: replacements, 5000 files" "${WIN_ROWS[small.count]}" "$(expected small words)"
  source bench/pairs.sh
  pairs_rows "Windows program" wine "$WIN_CLI"
fi
if wants window; then
  target_row "window, 2000 files: time / solmina-cli.exe" "${WIN_ROWS[window.ratio]}" 1.3
  count_row "window: replacements, 2000 files" "${WIN_ROWS[window.count]}" "$(expected files words)"
fi
if wants window-tree; then
  target_row "window, a folder of 100,000 files added: seconds" "${WIN_ROWS[tree.window]}" 3
  count_row "window: files added" "${WIN_ROWS[tree.files]}" 100000
fi
echo "Results also in $report"
