#!/usr/bin/env bash
# Checks scripts/explore-deep.sh, the on-demand deep run, on a shallow depth:
# with a sound explorer its totals, the allowed outcomes' counts included,
# must equal the explorer's own run over every state in one process, and it
# must pass; with an explorer that has a fault planted it must fail and name
# the state where the violation was.
#
#   check-explore-deep.sh ROOT SOUND_EXPLORER PLANTED_EXPLORER PLANTED_STATE
set -uo pipefail
root="$1" sound="$2" planted="$3" planted_state="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

# The figures of a totals line: tried, ended early, violating.
figures() { grep -m1 -E "^explore(-deep)?: depth [0-9]+ from [0-9]+ states( \([0-9]+ reported\))?:" | grep -oE "[0-9]+ (sequences tried|ended at|with violations)" | cut -d' ' -f1 | paste -sd' '; }

# The allowed outcomes met, "NAME COUNT" a line, sorted.
allowed() { sed -nE 's/^explore(-deep)?: ([0-9]+) sequences met the allowed outcome ([a-z-]+).*/\3 \2/p' | sort; }

whole_output="$("$sound" --depth 1 2>/dev/null)"
whole="$(figures <<< "$whole_output")"
whole_allowed="$(allowed <<< "$whole_output" | paste -sd,)"
deep_output="$(EXPLORER="$sound" LOGS="$work/sound" bash "$root/scripts/explore-deep.sh" 1 2 2>&1)"
status=$?
deep="$(figures <<< "$deep_output")"
deep_allowed="$(allowed <<< "$deep_output" | paste -sd,)"
echo "one process: $whole; state by state: $deep"
[ "$status" -eq 0 ] || fail "the deep run with a sound explorer ended with status $status"
[ -n "$whole" ] && [ "$whole" = "$deep" ] || fail "the deep run's totals ($deep) are not the explorer's own ($whole)"
[ -n "$whole_allowed" ] && [ "$whole_allowed" = "$deep_allowed" ] ||
  fail "the deep run's allowed outcomes ($deep_allowed) are not the explorer's own ($whole_allowed)"
states="$("$sound" --list-states | wc -l)"
grep -qF "from $states states ($states reported)" <<< "$deep_output" || fail "not every one of the $states states reported"

planted_output="$(EXPLORER="$planted" LOGS="$work/planted" bash "$root/scripts/explore-deep.sh" 1 2 2>&1)"
status=$?
[ "$status" -ne 0 ] || fail "the deep run passed with a fault planted in the program"
grep -qF "$planted_state ended with exit 1" <<< "$planted_output" ||
  fail "the deep run did not name $planted_state, where the planted fault violates"

if [ "$failed" -ne 0 ]; then
  tail -n 8 <<< "$deep_output"
  tail -n 8 <<< "$planted_output"
  exit 1
fi
echo "the deep run sums every state and fails on the planted fault at $planted_state"
