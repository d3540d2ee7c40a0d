#!/usr/bin/env bash
# Suite: the parts of ./test.sh that decide what it reports. The private
# display: an Xvfb that does not start stops it with a message, and the
# caller's DISPLAY is never taken instead; one that starts is the one used.
# The counts: each ctest run adds what its closing line says, and a failed
# run without one still counts a failure. The deb-src entries that the set-up
# adds for Oniguruma's source: one for each deb entry of the machine's files
# (deb822 and one-line) that no deb-src entry of theirs covers, with its
# keyring and options, none for a disabled one, nothing when all are covered.
set -uo pipefail
cd "$(dirname "$0")/../.."
source scripts/xvfb.sh
source scripts/ctest-count.sh
source scripts/oniguruma-source.sh
work=$(mktemp -d /tmp/solmina-scripts-XXXXXX)
started=""
trap '[ -n "$started" ] && kill "$started" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }

# An Xvfb that ends at once, with a display inherited from the caller.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "cannot open the screen" >&2\nexit 1\n' >"$work/bin/Xvfb"
chmod +x "$work/bin/Xvfb"
message=$( (
  export DISPLAY=:0
  PATH="$work/bin:$PATH" start_private_display 121 140 320x200x24 "$work/dead.log" 2>&1
  echo "status=$? DISPLAY=${DISPLAY-unset} XVFB_PID=$XVFB_PID"
) )
grep -q "Xvfb did not start" <<<"$message" || fail "no message for an Xvfb that ended: $message"
grep -q "cannot open the screen" <<<"$message" || fail "the message does not show Xvfb's output: $message"
grep -q "status=1 DISPLAY=unset XVFB_PID=\$" <<<"$message" \
  || fail "a dead Xvfb left: ${message##*$'\n'}"

# A real one: DISPLAY names it and it answers with its screen's size.
( export DISPLAY=:0; start_private_display 121 140 320x200x24 "$work/live.log" 2>&1
  echo "status=$? $DISPLAY $XVFB_PID" ) >"$work/live" 
read -r status display pid < <(tail -n 1 "$work/live")
started=${pid:-}
if [ "$status" != "status=0" ]; then
  fail "Xvfb did not start: $(cat "$work/live")"
elif [ "$display" = ":0" ] || [ "$(DISPLAY=$display xdotool getdisplaygeometry 2>/dev/null)" != "320 200" ]; then
  fail "DISPLAY is $display, not the new 320x200 server"
fi

# No free number in the range: the number of a display that exists.
if [ -n "$started" ]; then
  taken=${display#:}
  out=$( (start_private_display "$taken" "$taken" 320x200x24 "$work/none.log" 2>&1; echo "status=$?") )
  grep -q "no free X display number in :$taken" <<<"$out" && grep -q "status=1" <<<"$out" \
    || fail "a range without a free number: $out"
fi

# ctest_count <closing line or nothing> <status> <expected "passed failed">
check_count() {
  printf 'Test project /x\n%s\n' "$1" >"$work/ctest.log"
  local got
  got=$(ctest_count "$work/ctest.log" "$2")
  [ "$got" = "$3" ] || fail "ctest_count '$1' (status $2): $got instead of $3"
}
check_count "100% tests passed, 0 tests failed out of 25" 0 "25 0"
check_count "96% tests passed, 1 tests failed out of 25" 8 "24 1"
check_count "0% tests passed, 3 tests failed out of 3" 8 "0 3"
check_count "100% tests passed, 0 tests failed out of 1" 0 "1 0"
check_count "" 8 "0 1"                                            # ended before its closing line
check_count "100% tests passed, 0 tests failed out of 25" 2 "25 1"  # failed after it all the same

# solmina_deb_src_entries over a machine's files: debian.sources (deb822)
# and sources.list (one-line).
mkdir -p "$work/apt"
cat >"$work/apt/debian.sources" <<'ENTRIES'
# A comment, then a stanza of two suites; one with deb-src already; a
# disabled one; one whose key is inline.
Types: deb
URIs: http://deb.example/debian
Suites: bookworm bookworm-updates
Components: main contrib
Architectures: amd64
Signed-By: /usr/share/keyrings/example.gpg

Types: deb deb-src
URIs: http://both.example/debian
Suites: bookworm
Components: main

Types: deb
Enabled: no
URIs: http://off.example/debian
Suites: bookworm
Components: main

types: deb
uris: http://inline.example/debian/
suites: stable
components: main
check-valid-until: no
signed-by:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGN
 -----END PGP PUBLIC KEY BLOCK-----
ENTRIES
cat >"$work/apt/sources.list" <<'ENTRIES'
deb [arch=amd64 signed-by=/k.gpg] http://line.example/debian bookworm main non-free # a comment
# deb http://commented.example/debian bookworm main
deb-src http://covered.example/debian bookworm main
deb http://covered.example/debian/ bookworm main
deb [ trusted=yes ] http://flat.example/repo ./
ENTRIES
expected=$(cat <<'ENTRIES'
Types: deb-src
URIs: http://deb.example/debian
Suites: bookworm
Components: main contrib
Signed-By: /usr/share/keyrings/example.gpg

Types: deb-src
URIs: http://deb.example/debian
Suites: bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/example.gpg

Types: deb-src
URIs: http://inline.example/debian/
Suites: stable
Components: main
Check-Valid-Until: no
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGN
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb-src
URIs: http://line.example/debian
Suites: bookworm
Components: main non-free
Signed-By: /k.gpg

Types: deb-src
URIs: http://flat.example/repo
Suites: ./
Trusted: yes
ENTRIES
)
got=$(solmina_deb_src_entries "$work/apt/debian.sources" "$work/apt/sources.list")
[ "$got" = "$expected" ] || fail "deb-src entries differ: $(diff <(echo "$expected") <(echo "$got"))"
printf 'Types: deb deb-src\nURIs: http://x.example/d\nSuites: s\nComponents: main\n' >"$work/apt/covered.sources"
got=$(solmina_deb_src_entries "$work/apt/covered.sources")
[ -z "$got" ] || fail "deb-src entries for a machine that has them all: $got"

[ "$failures" -eq 0 ] && echo "scripts: passed"
exit $((failures > 0))
