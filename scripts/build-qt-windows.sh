#!/usr/bin/env bash
# Builds Qt Base and Qt Serial Port 6.4.2 for 64-bit Windows (MinGW-w64) into a
# prefix outside the tree, once: a finished prefix is reused, and a missing one
# is restored from the prebuilt archive when there is one that can be trusted.
#
#   build-qt-windows.sh            restore the prefix or build it, or say it is there
#   build-qt-windows.sh --restore  restore it or say why not (never builds);
#                                  exit status 0 when the prefix is ready
#   build-qt-windows.sh --path     print the prefix's folder and nothing else
#
# The prefix is $KW3608_QT_WINDOWS, by default ~/.cache/kw3608/qt-6.4.2-mingw-w64
# (or under $XDG_CACHE_HOME). The archive is $KW3608_QT_WINDOWS_ARCHIVE, by
# default qt-6.4.2-mingw-w64-prefix.tar.xz in ../shared/third_party beside the
# project; it is restored only when its SHA-256 matches the .sha256 file beside
# it. Only what the programmer and its tests use is built: Core, Gui, Widgets,
# Test, the Windows platform and style plugins and Serial Port. Sources:
# Debian's source package of Qt Base (the version Debian builds the Linux Qt
# from); Qt Serial Port from Debian's source package when the archive has it,
# otherwise from $KW3608_QTSERIALPORT_SOURCE (by default the release archive in
# ../shared/third_party beside the project). Long: CI only restores it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
version=6.4.2
cache="${XDG_CACHE_HOME:-$HOME/.cache}/kw3608"
prefix="${KW3608_QT_WINDOWS:-$cache/qt-$version-mingw-w64}"

archive="${KW3608_QT_WINDOWS_ARCHIVE:-$(dirname "$root")/shared/third_party/qt-$version-mingw-w64-prefix.tar.xz}"

