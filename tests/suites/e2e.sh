#!/usr/bin/env bash
# The real program end to end under Wine (tests/e2e/e2e.sh), on the display
# and in the Wine prefix that ./test.sh prepared.
exec "$(dirname "$0")/../e2e/e2e.sh" "$@"
