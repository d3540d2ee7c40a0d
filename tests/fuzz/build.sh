#!/usr/bin/env bash
# Builds the libFuzzer targets into build/fuzz (or the folder given): clang,
# every core library instrumented for coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer with no recovery, so any fault stops the run.
# Prints nothing but errors; exits non-zero when the build fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build/fuzz}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
mkdir -p "$dir"
cmake -S . -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DSOLMINA_FUZZ=ON >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; exit 1; }
cmake --build "$dir" -j 2 --target fuzz_targets >"$dir/build.log" 2>&1 \
  || { tail -n 60 "$dir/build.log" >&2; exit 1; }