if [ "${1:-}" = "--path" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/kw3608-prefix-complete" ]; then
  echo "Qt $version for Windows is ready in $prefix ($(cat "$prefix/kw3608-prefix-complete"))"
  exit 0
fi

# Restores the prefix from the archive; says why not and fails when it cannot.
restore() {
  if [ ! -f "$archive" ]; then
    echo "No prebuilt Qt for Windows to restore: $archive is missing"
    return 1
  fi
  if [ ! -f "$archive.sha256" ]; then
    echo "No prebuilt Qt for Windows to restore: $archive.sha256 is missing, so the archive cannot be checked"
    return 1
  fi
  local expected actual
  expected="$(awk '{ print $1; exit }' "$archive.sha256")"
  actual="$(sha256sum "$archive" | awk '{ print $1 }')"
  if [ "$actual" != "$expected" ]; then
    echo "Not restoring Qt for Windows: $archive has SHA-256 $actual, its .sha256 file says ${expected:-nothing}"
    return 1
  fi
  # Unpacked beside the prefix and moved into place whole, so an interrupted
  # restore never leaves a prefix that looks finished.
  local unpack
  mkdir -p "$(dirname "$prefix")"
  unpack="$(mktemp -d "$(dirname "$prefix")/.restore.XXXXXX")"
  if ! tar -xJf "$archive" -C "$unpack" || [ ! -f "$unpack/qt-$version-mingw-w64/kw3608-prefix-complete" ]; then
    rm -rf "$unpack"
    echo "Not restoring Qt for Windows: $archive does not hold a finished qt-$version-mingw-w64 prefix"
    return 1
  fi
  local unpacked="$unpack/qt-$version-mingw-w64"
  # Qt's CMake files find everything relative to themselves, except the chained
  # toolchain file, named by the absolute path the prefix was built in: point
  # it to this prefix's own copy when it lands elsewhere.
  local toolchain_entry built_in
  toolchain_entry="$(grep -ho '__qt_initially_configured_toolchain_file "[^"]*"' \
    "$unpacked/lib/cmake/Qt6/qt.toolchain.cmake" | head -1 | cut -d'"' -f2)"
  built_in="$(dirname "$toolchain_entry")"
  if [ -n "$toolchain_entry" ] && [ "$built_in" != "$prefix" ]; then
    grep -rlF "$built_in" "$unpacked/lib/cmake" | xargs -r sed -i "s|$built_in|$prefix|g"
  fi
  rm -rf "$prefix"
  mv "$unpacked" "$prefix"
  rm -rf "$unpack"
  echo "$(cat "$prefix/kw3608-prefix-complete"); restored from $(basename "$archive") $(date -u +%Y-%m-%d)" \
    > "$prefix/kw3608-prefix-complete"
  echo "Qt $version for Windows restored into $prefix from $archive (SHA-256 matches)"
}

if [ "${1:-}" = "--restore" ]; then
  restore
  exit
fi
if restore; then
  exit 0
fi
echo "Building Qt $version for Windows instead (about an hour)"

started=$(date +%s)
# Host tools (moc, rcc, uic, syncqt and the Qt6HostInfo package) come from
# Debian's Linux Qt of the same version.
bash "$root/scripts/install-deps.sh" dpkg-dev ninja-build qt6-base-dev-tools \
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix xz-utils

work="$cache/qt-$version-mingw-w64-build"
rm -rf "$work"
mkdir -p "$work/source"

# apt-get source needs the archive's source entries; add them when none are set.
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo tee /etc/apt/sources.list.d/kw3608-debian-src.sources > /dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $sudo apt-get update -qq
fi

cd "$work/source"
apt-get source --download-only qt6-base="$version+dfsg-10" > /dev/null 2>&1 ||
  apt-get source --download-only qt6-base
dpkg-source -x qt6-base_*.dsc qtbase > /dev/null
if apt-get source --download-only qt6-serialport > /dev/null 2>&1 &&
   dpkg-source -x qt6-serialport_*.dsc qtserialport > /dev/null 2>&1; then
  echo "Qt Serial Port from Debian's source package"
else
  tarball="${KW3608_QTSERIALPORT_SOURCE:-$root/../shared/third_party/qtserialport-everywhere-src-$version.tar.xz}"
  [ -f "$tarball" ] || { echo "Qt Serial Port $version source not found: $tarball"; exit 1; }
  echo "Debian's archive has no Qt Serial Port source here; taking $tarball"
  mkdir qtserialport
  tar -xf "$tarball" -C qtserialport --strip-components=1
fi

# The prefix carries its own copy of the toolchain, so the Qt packages it
# installs stay valid wherever the project is checked out.
mkdir -p "$prefix"
cp "$root/cmake/mingw-w64-x86_64.cmake" "$prefix/mingw-w64-x86_64.cmake"
toolchain="$prefix/mingw-w64-x86_64.cmake"
# Debian keeps the host Qt's CMake packages under the multiarch folder.
host=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake")

# Off: modules the programmer does not use. Tablet events: Debian's source
# leaves out the Wintab headers the Windows plugin would need for them. OpenGL
# stays on: 6.4.2's Windows plugin does not compile without it.
cmake -S "$work/source/qtbase" -B "$work/qtbase" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${host[@]}" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_zstd=OFF -DFEATURE_vulkan=OFF -DFEATURE_sql_sqlite=OFF
cmake --build "$work/qtbase"
cmake --install "$work/qtbase"

# Qt's own toolchain file for the prefix finds Qt there and chains to ours.
cmake -S "$work/source/qtserialport" -B "$work/qtserialport" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release
cmake --build "$work/qtserialport"
cmake --install "$work/qtserialport"

rm -rf "$work"
minutes=$(( ($(date +%s) - started + 59) / 60 ))
echo "built in $minutes min on $(nproc) cores, $(date -u +%Y-%m-%d)" > "$prefix/kw3608-prefix-complete"
echo "Qt $version for Windows built into $prefix in $minutes min"
