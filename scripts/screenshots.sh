#!/usr/bin/env bash
# Takes the pictures of the window for the documentation: the main window
# empty, with files listed, during a replace run, the preview dialog, the
# about box, and the results of a run (the line under the fields and the
# results window) at 96 and at 144 dots per inch, as PNG files in docs/.
# Starts the program under Wine on a private Xvfb display with a small
# screen (800 by 600, which the preview fills), then again on a larger one
# at 144 dpi.
#
# Usage: scripts/screenshots.sh
# Environment: SOLMINA_WIN64_BUILD (default build/win64), WINEPREFIX
# (default build/shots-prefix), SOLMINA_SHOTS_DISPLAY (default: a free one
# from :70 on).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
source scripts/ensure-packages.sh
ensure_packages

BUILD=${SOLMINA_WIN64_BUILD:-build/win64}
cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" >/dev/null
cmake --build "$BUILD" --target solmina -j "$(nproc)" >/dev/null
EXE=$BUILD/app/solmina.exe

source scripts/xvfb.sh
first=70 last=99
if [ -n "${SOLMINA_SHOTS_DISPLAY:-}" ]; then first=${SOLMINA_SHOTS_DISPLAY#:} last=$first; fi
mkdir -p build
start_private_display "$first" "$last" 800x600x24 build/shots-xvfb.log || exit 1
WORK=$(mktemp -d)
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  wineserver -k >/dev/null 2>&1 || true
  kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

export WINEPREFIX=${WINEPREFIX:-$ROOT/build/shots-prefix}
tests/wine-setup.sh
source tests/wine-env.sh

shot() {  # shot <name>: the main window's place on the screen into docs/<name>.png
  import -window root -crop 415x372+106+94 +repage "docs/$1.png"
  echo "docs/$1.png"
}
# Starts the program with the given files and waits for its window.
start() {
  wine "$EXE" "$@" >/dev/null 2>&1 &
  APP_PID=$!
  timeout 20 xdotool search --sync --onlyvisible --name 'ソルミナ' >/dev/null
  sleep 1.5
}
stop() {
  xdotool key alt+F4
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
}

mkdir -p docs
start
shot window-empty
stop

# Sample files: a few small ones with Japanese names, and enough large ones
# that a run lasts long enough to be seen.
names=("議事録 2024-04.txt" "見積書.txt" "readme.txt")
files=()
for name in "${names[@]}"; do
  printf '旧社名を含む行\r\n' | iconv -f UTF-8 -t CP932 > "$WORK/$name"
  files+=("$(winepath -w "$WORK/$name" 2>/dev/null)")
done
start "${files[@]}"
xdotool type --delay 50 'old'
xdotool key Tab
xdotool type --delay 50 'new'
sleep 0.5
shot window-files
stop

line=$(printf 'old text, old line %.0s' $(seq 8))
large=()
for i in $(seq -w 1 40); do
  awk -v line="$line" 'BEGIN { for (i = 0; i < 60000; i++) print line }' > "$WORK/large-$i.txt"
  large+=("$(winepath -w "$WORK/large-$i.txt" 2>/dev/null)")
done
start "${large[@]}"
xdotool type --delay 50 'old'
xdotool key Tab
xdotool type --delay 50 'new'
xdotool key F3
sleep 1.5
shot window-running
# The run ends before the window closes.
stop

# The preview (Shift+F3) of a run over a few files: one with replacements,
# one whose line ends would change too, one unchanged, one in UTF-8.
printf '出席者: old team\r\n議題: old plan の見直し\r\n次回: 未定\r\n' | iconv -f UTF-8 -t CP932 > "$WORK/議事録 2024-04.txt"
printf '宛先: old 株式会社\n' | iconv -f UTF-8 -t CP932 > "$WORK/見積書.txt"
printf '変更なし\r\n' | iconv -f UTF-8 -t CP932 > "$WORK/メモ.txt"
printf 'old notes, UTF-8\r\n' > "$WORK/readme-utf8.txt"
printf '\xEF\xBB\xBF' | cat - "$WORK/readme-utf8.txt" > "$WORK/readme.txt"
previewed=()
for name in "議事録 2024-04.txt" "見積書.txt" "メモ.txt" "readme.txt"; do
  previewed+=("$(winepath -w "$WORK/$name" 2>/dev/null)")
done
start "${previewed[@]}"
xdotool type --delay 50 'old'
xdotool key Tab
xdotool type --delay 50 'new'
xdotool key shift+F3
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name 'ﾌﾟﾚﾋﾞｭｰ' | head -n 1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$dialog")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage docs/preview.png
echo docs/preview.png
xdotool key Escape
sleep 0.5
stop

# The about box over the main window: the two windows' bounding box.
start
xdotool key F10 Right Right Right Return Return
box=$(timeout 20 xdotool search --sync --onlyvisible --name 'ﾊﾞｰｼﾞｮﾝ情報' | head -n 1)
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$box")"
right=$((X + WIDTH > 521 ? X + WIDTH : 521)) bottom=$((Y + HEIGHT > 466 ? Y + HEIGHT : 466))
import -window root -crop "$((right - 106))x$((bottom - 94))+106+94" +repage docs/about-box.png
echo docs/about-box.png
xdotool key Return
sleep 0.5
stop

# The results of a run that went on past a file it could not open: the
# line under the fields, and the window that came by itself. Going on is
# set in the program's settings file, which is removed afterwards.
appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')" 2>/dev/null)
settings="$appdata/Solmina/settings.ini"
results_shots() {  # results_shots <suffix>: docs/run-line<suffix>.png, docs/run-results<suffix>.png
  mkdir -p "$(dirname "$settings")"
  printf 'keepGoing=1\r\n' > "$settings"
  printf '出席者: old team\r\n議題: old plan\r\n' | iconv -f UTF-8 -t CP932 > "$WORK/議事録 2024-04.txt"
  printf '宛先: old 株式会社\r\n' | iconv -f UTF-8 -t CP932 > "$WORK/見積書.txt"
  printf '変更なし\r\n' | iconv -f UTF-8 -t CP932 > "$WORK/メモ.txt"
  printf 'old\0binary' > "$WORK/data.bin"
  local listed=() name
  for name in "議事録 2024-04.txt" "見積書.txt" "削除済み.txt" "メモ.txt" "data.bin"; do
    listed+=("$(winepath -w "$WORK/$name" 2>/dev/null)")
  done
  start "${listed[@]}"
  local main
  main=$(xdotool search --onlyvisible --name '^ソルミナ$' | head -n 1)
  xdotool type --delay 50 'old'
  xdotool key Tab
  xdotool type --delay 50 'new'
  xdotool key F3
  local results
  results=$(timeout 20 xdotool search --sync --onlyvisible --name '実行結果' | head -n 1)
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$results")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "docs/run-results$1.png"
  # The results window moved off the screen, for the line under the fields.
  xdotool windowmove "$results" 3000 0
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$main")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "docs/run-line$1.png"
  echo "docs/run-line$1.png docs/run-results$1.png"
  stop
  rm -f "$settings"
}
results_shots ""

# The same at 144 dpi, on a screen large enough for the window at that size.
wineserver -k >/dev/null 2>&1 || true
kill "$XVFB_PID" 2>/dev/null || true
while kill -0 "$XVFB_PID" 2>/dev/null; do sleep 0.1; done  # its display number is free again
start_private_display "$first" "$last" 1280x1024x24 build/shots-xvfb.log || exit 1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -w
results_shots "-144dpi"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
wineserver -w
