#!/usr/bin/env bash
# Runs an explorer built with a fault planted in the program and passes only
# when it reports the fault: exit status 1 with at least one violation named.
# Any other end (no violation, a crash, a state not reached) fails, with the
# explorer's last lines.
#
#   expect-violations.sh EXPLORER ARGUMENTS...
set -uo pipefail
output="$("$@" 2>&1)"
status=$?
if [ "$status" -eq 1 ] && grep -q '^VIOLATION' <<< "$output"; then
  grep -m 3 -A 2 '^VIOLATION' <<< "$output"
  echo "the planted fault was found"
  exit 0
fi
tail -n 20 <<< "$output"
echo "FAILED: the explorer with a planted fault ended with status $status and reported no violation" >&2
exit 1
