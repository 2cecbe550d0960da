#!/usr/bin/env bash
# Cross-builds the programmer and its test suite for 64-bit Windows with
# MinGW-w64 against the Qt that scripts/build-qt-windows.sh puts in the cache,
# runs the suite under Wine, and packs the installer and the zip.
#
#   build-windows.sh                build, run the tests under Wine, package
#   build-windows.sh --no-tests     build and package only
#   build-windows.sh --package-only the programmer and its packages, no tests
#   build-windows.sh --repack DIR   packs the programmer built before in
#                                   BUILD_DIR again, into DIR (the install
#                                   check's signed packages); nothing is built
#
# Results in build/windows (BUILD_DIR): kw3608-programmer-<version>-win64.exe
# (installer) and .zip. KW3608_VERSION_OVERRIDE builds the same sources as
# another version (the install check's older one). Exit status 3 when there is no Qt for Windows yet and none can be
# restored from the prebuilt archive (see build-qt-windows.sh).
#
# Signed with Authenticode when the environment names a certificate:
# KW3608_SIGN_PKCS12 (a PKCS#12 file) and KW3608_SIGN_PASSWORD_FILE (a file
# holding its password); see sign-windows.sh. The program, the installer and
# the uninstaller inside it are signed; without a certificate the build says,
# on one line, that it packs them unsigned.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
run_tests=1
build_tests=ON
repack=""
case "${1:-}" in
  --no-tests) run_tests=0 ;;
  --package-only) run_tests=0; build_tests=OFF ;;
  --repack) repack="${2:?--repack needs a folder}" ;;
esac
build="${BUILD_DIR:-$root/build/windows}"

# What the packages are signed with, or that they are not: one line. A
# certificate named but unusable stops the build here.
signing() { bash "$root/scripts/sign-windows.sh" --status; }

if [ -n "$repack" ]; then
  [ -f "$build/CPackConfig.cmake" ] || { echo "nothing built in $build to pack again"; exit 1; }
  bash "$root/scripts/install-deps.sh" nsis osslsigncode openssl
  signing
  mkdir -p "$repack"
  (cd "$build" && cpack -C Release --config "$build/CPackConfig.cmake" -B "$repack")
  ls -l "$repack"/kw3608-programmer-*-win64.*
  exit 0
fi

prefix="$(bash "$root/scripts/build-qt-windows.sh" --path)"
# A missing prefix is restored from the prebuilt archive when it can be.
if ! why="$(bash "$root/scripts/build-qt-windows.sh" --restore)"; then
  echo "No Qt for Windows in $prefix ($why); bash scripts/build-qt-windows.sh builds it (about an hour)"
  exit 3
fi
bash "$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
  wine wine64 nsis ninja-build ccache osslsigncode openssl
signing > /dev/null  # before a long build: a certificate that will not do
source "$root/scripts/ccache-env.sh"

# The icons are rendered at build time by a program of this machine's build.
# It is configured only when its folder is new or this script (which holds its
# options) changed since; a changed CMakeLists.txt or .cmake file is seen by
# the build itself, which configures again before building.
host="${HOST_BUILD_DIR:-$root/build/host-tools}"
if [ ! -f "$host/CMakeCache.txt" ] || [ "$0" -nt "$host/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DKW3608_BUILD_TESTS=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache > /dev/null
  touch "$host/CMakeCache.txt"
fi
cmake --build "$host" --target kw3608-render-icon -j"$(nproc)"

# Boost is header-only here: its own folder, without the Linux headers beside it.
mkdir -p "$build/boost-only"
ln -sfn /usr/include/boost "$build/boost-only/boost"

# Qt's toolchain file for the prefix chains to MinGW-w64's (cmake/).
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKW3608_BUILD_TESTS=$build_tests \
  -DKW3608_VERSION_OVERRIDE="${KW3608_VERSION_OVERRIDE:-}" \
  -DKW3608_HOST_RENDER_ICON="$host/packaging/kw3608-render-icon" \
  -DBoost_INCLUDE_DIR="$build/boost-only" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build" -j"$(nproc)"

if [ "$run_tests" = 1 ]; then
  started=$(date +%s)
  (cd "$build" && ctest --output-on-failure -j"$(nproc)" --timeout 300)
  echo "The suite under Wine took $(( $(date +%s) - started )) s"
fi

signing
(cd "$build" && cpack -C Release)
ls -l "$build"/kw3608-programmer-*-win64.*
