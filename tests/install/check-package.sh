#!/usr/bin/env bash
# Builds the Debian package from the build's install rules and checks its
# name, its fields, that its dependencies came from the linked libraries, that
# it holds exactly the files in installed-files.txt under /usr, that its
# changelog's latest entry is this version, and that lintian finds no error
# or warning in it (what does not apply is overridden in
# packaging/debian/lintian-overrides, each with its reason).
#
#     check-package.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" || { cat "$out/cpack.log"; exit 1; }
arch="$(dpkg --print-architecture)"
deb="$out/kw3608-programmer_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "no $(basename "$deb") made; there is:"; ls "$out"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = kw3608-programmer ] || { echo "Package: $(field Package)"; exit 1; }
[ "$(field Version)" = "$version" ] || { echo "Version: $(field Version)"; exit 1; }
[ "$(field Architecture)" = "$arch" ] || { echo "Architecture: $(field Architecture)"; exit 1; }
depends="$(field Depends)"
for library in libqt6widgets6 libqt6serialport6 libc6; do
  grep -q "$library" <<< "$depends" || { echo "Depends lacks $library: $depends"; exit 1; }
done

packaged="$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort)"
expected="$(sort "$here/installed-files.txt")"
if [ "$packaged" != "$expected" ]; then
  echo "packaged files differ from installed-files.txt (< packaged, > expected):"
  diff <(echo "$packaged") <(echo "$expected") || true
  exit 1
fi

changelog="$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/kw3608-programmer/changelog.gz | gzip -dc | sed -n 1p)"
grep -q "^kw3608-programmer ($version) " <<< "$changelog" ||
  { echo "the changelog's latest entry is not $version: $changelog"; exit 1; }

# Errors and warnings fail; notes (info, pedantic, experimental) are shown.
lintian --fail-on error,warning "$deb" || { echo "lintian rejects $(basename "$deb")"; exit 1; }

echo "$(basename "$deb") checked: $(echo "$packaged" | wc -l) files; Depends: $depends"
