#!/usr/bin/env bash
# Makes the release for Windows users: DIST/solmina-VERSION-win64.zip and
# DIST/solmina-VERSION-win32.zip, each holding solmina.exe, solmina-cli.exe,
# guide-ja.txt (docs/guide-ja.md), CHANGELOG.txt (CHANGELOG.md),
# LICENSE-oniguruma.txt (the licence of the regular-expression engine linked
# into the programs, as its build tree copied it) and SHA256SUMS of those
# five, and DIST/SHA256SUMS of the two zips. VERSION is
# project(VERSION) of CMakeLists.txt; CHANGELOG.md must have an entry for it.
#
# The same commit gives the same bytes: the programs are linked without a
# time stamp and stripped with none, the texts are made from the sources,
# and every zip entry has the time of the commit (UTC), mode 0644, no extra
# fields, in sorted order. (With the same compilers and zip: another
# toolchain may give other bytes.)
#
# Usage: scripts/package.sh [--out DIST] [--builds DIR]
#   --out DIST    where the zips go (default: dist)
#   --builds DIR  the folder holding the build trees win64/ and win32/
#                 (default: build, the trees ./test.sh builds and tests)
# Environment: SOURCE_DATE_EPOCH, the zip entries' time in seconds since
# 1970 (default: the time of the last commit).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=dist
BUILDS=build
while [ $# -gt 0 ]; do
  case $1 in
    --out) OUT=$2; shift 2 ;;
    --builds) BUILDS=$2; shift 2 ;;
    *) echo "usage: $0 [--out DIST] [--builds DIR]" >&2; exit 2 ;;
  esac
done
mkdir -p "$OUT" "$BUILDS"
OUT=$(cd "$OUT" && pwd)
BUILDS=$(cd "$BUILDS" && pwd)
source scripts/ensure-packages.sh
ensure_packages || { echo "package installation failed" >&2; exit 1; }

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) \
    || { echo "not a git clone: set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
[ "$SOURCE_DATE_EPOCH" -ge 315532800 ] || SOURCE_DATE_EPOCH=315532800  # zip dates start in 1980
if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "warning: uncommitted changes; these zips are not those of a commit" >&2
fi

WORK=$(mktemp -d /tmp/solmina-package.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# build <arch> <triplet>: configures and builds the two programs.
build() {
  local dir=$BUILDS/$1
  echo "== build $1 ($dir)"
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$2.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$WORK/$1.configure.log" 2>&1 \
    || { cat "$WORK/$1.configure.log" >&2; return 1; }
  cmake --build "$dir" -j "$(nproc)" --target solmina solmina-cli >"$WORK/$1.build.log" 2>&1 \
    || { tail -n 60 "$WORK/$1.build.log" >&2; return 1; }
}

# version_of <arch>: the project's version as CMake read it.
version_of() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILDS/$1/CMakeCache.txt"; }

# sums <file...>: sha256sum lines, CR LF, as sha256sum -c reads them.
sums() { sha256sum -- "$@" | sed 's/$/\r/'; }

# stage <arch> <triplet> <folder>: the zip's files, dated and with fixed modes.
stage() {
  local dir=$BUILDS/$1 folder=$3
  mkdir -p "$folder"
  # strip stamps the current time into the PE header unless told a time;
  # 0 is what the link wrote.
  SOURCE_DATE_EPOCH=0 "$2-w64-mingw32-strip" -o "$folder/solmina.exe" "$dir/app/solmina.exe"
  SOURCE_DATE_EPOCH=0 "$2-w64-mingw32-strip" -o "$folder/solmina-cli.exe" "$dir/cli/solmina-cli.exe"
  scripts/notepad-text.sh docs/guide-ja.md "$folder/guide-ja.txt"
  scripts/notepad-text.sh CHANGELOG.md "$folder/CHANGELOG.txt"
  # The licence as written, with CR LF for Notepad (not through
  # notepad-text.sh, which would take its backticks for Markdown).
  [ -f "$dir/oniguruma/COPYING" ] || { echo "$dir/oniguruma/COPYING is missing: is $dir a Windows build?" >&2; return 1; }
  sed 's/\r*$/\r/' "$dir/oniguruma/COPYING" >"$folder/LICENSE-oniguruma.txt"
  (cd "$folder" && sums CHANGELOG.txt LICENSE-oniguruma.txt guide-ja.txt solmina-cli.exe solmina.exe > SHA256SUMS)
  chmod 0644 "$folder"/*
  touch -d "@$SOURCE_DATE_EPOCH" "$folder"/*
}

# pack <folder> <zip>: the folder's files in C order, no extra fields.
pack() {
  rm -f "$2"
  (cd "$1" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort \
    | TZ=UTC0 zip -X -9 -q "$2" -@)
}

build win64 x86_64
build win32 i686
VERSION=$(version_of win64)
[ -n "$VERSION" ] && [ "$VERSION" = "$(version_of win32)" ] \
  || { echo "cannot read one version from the two build trees" >&2; exit 1; }
first_entry=$(sed -n 's/^## \([^ ]*\).*/\1/p' CHANGELOG.md | head -n 1)
[ "$first_entry" = "$VERSION" ] \
  || { echo "CHANGELOG.md: its newest entry is '$first_entry', not $VERSION" >&2; exit 1; }

zips=()
for pair in win64:x86_64 win32:i686; do
  arch=${pair%%:*}
  stage "$arch" "${pair#*:}" "$WORK/$arch"
  zip=solmina-$VERSION-$arch.zip
  pack "$WORK/$arch" "$WORK/$zip"
  zips+=("$zip")
done
(cd "$WORK" && sums "${zips[@]}" > SHA256SUMS)
for f in "${zips[@]}" SHA256SUMS; do mv -f "$WORK/$f" "$OUT/$f"; done
echo "== release $VERSION"
for f in "${zips[@]}" SHA256SUMS; do echo "$OUT/$f"; done
