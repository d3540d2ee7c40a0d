#!/usr/bin/env bash
# Runs the Windows tests whose names contain "AsOrdinaryUser" under Wine as
# an ordinary user (nobody). Wine running as root writes to read-only files,
# which Windows refuses; as an ordinary user it refuses them as Windows does.
# Each such test skips itself unless SOLMINA_AS_ORDINARY_USER is set.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the ordinary-user tests run in the normal Wine pass"; exit 0
fi
work=$(mktemp -d /tmp/solmina-ordinary-XXXXXX)
trap 'setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/home" WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/bin"
# Only the exes that hold such tests, copied where nobody can read them.
found=0
for exe in "$ROOT"/build/win64/tests/*/*.exe; do
  grep -qa AsOrdinaryUser "$exe" || continue
  cp "$exe" "$work/bin/"
  found=1
done
[ "$found" -eq 1 ] || { echo "no ordinary-user tests found"; exit 1; }
chown -R 65534:65534 "$work"
chmod 755 "$work"
as_nobody() {
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=ja_JP.UTF-8 SOLMINA_AS_ORDINARY_USER=1 "$@"
}
as_nobody wineboot -i </dev/null >/dev/null 2>&1
status=0
for exe in "$work"/bin/*.exe; do
  echo "-- $(basename "$exe") as nobody"
  log="$work/log.txt"
  as_nobody wine "$exe" --gtest_filter='*AsOrdinaryUser*' --gtest_color=no </dev/null >"$log" 2>&1 || status=1
  grep -E '^\[ *(RUN|OK|FAILED|PASSED|SKIPPED) *\]|Failure|Expected|Which is' "$log" || true
  # A skipped test here means the ordinary-user setting did not reach it.
  if grep -q '^\[  SKIPPED \]' "$log" || ! grep -q '^\[  PASSED  \]' "$log"; then status=1; fi
done
exit $status
