#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test headless.
#
#   run-tests.sh                 the whole suite (Debug, in build/tests), after
#                                the program and its tools built as the run
#                                command builds them (Release) with every
#                                warning an error (in build/release-werror)
#   run-tests.sh --sanitize      the whole suite under AddressSanitizer and
#                                UndefinedBehaviorSanitizer (in build/sanitize)
#   run-tests.sh --fuzz [SECS]   each fuzz target for SECS seconds (default 60)
#   run-tests.sh --windows       the Windows build: cross-built with its suite,
#                                the suite under Wine, the installer and zip,
#                                and the installed program under Wine against
#                                the simulator (installed over an older
#                                version, programmed, uninstalled). Qt for
#                                Windows is restored from the prebuilt archive
#                                when the cache lacks it
#                                (scripts/build-qt-windows.sh); when it cannot
#                                be had, the stage fails with the reason in CI
#                                (CI=true) and is skipped with a line saying so
#                                elsewhere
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
  --windows)
    # Building Qt takes longer than CI allows beside the other stages: only a
    # restore is tried here.
    if ! why="$(bash "$root/scripts/build-qt-windows.sh" --restore)"; then
      if [ "${CI:-}" = true ]; then
        echo "Windows stage FAILED: no Qt for Windows: $why"
        exit 1
      fi
      echo "Windows stage skipped: no Qt for Windows ($why; bash scripts/build-qt-windows.sh builds it, about an hour)"
      exit 0
    fi
    echo "$why"
    bash "$root/scripts/install-deps.sh" xvfb xauth x11-utils unzip xdotool
    bash "$root/scripts/build-windows.sh"
    # The install check upgrades over an older version: these sources packed
    # with the version below this one (most objects come from ccache).
    version="$(sed -nE 's/^set\(KW3608_VERSION ([0-9]+\.[0-9]+\.[0-9]+)\)$/\1/p' "$root/CMakeLists.txt")"
    older="$(echo "$version" | awk -F. '{ if ($3 > 0) print $1 "." $2 "." $3 - 1;
      else if ($2 > 0) print $1 "." $2 - 1 ".9"; else print $1 - 1 ".9.9" }')"
    older_build="$root/build/windows-$older"
    BUILD_DIR="$older_build" KW3608_VERSION_OVERRIDE="$older" \
      bash "$root/scripts/build-windows.sh" --package-only > "$older_build.log" 2>&1 ||
      { tail -20 "$older_build.log"; echo "the $older installer could not be built"; exit 1; }
    cmake --build "${HOST_BUILD_DIR:-$root/build/host-tools}" --target kw3608-sim -j"$(nproc)"
    installer="$(ls "${BUILD_DIR:-$root/build/windows}/kw3608-programmer-$version-win64.exe")"
    bash "$root/scripts/check-windows-install.sh" "$installer" "$older_build/kw3608-programmer-$older-win64.exe" \
      "${HOST_BUILD_DIR:-$root/build/host-tools}/tools/simulator/kw3608-sim"
    exit 0
    ;;
  --fuzz)
    seconds="${2:-60}"
    for target in $(bash "$root/scripts/fuzz.sh" --list); do
      bash "$root/scripts/fuzz.sh" "$target" "$seconds"
    done
    exit 0
    ;;
  *)
    echo "usage: $0 [--sanitize | --fuzz [SECONDS] | --windows]" >&2
    exit 2
    ;;
esac

bash "$root/scripts/install-deps.sh"
source "$root/scripts/ccache-env.sh"
# Debug with assertions, optimised as far as debugging allows (-Og): the
# explorer's every short sequence runs much faster than unoptimised.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -Og" -DKW3608_BUILD_TESTS=ON \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "${options[@]}"
cmake --build "$build" -j"$(nproc)"
if [ -z "$mode" ]; then
  # The run command's Release configuration (-O3 here as there) of the
  # program and every tool, with any warning an error: the optimiser's
  # warnings show only in an optimised build, and the run command prints them.
  release="${RELEASE_BUILD_DIR:-$root/build/release-werror}"
  cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DKW3608_BUILD_TESTS=OFF \
    -DKW3608_WARNINGS_AS_ERRORS=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  cmake --build "$release" -j"$(nproc)"
fi
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
