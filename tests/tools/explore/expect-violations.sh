#!/usr/bin/env bash
# Runs an explorer built with a fault planted in the program and passes only
# when it reports the fault: exit status 1 with at least one violation naming
# FRAGMENT (the rule that is there for that fault). Any other end (no
# violation, only other rules' violations, a crash, a state not reached)
# fails, with the explorer's last lines.
#
#   expect-violations.sh FRAGMENT EXPLORER ARGUMENTS...
set -uo pipefail
fragment="$1"
shift
output="$("$@" 2>&1)"
status=$?
# No pipe into grep -q here: it stops reading at its first match, and with
# pipefail the writer's SIGPIPE would fail a run that found the fault.
violations="$(grep -A 2 '^VIOLATION' <<< "$output" || true)"
if [ "$status" -eq 1 ] && grep -qF -- "$fragment" <<< "$violations"; then
  grep -m 3 -A 2 '^VIOLATION' <<< "$output"
  echo "the planted fault was found: \"$fragment\""
  exit 0
fi
tail -n 20 <<< "$output"
echo "FAILED: the explorer with a planted fault ended with status $status and reported no violation naming \"$fragment\"" >&2
exit 1
