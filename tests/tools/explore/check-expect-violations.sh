#!/usr/bin/env bash
# Checks expect-violations.sh, the verdict of every planted-fault explorer
# run, against stand-in explorers: a long report naming the fault must pass
# (as a random walk's twenty described violations are; a pipe into grep -q
# once failed such a report when the writer met a closed pipe), and a report
# naming another rule, a run without violations or a crash must each fail.
#
#   check-expect-violations.sh EXPECT_VIOLATIONS_SCRIPT
set -uo pipefail
judge="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stand_in() {  # NAME EXIT_STATUS TEXT_OF_EACH_VIOLATION
  {
    echo '#!/usr/bin/env bash'
    echo "for i in \$(seq 1 5000); do echo \"VIOLATION \$i:\"; echo \"  $3\"; echo '  from SUCCESS'; done"
    echo "exit $2"
  } > "$work/$1"
  chmod +x "$work/$1"
}
stand_in found 1 "register 12, the other half of the source"
stand_in other-rule 1 "an exception was traced"
stand_in crashed 134 "register 12, the other half of the source"
printf '#!/usr/bin/env bash\necho "no violation"\nexit 0\n' > "$work/clean"
chmod +x "$work/clean"
failed=0
expect() {  # WANTED_STATUS EXPLORER
  bash "$judge" "register 12, the other half" "$work/$2" > "$work/out" 2>&1
  local status=$?
  if [ "$status" -ne "$1" ]; then
    echo "FAILED: the verdict on the stand-in \"$2\" is $status, not $1"
    tail -n 5 "$work/out"
    failed=1
  else
    echo "ok: $2 gives $status"
  fi
}
expect 0 found
expect 1 other-rule
expect 1 crashed
expect 1 clean
exit "$failed"
