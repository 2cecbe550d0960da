#!/usr/bin/env bash
# Checks that scripts/build-qt-windows.sh --restore restores the Qt for Windows
# prefix from an archive only when its SHA-256 matches the .sha256 file beside
# it, says why not otherwise, and points the prefix's chained toolchain file to
# where it landed. A small stand-in archive is made for each case; nothing is
# built and the real cache is not touched.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/build-qt-windows.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# A prefix as the build leaves it, built in a folder that is not this one.
make_archive() {
  local staged="$work/staged/qt-6.4.2-mingw-w64"
  rm -rf "$work/staged"
  mkdir -p "$staged/lib/cmake/Qt6"
  echo "built in 51 min on 2 cores, 2026-12-16" > "$staged/kw3608-prefix-complete"
  echo 'set(__qt_initially_configured_toolchain_file "/elsewhere/qt-6.4.2-mingw-w64/mingw-w64-x86_64.cmake")' \
    > "$staged/lib/cmake/Qt6/qt.toolchain.cmake"
  tar -cJf "$work/archive.tar.xz" -C "$work/staged" qt-6.4.2-mingw-w64
  (cd "$work" && sha256sum archive.tar.xz > archive.tar.xz.sha256)
}

# restore CASE: runs the restore into a fresh prefix; its output in $output, status in $status.
restore() {
  rm -rf "$work/cache"
  status=0
  output="$(KW3608_QT_WINDOWS="$work/cache/qt" KW3608_QT_WINDOWS_ARCHIVE="$work/archive.tar.xz" \
    bash "$script" --restore 2>&1)" || status=$?
}
refused() {
  local case="$1" reason="$2"
  [ "$status" != 0 ] || fail "$case: restore succeeded"
  [ ! -e "$work/cache/qt" ] || fail "$case: a prefix was left in the cache"
  grep -q "$reason" <<< "$output" || fail "$case: the output does not say \"$reason\": $output"
}

# The archive as made: restored, and its toolchain entry points into the new prefix.
make_archive
restore
[ "$status" = 0 ] || fail "matching archive: status $status: $output"
grep -q "restored into $work/cache/qt" <<< "$output" || fail "matching archive: no line saying it restored: $output"
grep -q "\"$work/cache/qt/mingw-w64-x86_64.cmake\"" "$work/cache/qt/lib/cmake/Qt6/qt.toolchain.cmake" 2>/dev/null ||
  fail "matching archive: the toolchain entry still names the folder it was built in"
[ -z "$(find "$work/cache" -maxdepth 1 -name '.restore.*')" ] || fail "matching archive: an unpack folder was left"

# One byte of the archive changed after its SHA-256 was recorded. The byte is
# inverted rather than overwritten with a fixed value: the archive's bytes vary
# with the stand-in files' times, so any fixed value is sometimes already there.
make_archive
byte="$(od -An -tu1 -j100 -N1 "$work/archive.tar.xz" | tr -d ' ')"
printf "\\$(printf '%03o' $((byte ^ 0xff)))" | dd of="$work/archive.tar.xz" bs=1 seek=100 conv=notrunc status=none
(cd "$work" && ! sha256sum --quiet -c archive.tar.xz.sha256 >/dev/null 2>&1) ||
  fail "changed archive: the stand-in archive still matches its SHA-256, so the case proves nothing"
restore
refused "changed archive" "has SHA-256"

# No record of the SHA-256 to check against.
make_archive
rm "$work/archive.tar.xz.sha256"
restore
refused "no .sha256 file" "cannot be checked"

# No archive at all.
make_archive
rm "$work/archive.tar.xz"
restore
refused "no archive" "is missing"

[ "$failed" = 0 ] && echo "restore: matching archive restored and relocated; a changed archive, a missing .sha256 and a missing archive refused"
exit "$failed"
