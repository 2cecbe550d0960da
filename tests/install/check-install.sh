#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that it holds exactly
# the files in installed-files.txt, that the icons have the size their folder
# names, that the desktop entries and the metainfo pass their validators, and
# that the metainfo carries the project's version.
#
#     check-install.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
here="$(cd "$(dirname "$0")" && pwd)"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" > /dev/null

installed="$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)"
expected="$(sort "$here/installed-files.txt")"
if [ "$installed" != "$expected" ]; then
  echo "installed files differ from installed-files.txt (< installed, > expected):"
  diff <(echo "$installed") <(echo "$expected") || true
  exit 1
fi

for program in kw3608-programmer kw3608-bench kw3608-sim; do
  [ -x "$prefix/bin/$program" ] || { echo "bin/$program is not executable"; exit 1; }
done

for icon in "$prefix"/share/icons/hicolor/*/apps/*.png; do
  size="$(basename "$(dirname "$(dirname "$icon")")")"   # 48x48
  want="${size/x/ x }"                                    # 48 x 48
  file -b "$icon" | grep -q "^PNG image data, $want," ||
    { echo "$icon: $(file -b "$icon"), expected $want"; exit 1; }
done

desktop-file-validate "$prefix"/share/applications/*.desktop
metainfo="$prefix/share/metainfo/org.kw3608.Programmer.metainfo.xml"
appstreamcli validate --no-net "$metainfo"
grep -q "<release version=\"$version\"" "$metainfo" ||
  { echo "the metainfo does not name release $version"; exit 1; }
# Each desktop entry the metainfo launches is installed, and names an
# installed program and icon.
for entry in $(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo"); do
  desktop="$prefix/share/applications/$entry"
  [ -f "$desktop" ] || { echo "the metainfo launches $entry, which is not installed"; exit 1; }
  exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
  [ -x "$prefix/bin/$exec_name" ] || { echo "$entry starts $exec_name, which is not installed"; exit 1; }
  icon_name="$(sed -n 's/^Icon=//p' "$desktop")"
  [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon_name.png" ] ||
    { echo "$entry shows icon $icon_name, which is not installed"; exit 1; }
done
echo "install tree of $(echo "$installed" | wc -l) files checked"
