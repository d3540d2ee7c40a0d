#!/usr/bin/env bash
# Suite: builds the libFuzzer targets into build/fuzz and gives each a short
# run (25 s) from its seed corpus. Any finding fails the suite; the failing
# input is left in build/fuzz/artifacts. Longer runs: see tests/fuzz/README.md.
set -uo pipefail
cd "$(dirname "$0")/../.."
tests/fuzz/build.sh || { echo "fuzz build failed" >&2; exit 1; }
tests/fuzz/run.sh "${FUZZ_SECONDS:-25}"
