#!/usr/bin/env bash
# Builds the programs (installing what is missing) and starts the bench: the
# programmer working against a simulated transmitter, no cable needed.
# build/run/kw3608-programmer is the programmer alone, for a real cable.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# A folder of its own (Release), so running the tests after it does not rebuild everything.
build="${BUILD_DIR:-$root/build/run}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKW3608_BUILD_TESTS=OFF
cmake --build "$build" --target kw3608-programmer kw3608-bench kw3608-sim -j"$(nproc)"
exec "$build/tools/bench/kw3608-bench"
