#!/usr/bin/env bash
# Runs the explorer deeper than CI does, on demand: every sequence of up to
# DEPTH events (default 4) from every start state, in an optimised build,
# JOBS explorers side by side (default: one per core). Each explorer takes
# the next start state as soon as it is free, so the cores stay busy until
# the last state is done. Prints each state's line and the totals, keeps the
# logs in build/explore-deep/, and exits non-zero when a sequence violated,
# a state was not reached, a sequence was lost, or an explorer did not finish.
#
#   scripts/explore-deep.sh            # depth 4, every core
#   scripts/explore-deep.sh 5 2        # depth 5, two explorers
#
# EXPLORER=path runs that explorer instead of building one; LOGS=folder keeps
# the logs there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
depth="${1:-4}"
jobs="${2:-$(nproc)}"
build="${BUILD_DIR:-$root/build/explore}"
logs="${LOGS:-$root/build/explore-deep}"

explorer="${EXPLORER:-}"
if [ -z "$explorer" ]; then
  bash "$root/scripts/install-deps.sh"
  source "$root/scripts/ccache-env.sh"
  # Optimised with assertions off, as the program ships: about 1.5 times the
  # test build's speed.
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKW3608_BUILD_TESTS=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
  cmake --build "$build" --target kw3608-explore -j"$(nproc)"
  explorer="$build/tools/explore/kw3608-explore"
fi

mapfile -t states < <(QT_QPA_PLATFORM=offscreen "$explorer" --list-states 2>/dev/null)
if [ "${#states[@]}" -eq 0 ]; then
  echo "explore-deep: the explorer listed no start states" >&2
  exit 1
fi
rm -rf "$logs"
mkdir -p "$logs"

echo "explore-deep: depth $depth from ${#states[@]} states, $jobs explorers side by side; logs in $logs"
started=$(date +%s)
# The scan's states have the fewest sequences after them: they go last, so
# no long state is left for one core at the end.
printf '%s\n' "${states[@]}" | tac |
  xargs -P "$jobs" -I{} bash -c '
    QT_QPA_PLATFORM=offscreen "$0" --depth "$1" --from "$2" >"$3/$2.log" 2>"$3/$2.trace"
    code=$?
    echo "$code" >"$3/$2.code"
    echo "$2 (exit $code): $(grep -m1 "^explore: depth" "$3/$2.log" || echo "no totals")"' \
    "$explorer" "$depth" {} "$logs"
elapsed=$(( $(date +%s) - started ))

failed=0
for state in "${states[@]}"; do
  code="$(cat "$logs/$state.code" 2>/dev/null || echo "none")"
  if [ "$code" != 0 ]; then
    echo "explore-deep: $state ended with exit $code (1: violations, 3: not reached, 4: a sequence lost; see $logs/$state.log)" >&2
    failed=1
  fi
done

# The totals of every state's summary: sequences, violations, allowed outcomes.
cat "$logs"/*.log | awk -v depth="$depth" -v states="${#states[@]}" -v elapsed="$elapsed" '
  /^explore: depth [0-9]+ from/ {
    for (i = 1; i + 2 <= NF; i++) {
      if ($(i + 1) == "sequences" && $(i + 2) == "tried,") tried += $i
      if ($(i + 1) == "ended" && $(i + 2) == "at") ended += $i
      if ($(i + 1) == "with" && $(i + 2) == "violations,") violating += $i
    }
    reports++
  }
  /sequences met the allowed outcome/ { name = $8; sub(/:$/, "", name); allowed[name] += $2 }
  END {
    printf "explore-deep: depth %d from %d states (%d reported): %d sequences tried, %d ended at an event that could not happen, %d with violations, in %d s of wall time", depth, states, reports, tried, ended, violating, elapsed
    if (elapsed > 0) printf " (%d sequences a second)", (tried + ended) / elapsed
    printf "\n"
    for (name in allowed) printf "explore-deep: %d sequences met the allowed outcome %s\n", allowed[name], name
  }'
reported=$(grep -l "^explore: depth" "$logs"/*.log 2>/dev/null | wc -l)
if [ "$reported" -ne "${#states[@]}" ]; then
  echo "explore-deep: only $reported of ${#states[@]} states reported their totals" >&2
  failed=1
fi
exit "$failed"
