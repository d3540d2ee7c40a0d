#!/usr/bin/env bash
# Starts ソルミナ's window under Wine on Linux, with the given files in its
# list: installs what is missing, builds the 64-bit Windows program, makes
# the Wine prefix (Japanese fonts, code page 932) and runs the program until
# its window is closed. On Windows, run build\...\solmina.exe instead.
#
# Usage: ./run.sh [FILE...]
# Environment: SOLMINA_WIN64_BUILD (build folder, default build/win64),
# WINEPREFIX (default build/run-prefix).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
run.sh: there is no X display (DISPLAY is not set), so the window cannot be shown.
Without a display, use the command-line tool on the same core:
  cmake -S . -B build/native && cmake --build build/native -j
  build/native/cli/solmina-cli --help
MSG
  exit 2
fi

source scripts/ensure-packages.sh
ensure_packages || { echo "run.sh: installing the packages failed" >&2; exit 1; }

if ! timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "run.sh: the X display '$DISPLAY' does not answer; is the X server running?" >&2
  echo "Without a display, use build/native/cli/solmina-cli (see ./run.sh with DISPLAY unset)." >&2
  exit 2
fi

BUILD=${SOLMINA_WIN64_BUILD:-build/win64}
echo "Building the Windows program in $BUILD ..."
mkdir -p "$BUILD"
cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" >"$BUILD.configure.log" 2>&1 \
  || { cat "$BUILD.configure.log" >&2; exit 1; }
cmake --build "$BUILD" --target solmina -j "$(nproc)" >"$BUILD.build.log" 2>&1 \
  || { tail -n 40 "$BUILD.build.log" >&2; exit 1; }

export WINEPREFIX=${WINEPREFIX:-$ROOT/build/run-prefix}
echo "Preparing the Wine prefix $WINEPREFIX (the first time takes a while) ..."
tests/wine-setup.sh
source tests/wine-env.sh
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

# The files as Windows paths (Z: is the Linux root in every Wine prefix).
args=()
for file in "$@"; do
  args+=("$(winepath -w "$(realpath -m -- "$file")" 2>/dev/null)")
done
echo "Starting ソルミナ under Wine; close its window to end."
wine "$BUILD/app/solmina.exe" "${args[@]}"
