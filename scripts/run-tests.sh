#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test headless.
#
#   run-tests.sh                 the whole suite (Debug, in build/tests)
#   run-tests.sh --sanitize      the whole suite under AddressSanitizer and
#                                UndefinedBehaviorSanitizer (in build/sanitize)
#   run-tests.sh --fuzz [SECS]   each fuzz target for SECS seconds (default 60)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:-}"

case "$mode" in
  "")
    # A folder of its own (Debug), apart from the run command's Release build.
    build="${BUILD_DIR:-$root/build/tests}"
    options=()
    ;;
  --sanitize)
    build="${BUILD_DIR:-$root/build/sanitize}"
    options=(-DKW3608_SANITIZE=ON)
    # The build runs programs of its own (the icon renderer), so the
    # sanitizers' options hold from here on, not only for ctest.
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/sanitizer-leaks.supp:print_suppressions=0}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    ;;
  --fuzz)
    seconds="${2:-60}"
    for target in $(bash "$root/scripts/fuzz.sh" --list); do
      bash "$root/scripts/fuzz.sh" "$target" "$seconds"
    done
    exit 0
    ;;
  *)
    echo "usage: $0 [--sanitize | --fuzz [SECONDS]]" >&2
    exit 2
    ;;
esac

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKW3608_BUILD_TESTS=ON "${options[@]}"
cmake --build "$build" -j"$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
