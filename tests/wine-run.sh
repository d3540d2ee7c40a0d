#!/usr/bin/env bash
# CMake's cross-compiling emulator: runs one Windows exe under Wine in the
# project's prefix (made by tests/wine-setup.sh).
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
exec wine "$@"
