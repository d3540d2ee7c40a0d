#!/usr/bin/env bash
# The release check before publishing: makes the zips twice, each time with
# scripts/package.sh in a fresh clone of the current commit (in two folders
# of different names, no compiler cache), and compares them byte for byte.
# Each zip must also hold the licence of Oniguruma, the text of the COPYING
# that the clone's Windows build tree built from. On success the zips and
# their SHA256SUMS are left in DIST. Takes about 6 minutes on 2 cores.
# Uncommitted changes are not in the clones.
#
# Usage: scripts/check-release.sh [--out DIST]   (default: dist)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=dist
if [ $# -gt 0 ]; then
  [ "$1" = --out ] && [ $# -eq 2 ] || { echo "usage: $0 [--out DIST]" >&2; exit 2; }
  OUT=$2
fi
COMMIT=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "note: uncommitted changes are not checked; the clones hold $COMMIT" >&2
fi
WORK=$(mktemp -d /tmp/solmina-check-release.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
export CCACHE_DISABLE=1

# make <clone folder>: a fresh clone of the commit, packed into <folder>/dist.
make() {
  git clone -q --no-checkout "$ROOT" "$1"
  git -C "$1" checkout -q "$COMMIT"
  echo "== packing in $1"
  "$1/scripts/package.sh" --out "$1/dist" >"$1.log" 2>&1 || { cat "$1.log" >&2; return 1; }
}
make "$WORK/one/solmina"
make "$WORK/second-build/solmina-again"

status=0
for f in "$WORK/one/solmina/dist"/*; do
  name=$(basename "$f")
  if cmp -s "$f" "$WORK/second-build/solmina-again/dist/$name"; then
    echo "same: $name"
  else
    echo "DIFFERENT: $name" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] || { echo "the two builds differ" >&2; exit 1; }

clone=$WORK/one/solmina
for arch in win64 win32; do
  zip=$(ls "$clone/dist"/solmina-*-"$arch".zip 2>/dev/null || true)
  licence=$(unzip -p "$zip" LICENSE-oniguruma.txt 2>/dev/null | tr -d '\r' || true)
  if [ -n "$licence" ] && [ "$licence" = "$(cat "$clone/build/$arch/oniguruma/COPYING")" ]; then
    echo "licence: $(basename "$zip") holds LICENSE-oniguruma.txt"
  else
    echo "$(basename "${zip:-the $arch zip}") holds no LICENSE-oniguruma.txt with the text of Oniguruma's COPYING" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] || exit 1
mkdir -p "$OUT"
cp "$WORK/one/solmina/dist"/* "$OUT/"
echo "release of $COMMIT in $OUT:"
cat "$OUT/SHA256SUMS"
