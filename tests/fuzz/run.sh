#!/usr/bin/env bash
# Runs fuzz targets built by build.sh, one after another, for a time each:
#   tests/fuzz/run.sh SECONDS [TARGET...]      (TARGET: engine, textfile, ...)
# Without targets, every target that was built runs. Each starts from its
# seed corpus tests/fuzz/corpus/<target> (read only) and a working corpus
# build/fuzz/corpus/<target> kept between runs; a failing input is saved as
# build/fuzz/artifacts/<target>-crash-<hash> (or -leak-, -timeout-, -oom-)
# and the log as build/fuzz/logs/<target>.log. Prints one line per target;
# exits non-zero when a target found a fault or could not run.
set -uo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:?usage: tests/fuzz/run.sh SECONDS [TARGET...]}
shift
dir=${FUZZ_BUILD_DIR:-build/fuzz}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$dir"/tests/fuzz/fuzz_*; do
    [ -x "$exe" ] && targets+=("${exe##*/fuzz_}")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $dir (run tests/fuzz/build.sh)" >&2; exit 1; }

mkdir -p "$dir/artifacts" "$dir/logs"
# The file targets write a few files per input: on a memory file system
# that costs a fifth of what it costs on a disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
failed=0
for target in "${targets[@]}"; do
  exe=$dir/tests/fuzz/fuzz_$target
  seeds=tests/fuzz/corpus/$target
  work=$dir/corpus/$target
  log=$dir/logs/$target.log
  mkdir -p "$work"
  [ -x "$exe" ] && [ -d "$seeds" ] || { echo "$target: missing $exe or $seeds" >&2; failed=1; continue; }
  # A single input that runs 10 s is a hang; the sanitizers stop at the first fault.
  "$exe" "$work" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target-" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1)
  corpus=$(find "$work" -type f | wc -l)
  if [ "$rc" -eq 0 ]; then
    echo "$target: ok, ${runs:-?} runs in ${seconds} s (${speed:-?}/s), ${cov:-cov: ?}, working corpus $corpus"
  else
    failed=1
    echo "$target: FAILED (exit $rc), log $log"
    grep -m 3 -E 'FUZZ CHECK FAILED|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error|Test unit written' "$log"
  fi
done
exit $failed
