#!/usr/bin/env bash
# Builds the benchmarks (Release, in build/benchmarks) and prints each figure with
# the floor it is judged against, measured in the same run, and their ratio.
#   benchmarks.sh [CPU_SECONDS]   seconds of CPU measurement per situation (default 20)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCHMARKS_BUILD_DIR:-$root/build/benchmarks}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKW3608_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target kw3608-benchmarks -j"$(nproc)"
"$build/benchmarks/kw3608-benchmarks" --cpu-seconds "${1:-20}"
