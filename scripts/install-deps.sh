#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
# The second line: the install test's validators, the package's dependency
# scan (dpkg-shlibdeps, file) and checker (lintian) and a font for the
# lettering of the icon; the third, the Windows compile check's MinGW-w64 and
# Python, whose csv module reads the programming record back; the allocator
# the explorer is linked with, for its speed; the fourth, what the screen
# reader check needs to read the window over the accessibility bus: an X
# server of its own, a D-Bus session bus, the AT-SPI bus and its Python client.
packages=(cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libboost-dev libgtest-dev
  desktop-file-utils appstream dpkg-dev file lintian fonts-dejavu-core
  g++-mingw-w64-x86-64 ccache python3 libtcmalloc-minimal4
  xvfb dbus-daemon dbus-bin at-spi2-core python3-pyatspi "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
