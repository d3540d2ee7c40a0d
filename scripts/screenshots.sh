#!/usr/bin/env bash
# Takes the pictures of the window for the documentation: the main window
# empty, with files listed, during a replace run, the preview dialog and the
# about box, as PNG files in docs/. Starts the program under Wine on a private Xvfb display
# with a small screen, so that the about box shows over the main window.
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
start_private_display "$first" "$last" 640x500x24 build/shots-xvfb.log || exit 1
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

start
xdotool key F10 Right Right Return Return
sleep 1.5
shot about-box
xdotool key Return
sleep 0.5
stop
