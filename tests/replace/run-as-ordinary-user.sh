#!/usr/bin/env bash
# Runs Windows test cases under Wine as an ordinary user: Wine run as root
# opens a read-only file for writing anyway, so the read-only cases would
# only skip. As root, the exe runs as user "nobody" with a Wine prefix of
# its own (created here, removed afterwards); otherwise as the caller.
# Fails when a case was skipped instead of run.
#
# Usage: run-as-ordinary-user.sh <test.exe> <gtest filter>
set -uo pipefail
exe=$1
filter=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "$(id -u)" -ne 0 ]; then
  output=$("$here/../wine-run.sh" "$exe" --gtest_filter="$filter" 2>&1)
  status=$?
else
  home=$(mktemp -d /tmp/solmina-user.XXXXXX)
  chmod 755 "$home"
  chown 65534:65534 "$home"
  as_user() {
    setpriv --reuid=65534 --regid=65534 --clear-groups \
      env -i PATH=/usr/bin:/bin HOME="$home" WINEPREFIX="$home/wine" WINEDEBUG=-all \
      WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=ja_JP.UTF-8 "$@"
  }
  as_user wineboot -i </dev/null >/dev/null 2>&1
  output=$(as_user wine "$exe" --gtest_filter="$filter" </dev/null 2>&1)
  status=$?
  as_user wineserver -k >/dev/null 2>&1
  rm -rf "$home"
fi
printf '%s\n' "$output"
[ "$status" -eq 0 ] || exit "$status"
if grep -q 'SKIPPED' <<<"$output"; then
  echo "a case was skipped instead of run as an ordinary user" >&2
  exit 1
fi
grep -q 'PASSED' <<<"$output"
