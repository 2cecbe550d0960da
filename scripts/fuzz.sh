#!/usr/bin/env bash
# Builds one fuzz target (Clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs it for a while, then
# prints the runs, the coverage and the findings.
#
#   fuzz.sh TARGET SECONDS    TARGET is one of: framer receive
#   fuzz.sh --list            the targets, one a line
#
# The corpus grows in build/fuzz/corpus/TARGET, seeded from fuzz/corpus/TARGET;
# an input that breaks an invariant or crashes is kept in
# build/fuzz/findings/TARGET and the script fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
targets=(framer receive)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ $# -ne 2 ] || ! [[ " ${targets[*]} " == *" $1 "* ]] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 TARGET SECONDS   (TARGET: ${targets[*]})" >&2
  exit 2
fi
target="$1"
seconds="$2"

bash "$root/scripts/install-deps.sh" clang libclang-rt-dev
source "$root/scripts/ccache-env.sh"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DKW3608_FUZZ=ON -DKW3608_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "fuzz-$target" -j"$(nproc)"

corpus="$build/corpus/$target"
findings="$build/findings/$target"
log="$build/fuzz-$target.log"
mkdir -p "$corpus" "$findings"
started="$build/fuzz-$target.started"
touch "$started"

# Leaks rooted in Qt's font library are not ours (see the file).
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/sanitizer-leaks.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

echo "fuzzing $target for $seconds s (log: $log)"
status=0
QT_QPA_PLATFORM=offscreen "$build/fuzz/fuzz-$target" -max_total_time="$seconds" -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$root/fuzz/corpus/$target" \
  >"$log" 2>&1 || status=$?

runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)"
coverage="$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)"
features="$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)"
units="$(find "$corpus" -type f | wc -l)"
found="$(find "$findings" -type f -newer "$started" | wc -l)"
echo "$target: runs ${runs:-?}, coverage ${coverage:-?} edges, ${features:-?} features, corpus $units inputs, findings $found"

if [ "$status" -ne 0 ]; then
  echo "$target: the fuzzer stopped with status $status; the end of its log:" >&2
  tail -n 40 "$log" >&2
  find "$findings" -type f -newer "$started" -printf '  finding: %p\n' >&2
  echo "reproduce with: QT_QPA_PLATFORM=offscreen $build/fuzz/fuzz-$target FINDING" >&2
  exit 1
fi
