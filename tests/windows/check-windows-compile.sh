#!/usr/bin/env bash
# Compiles every source of the programmer's executable (the kw3608_core
# library, the moc output for it and window/main.cpp) for 64-bit Windows with
# MinGW-w64, and its Windows resource (icon and version information) with
# windres. Nothing is linked or run.
#
#     check-windows-compile.sh INPUTS
#
# INPUTS is the file the build writes (tests/windows-compile-inputs.sh in the
# build folder): the sources, the include folders and the resource script.
#
# What it proves: each source compiles warning-free against the Windows API
# headers of MinGW-w64 with the macros a Windows build of Qt gives its users
# (WIN32, WIN64, UNICODE, MINGW_HAS_SECURE_API), so every Windows branch of
# our code (the trace to OutputDebugStringA) is taken and no POSIX call sits
# outside its guard; and the resource script and the .ico compile.
#
# What it does not prove: Debian has no Qt built for Windows, so Qt's headers
# are the Linux ones (the same version; Qt's own platform branches follow the
# compiler's _WIN32, but the configuration they include, qconfig.h and the
# QT_FEATURE_ values, is the Linux build's), and the moc and uic output is the
# Linux build's (the same for Windows as long as no Q_OBJECT header has a
# preprocessor condition, which is checked below). Nothing is linked against
# Qt's Windows libraries, nothing runs, MSVC is not tried, and the serial port
# is never opened on Windows.
set -euo pipefail
# shellcheck source=/dev/null
source "$1"   # sources, include_dirs, qt_include_dirs, boost_include_dir, resource

# The POSIX-threads flavour, the one Qt's MinGW builds are made with.
compiler=x86_64-w64-mingw32-g++-posix
windres=x86_64-w64-mingw32-windres
for tool in "$compiler" "$windres"; do
  command -v "$tool" > /dev/null || { echo "$tool not found (scripts/install-deps.sh installs it)"; exit 1; }
done

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# moc read our headers with Linux's macros; that output serves Windows only if
# no Q_OBJECT class is shaped by a preprocessor condition.
for source in "${sources[@]}"; do
  header="${source%.cpp}.h"
  if [ -f "$header" ] && grep -q Q_OBJECT "$header" && grep -Eq '^[[:space:]]*#[[:space:]]*if' "$header"; then
    echo "$header: a Q_OBJECT header with a preprocessor condition; the Linux moc output may not fit Windows"
    exit 1
  fi
done

# Only Boost's own folder, not the Linux system headers beside it.
mkdir "$out/boost-only"
ln -s "$boost_include_dir/boost" "$out/boost-only/boost"

flags=(-std=c++20 -Wall -Wextra -Werror -c
  -DWIN32 -DWIN64 -D_ENABLE_EXTENDED_ALIGNED_STORAGE -DMINGW_HAS_SECURE_API=1 -DUNICODE -D_UNICODE
  -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB -DQT_SERIALPORT_LIB)
for dir in "${include_dirs[@]}"; do flags+=(-I "$dir"); done
for dir in "${qt_include_dirs[@]}"; do flags+=(-isystem "$dir"); done
flags+=(-isystem "$out/boost-only")
launcher=()
command -v ccache > /dev/null && launcher=(ccache)

# The Windows branch must really be compiled: the trace's sink names it.
grep -q OutputDebugStringA "${sources[@]}" || { echo "no source calls OutputDebugStringA"; exit 1; }

jobs="$(nproc)"
index=0
for source in "${sources[@]}"; do
  index=$((index + 1))
  {
    status=0
    "${launcher[@]}" "$compiler" "${flags[@]}" "$source" -o "$out/$index.o" > "$out/$index.log" 2>&1 || status=$?
    echo "$status" > "$out/$index.status"
  } &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait

failed=0
index=0
for source in "${sources[@]}"; do
  index=$((index + 1))
  if [ "$(cat "$out/$index.status")" != 0 ]; then
    echo "FAILED: $source"
    cat "$out/$index.log"
    failed=1
  fi
done

# The resource: windres runs the MinGW preprocessor (for winver.h), then
# compiles the script and the .ico it names into an object file.
if ! "$windres" --input "$resource" --output "$out/resource.o" --output-format coff 2> "$out/windres.log"; then
  echo "FAILED: $resource"
  cat "$out/windres.log"
  failed=1
fi
[ "$failed" = 0 ] || exit 1
echo "compiled for Windows: ${#sources[@]} sources and $(basename "$resource")"
