#!/usr/bin/env bash
# Builds everything (native, native with sanitizers, win64, win32) and runs
# every test: native, native under ASan+UBSan, and win64 under Wine with its
# windows on a private Xvfb display. Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
source scripts/ensure-packages.sh
ensure_packages || { echo "package installation failed" >&2; exit 1; }

JOBS=$(nproc)
declare -A CONFIG=(
  [native]=""
  [asan]="-DSOLMINA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"
  [win64]="-DCMAKE_TOOLCHAIN_FILE=$ROOT/cmake/mingw-x86_64.cmake"
  [win32]="-DCMAKE_TOOLCHAIN_FILE=$ROOT/cmake/mingw-i686.cmake"
)
build() {  # build <name>
  local dir=build/$1
  echo "== build $1"
  # shellcheck disable=SC2086
  cmake -S . -B "$dir" ${CONFIG[$1]} >"$dir.configure.log" 2>&1 \
    || { mkdir -p build; cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$JOBS" >"$dir.build.log" 2>&1 \
    || { tail -n 60 "$dir.build.log"; return 1; }
}
mkdir -p build
failed=0
for b in native asan win64 win32; do
  build "$b" || { echo "BUILD FAILED: $b" >&2; exit 1; }
done

# A private X display for the window tests, and the project's Wine prefix.
XVFB_PID=""
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT
source scripts/private-display.sh
start_private_display 91 120 || { echo "no free X display number" >&2; exit 1; }
source tests/wine-env.sh
tests/wine-setup.sh || { echo "Wine prefix setup failed" >&2; exit 1; }

total_pass=0; total_fail=0
run_ctest() {  # run_ctest <name>
  echo "== test $1"
  local log=build/$1.ctest.log
  ctest --test-dir "build/$1" --output-on-failure -j 1 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    local f t
    f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
    total_pass=$((total_pass + t - f)); total_fail=$((total_fail + f))
  fi
  [ "$rc" -eq 0 ] || failed=1
}
run_ctest native
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest asan
run_ctest win64

# Extra suites (fuzz, analysers, end to end) add themselves here.
for extra in tests/suites/*.sh; do
  [ -x "$extra" ] || continue
  echo "== suite $(basename "$extra" .sh)"
  if "$extra"; then total_pass=$((total_pass + 1)); else total_fail=$((total_fail + 1)); failed=1; fi
done

echo
echo "Summary: $total_pass passed, $total_fail failed"
exit $failed
