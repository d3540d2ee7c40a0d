#!/usr/bin/env bash
# Creates the project's Wine prefix once and sets what the tests and the
# window need: no 2-second wait when a top-level window hides (no window
# manager under Xvfb), and font replacements so that Japanese renders.
# Then starts a persistent wineserver and warms it up, so that each test
# exe starts in a fraction of a second.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi
if [ ! -f "$WINEPREFIX/.solmina-configured" ]; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  reg=$(mktemp --suffix=.reg)
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in 'ＭＳ Ｐゴシック' 'MS PGothic' 'MS UI Gothic' 'Tahoma'; do
      printf '"%s"="IPAPGothic"\r\n' "$face"
    done
    for face in 'ＭＳ ゴシック' 'MS Gothic'; do
      printf '"%s"="IPAGothic"\r\n' "$face"
    done
  } | iconv -f UTF-8 -t UTF-16 > "$reg"
  wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" </dev/null >/dev/null 2>&1
  rm -f "$reg"
  wineserver -w
  touch "$WINEPREFIX/.solmina-configured"
fi
# Wine draws the caption buttons with its Marlett font, which it does not
# find in its data folder here: put it in the prefix's font folder.
if [ -f /usr/share/wine/fonts/marlett.ttf ] && [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; then
  cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi
# Persistent server plus a warm-up, before ctest starts any exe.
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
