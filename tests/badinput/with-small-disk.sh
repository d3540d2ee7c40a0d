#!/usr/bin/env bash
# Runs the test cases that need a small disk: mounts a size-limited tmpfs
# (64 KiB) on a fresh folder, names it in SOLMINA_SMALL_DISK (as a Windows
# path when the test is a Windows exe, which then runs under Wine), runs the
# exe with the given GoogleTest filter, and unmounts. Mounting needs root:
# without it, or when the mount is refused, exits 77 (ctest: skipped).
# Fails when a case skipped itself instead of running.
#
# Usage: with-small-disk.sh <test exe> <gtest filter>
set -uo pipefail
exe=$1
filter=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

[ "$(id -u)" -eq 0 ] || { echo "mounting a tmpfs needs root"; exit 77; }
disk=$(mktemp -d /tmp/solmina-small-disk.XXXXXX)
if ! mount -t tmpfs -o size=64k tmpfs "$disk"; then
  rmdir "$disk"
  echo "cannot mount a tmpfs here"
  exit 77
fi
trap 'umount "$disk" 2>/dev/null || umount -l "$disk"; rmdir "$disk"' EXIT

if [[ $exe == *.exe ]]; then
  source "$here/../wine-env.sh"
  SOLMINA_SMALL_DISK=$(winepath -w "$disk" 2>/dev/null)
  run=("$here/../wine-run.sh" "$exe")
else
  SOLMINA_SMALL_DISK=$disk
  run=("$exe")
fi
export SOLMINA_SMALL_DISK
output=$("${run[@]}" --gtest_filter="$filter" --gtest_color=no </dev/null 2>&1)
status=$?
printf '%s\n' "$output"
[ "$status" -eq 0 ] || exit "$status"
if grep -q '^\[  SKIPPED \]' <<<"$output" || ! grep -qE '^\[  PASSED  \] [1-9]' <<<"$output"; then
  echo "no case ran on the small disk" >&2
  exit 1
fi
