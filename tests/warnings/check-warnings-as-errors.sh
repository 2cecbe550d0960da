#!/usr/bin/env bash
# Checks that a build with KW3608_WARNINGS_AS_ERRORS fails on a warning in the
# project's own code, as CI's builds must: a tiny project takes the warning
# set-up (cmake/Warnings.cmake) and is built optimised, as the run command
# builds, with a planted warning. The plant must be a warning without the
# option (else the failure proves nothing), the same project without it must
# build with the option, and a header included as a system header (as Qt's
# and Boost's are) is not judged. Last, the plain suite's script must make its
# optimised build with the option on.
#
#   check-warnings-as-errors.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

mkdir -p "$work/project/system/lib"
cat > "$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(warnings_check LANGUAGES CXX)
include($source_dir/cmake/Warnings.cmake)
add_executable(planted main.cpp)
target_include_directories(planted SYSTEM PRIVATE \${CMAKE_CURRENT_SOURCE_DIR}/system)
CMAKE
# A system header that would warn were it judged (an unused parameter).
cat > "$work/project/system/lib/header.h" <<'HEADER'
inline int Library(int unused) { return 0; }
HEADER

# build NAME PLANT WERROR: builds the project with main.cpp planted or not;
# its output in $output, status in $status.
build() {
  local plant="" dir="$work/build-$1"
  [ "$2" = planted ] && plant="    int planted = 3;"
  cat > "$work/project/main.cpp" <<SOURCE
#include <lib/header.h>
int main()
{
$plant
    return Library(1);
}
SOURCE
  status=0
  output="$( { cmake -S "$work/project" -B "$dir" -DCMAKE_BUILD_TYPE=Release "-DKW3608_WARNINGS_AS_ERRORS=$3" &&
    cmake --build "$dir"; } 2>&1)" || status=$?
}

build planted-errors planted ON
[ "$status" != 0 ] || fail "a planted warning built with KW3608_WARNINGS_AS_ERRORS=ON"
grep -q "error: unused variable" <<< "$output" || fail "the failed build did not name the planted warning: $output"

build planted-warnings planted OFF
[ "$status" = 0 ] || fail "the planted project did not build without the option: $output"
grep -q "warning: unused variable" <<< "$output" || fail "the plant is not a warning: $output"

build clean-errors clean ON
[ "$status" = 0 ] || fail "the project without the plant, or its system header, failed with the option: $output"
grep -q "warning:" <<< "$output" && fail "the project without the plant warned: $output"

# The plain suite's optimised build: Release, with the option.
script="$source_dir/scripts/run-tests.sh"
grep -Eq 'CMAKE_BUILD_TYPE=Release.*KW3608_WARNINGS_AS_ERRORS=ON|KW3608_WARNINGS_AS_ERRORS=ON.*CMAKE_BUILD_TYPE=Release' \
  <(tr -d '\\\n' < "$script") || fail "$script makes no Release build with KW3608_WARNINGS_AS_ERRORS=ON"

[ "$failed" = 0 ] || exit 1
echo "a planted warning fails the build with KW3608_WARNINGS_AS_ERRORS, and only then"
