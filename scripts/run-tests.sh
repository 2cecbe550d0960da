#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test headless.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# A folder of its own (Debug), apart from the run command's Release build.
build="${BUILD_DIR:-$root/build/tests}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKW3608_BUILD_TESTS=ON
cmake --build "$build" -j"$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
