#!/usr/bin/env bash
# The real program end to end, as a person uses it: starts solmina.exe
# under Wine with files on its command line, types a search and a
# replacement with xdotool, presses F3, waits for the run, closes the window
# with Alt+F4 and compares every file byte for byte with what the reading
# and writing rules give (CR LF line ends, the \n and \\ escapes, a 0x5C
# that is the second byte of 表 or ソ never taken for a backslash).
# A second start has a folder in the middle of its list: the open-error box
# (caption 確認) must show, close with Enter, and leave the file before the
# folder rewritten and the file after it untouched. A third is sized from
# another process as a drag of its corner would (out, in, narrower, back to
# the designed size): it must then look pixel for pixel as a fresh window of
# that size, with no stray line left where an edge passed.
#
# The typed strings are ASCII (typing Japanese into a Wine window through
# xdotool is not dependable); the files' contents and one file's name are
# Japanese, in code page 932. Every wait is bounded; on a failure a picture
# of the screen goes to build/e2e/ and its path is printed.
#
# Environment: DISPLAY (an X server, required), WINEPREFIX (a prefix made by
# tests/wine-setup.sh; default build/wineprefix), SOLMINA_WIN64_BUILD (the
# build folder holding app/solmina.exe and tests/e2e/size_window.exe;
# default build/win64).
# Exit status: 0 when everything matched.
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
EXE=$ROOT/${SOLMINA_WIN64_BUILD:-build/win64}/app/solmina.exe
SIZER=$ROOT/${SOLMINA_WIN64_BUILD:-build/win64}/tests/e2e/size_window.exe
SHOTS=$ROOT/build/e2e
source tests/wine-env.sh

[ -n "${DISPLAY:-}" ] || { echo "e2e: no X display (DISPLAY is not set)" >&2; exit 1; }
[ -f "$EXE" ] || { echo "e2e: $EXE is missing; build the win64 program first" >&2; exit 1; }
[ -f "$SIZER" ] || { echo "e2e: $SIZER is missing; build the win64 tests first" >&2; exit 1; }

WORK=$(mktemp -d /tmp/solmina-e2e.XXXXXX)
APP_PID=""
failures=0
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# fail <what>: reports a failure with a picture of the screen.
fail() {
  mkdir -p "$SHOTS"
  local shot
  shot=$SHOTS/$(date +%H%M%S)-$$-$failures.png
  import -window root "$shot" 2>/dev/null || shot="(no picture: import failed)"
  echo "FAIL: $1" >&2
  echo "      screen: $shot" >&2
  failures=$((failures + 1))
}

# cp932 <text>: the text (UTF-8, printf escapes allowed) in code page 932.
cp932() { printf "$1" | iconv -f UTF-8 -t CP932; }

# put <file> <text>: writes the text in code page 932.
put() { cp932 "$2" > "$1"; }

# same_bytes <file> <expected text>: the file holds exactly those bytes.
same_bytes() { cmp -s "$1" <(cp932 "$2"); }

# check <file> <expected text>: same_bytes, or a failure showing both.
check() {
  same_bytes "$1" "$2" && return 0
  fail "$(basename "$1") holds other bytes than expected"
  echo "      actual:   $(od -An -tx1 "$1" | tr -s ' \n' ' ')" >&2
  echo "      expected: $(cp932 "$2" | od -An -tx1 | tr -s ' \n' ' ')" >&2
}

# wait_until <seconds> <command...>: polls the command until it succeeds.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# start <files...>: starts the program with the files (Linux paths) and
# waits for its main window; sets APP_PID and WINDOW.
start() {
  local args=() file named
  # winepath can fail while a wineserver of the last start is still going
  # away: an empty argument would drop that file from the list unseen.
  for file in "$@"; do
    named=""
    for _ in 1 2 3 4 5; do
      named=$(winepath -w "$file" 2>/dev/null) && [ -n "$named" ] && break
      sleep 1
    done
    [ -n "$named" ] || { fail "winepath could not name $file"; return 1; }
    args+=("$named")
  done
  wine "$EXE" "${args[@]}" </dev/null >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name '^ソルミナ$' 2>/dev/null | head -n 1)
  if [ -z "$WINDOW" ]; then
    fail "the main window did not show within 30 s"
    stop_app
    return 1
  fi
  xdotool windowfocus "$WINDOW" 2>/dev/null
  if ! wait_until 10 focused; then
    fail "the main window did not take the keyboard focus within 10 s"
    stop_app
    return 1
  fi
  sleep 0.3  # let Wine take the focus change before the first key
}

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WINDOW" ]; }

# stop_app: ends the program by force (after a failure).
stop_app() {
  kill "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null
  APP_PID=""
}

# type_pair <search> <replacement>: types into the two fields (the focus
# starts in the search field) and presses F3.
type_pair() {
  xdotool type --delay 40 -- "$1"
  xdotool key --delay 40 Tab
  xdotool type --delay 40 -- "$2"
  xdotool key F3
}

