# Sourced: ctest_count reads what one ctest run counted, for the summary of
# ./test.sh. ctest counts its entries, and each entry here is a whole test
# program (tests/CMakeLists.txt), so these are test programs, not cases.

# ctest_count <log> <exit status>: prints "<passed> <failed>" from the
# closing line "N% tests passed, F tests failed out of T" of the log. A run
# that failed (non-zero status) without counting a failure, such as one that
# ended before its closing line, counts as one failed program, so that a
# failed run never adds up to "0 failed".
ctest_count() {
  local log=$1 status=$2 line passed=0 failed=0
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    passed=$(( $(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line") - failed ))
  fi
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
  echo "$passed $failed"
}
