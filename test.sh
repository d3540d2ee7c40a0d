#!/usr/bin/env bash
# Builds everything (native, native with sanitizers, win64, win32) and runs
# the tests: native, native under ASan+UBSan, and win64 under Wine with its
# windows on a private Xvfb display, then the script suites. The win32
# build is a compile check: 32-bit Wine cannot run on this kind of machine,
# so its programs are built and not run. Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
source scripts/xvfb.sh
source scripts/ctest-count.sh
ensure_packages || { echo "package installation failed" >&2; exit 1; }

JOBS=$(nproc)
# The four configurations are the presets of CMakePresets.json, each
# building in build/<name>.
build() {  # build <name>
  local dir=build/$1
  echo "== build $1"
  cmake --preset "$1" >"$dir.configure.log" 2>&1 \
    || { mkdir -p build; cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$JOBS" >"$dir.build.log" 2>&1 \
    || { tail -n 60 "$dir.build.log"; return 1; }
}
mkdir -p build
failed=0
for b in native asan win64 win32; do
  build "$b" || { echo "BUILD FAILED: $b" >&2; exit 1; }
done

# A private X display for the window tests (never the caller's DISPLAY),
# and the project's Wine prefix.
XVFB_PID=""
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT
start_private_display 91 120 1280x1024x24 build/xvfb.log \
  || { echo "test.sh: no X display for the window tests; stopping" >&2; exit 1; }
echo "== display $DISPLAY (Xvfb)"
source tests/wine-env.sh
tests/wine-setup.sh || { echo "Wine prefix setup failed" >&2; exit 1; }

# The summary counts test programs (each one ctest entry, however many cases
# it holds) over the three ctest runs, and each script suite once; its last
# line is the sum of the two.
programs_passed=0; programs_failed=0; suites_passed=0; suites_failed=0
run_ctest() {  # run_ctest <name>
  echo "== test $1"
  local log=build/$1.ctest.log
  ctest --test-dir "build/$1" --output-on-failure --no-tests=error -j 1 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]} passed failed_here
  read -r passed failed_here < <(ctest_count "$log" "$rc")
  programs_passed=$((programs_passed + passed)); programs_failed=$((programs_failed + failed_here))
  [ "$rc" -eq 0 ] || failed=1
}
run_ctest native
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest asan
run_ctest win64

# Extra suites (fuzz, analysers, end to end) add themselves here.
for extra in tests/suites/*.sh; do
  [ -x "$extra" ] || continue
  echo "== suite $(basename "$extra" .sh)"
  if "$extra"; then suites_passed=$((suites_passed + 1)); else suites_failed=$((suites_failed + 1)); failed=1; fi
done

echo
echo "Test programs run by ctest (native, asan, win64): $programs_passed passed, $programs_failed failed"
echo "Script suites (tests/suites): $suites_passed passed, $suites_failed failed"
echo "win32: built, not run (32-bit Wine cannot run here)"
echo "Summary: $((programs_passed + suites_passed)) passed, $((programs_failed + suites_failed)) failed"
exit $failed