# close_and_wait: Alt+F4 on the main window, then the process must end by
# itself with exit code 0 (killed after 20 s).
close_and_wait() {
  xdotool windowfocus "$WINDOW" 2>/dev/null
  wait_until 10 focused || fail "the main window did not take the keyboard focus back"
  xdotool key alt+F4
  if ! wait_until 20 eval '! kill -0 "$APP_PID" 2>/dev/null'; then
    fail "the program did not end within 20 s of Alt+F4"
    stop_app
    return 1
  fi
  wait "$APP_PID"
  local status=$?
  APP_PID=""
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status"
}

box_shown() { xdotool search --onlyvisible --name '^確認$' >/dev/null 2>&1; }

# --- Run 1: four files rewritten ------------------------------------------
# Search \\x (a backslash and x), replacement Y\n (Y and a line break).
echo "e2e: run 1, four files"
mkdir -p "$WORK/one"
put "$WORK/one/表示.txt" '表x と ソx と \\x\r\n'
put "$WORK/one/lf.txt" '\\x\nabc\rdef\n日本\\x'
put "$WORK/one/none.txt" '日本語のテキスト\r\n表\r\n'
put "$WORK/one/eof.txt" '\\x\r\n\x1a\\x after the end marker'
files=("$WORK/one/表示.txt" "$WORK/one/lf.txt" "$WORK/one/none.txt" "$WORK/one/eof.txt")
expected=('表x と ソx と Y\r\n\r\n'
          'Y\r\n\r\nabcdef\r\n日本Y\r\n'
          '日本語のテキスト\r\n表\r\n'
          'Y\r\n\r\n')
rewritten() {
  local i
  for i in "${!files[@]}"; do same_bytes "${files[$i]}" "${expected[$i]}" || return 1; done
}
if start "${files[@]}"; then
  type_pair '\\x' 'Y\n'
  wait_until 30 rewritten || fail "run 1 did not give the expected files within 30 s"
  close_and_wait
fi
for i in "${!files[@]}"; do check "${files[$i]}" "${expected[$i]}"; done

# --- Run 2: a folder in the middle of the list ----------------------------
echo "e2e: run 2, a folder in the middle"
mkdir -p "$WORK/two/folder.txt"
put "$WORK/two/before.txt" 'ソa\r\n'
put "$WORK/two/after.txt" 'ソa\r\n'
if start "$WORK/two/before.txt" "$WORK/two/folder.txt" "$WORK/two/after.txt"; then
  type_pair 'a' 'b'
  if wait_until 30 box_shown; then
    check "$WORK/two/before.txt" 'ソb\r\n'
    xdotool key Return
    wait_until 10 eval '! box_shown' || fail "the open-error box did not close on Enter"
  else
    fail "no box captioned 確認 within 30 s"
  fi
  close_and_wait
fi
check "$WORK/two/before.txt" 'ソb\r\n'
check "$WORK/two/after.txt" 'ソa\r\n'
[ -d "$WORK/two/folder.txt" ] || fail "the folder is gone"

# --- Run 3: a resize leaves nothing unpainted ------------------------------
echo "e2e: run 3, resizing"
mkdir -p "$WORK/three"
for name in a b c; do put "$WORK/three/$name.txt" 'x\r\n'; done
files=("$WORK/three/a.txt" "$WORK/three/b.txt" "$WORK/three/c.txt")

# picture <file>: the main window as it shows, with the focus in the list
# (four Tabs from the search field) so that no caret blinks in the picture.
picture() {
  xdotool key --delay 40 Tab Tab Tab Tab
  sleep 0.5
  import -window "$WINDOW" "$1" 2>/dev/null
}

# Outer sizes of a drag: out to 565x492 and back in small steps, then in
# to 319x292 (scroll bars come) and back out to the designed 415x372.
sizes=()
for i in 0 1 2 3 4 5 6 7 8 9 10 9 8 7 6 5 4 3 2 1 0; do sizes+=($((415 + i * 15)) $((372 + i * 12))); done
for i in 1 2 3 4 5 6 7 8 7 6 5 4 3 2 1 0; do sizes+=($((415 - i * 12)) $((372 - i * 10))); done
if start "${files[@]}"; then
  wine "$SIZER" "${sizes[@]}" </dev/null >/dev/null 2>&1 || fail "size_window.exe failed (exit $?)"
  picture "$WORK/resized.png"
  close_and_wait
fi
if start "${files[@]}"; then
  picture "$WORK/fresh.png"
  close_and_wait
fi
if [ -f "$WORK/resized.png" ] && [ -f "$WORK/fresh.png" ]; then
  differing=$(compare -metric AE "$WORK/resized.png" "$WORK/fresh.png" "$WORK/difference.png" 2>&1)
  if [ "$differing" != "0" ]; then
    mkdir -p "$SHOTS"
    cp "$WORK/resized.png" "$WORK/fresh.png" "$WORK/difference.png" "$SHOTS/"
    fail "after resizing, $differing pixels differ from a fresh window of the same size"
    echo "      pictures: $SHOTS/resized.png, fresh.png, difference.png" >&2
  fi
else
  fail "no picture of the resized or of the fresh window"
fi

if [ "$failures" -eq 0 ]; then
  echo "e2e: passed"
else
  echo "e2e: $failures failure(s)" >&2
  exit 1
fi
