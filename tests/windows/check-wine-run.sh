#!/usr/bin/env bash
# The Windows suite's wrapper (wine-run.sh) gives a test the verdict its
# program printed, and only where Wine, not the program, spoiled the end.
# Here "wine" is a stand-in that plays each case; the wrapper is made from its
# template as the Windows build makes it.
#
#   check-wine-run.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/prefix"
touch "$work/prefix/system.reg"  # a prefix already made: nothing to boot
sed -e "s|@KW3608_WINE_PREFIX_SCRIPT@|$source_dir/scripts/wine-prefix.sh|" \
  -e "s|@KW3608_TEST_WINEPREFIX@|$work/prefix|" -e 's|@[A-Z_]*@||' \
  "$source_dir/tests/windows/wine-run.sh.in" > "$work/wine-run.sh"

cat > "$work/bin/wineserver" <<'SERVER'
#!/usr/bin/env bash
exit 0
SERVER
# The stand-in's first argument names what the program does.
cat > "$work/bin/wine" <<'WINE'
#!/usr/bin/env bash
verdict() {
  echo "[==========] Running 1 test from 1 test suite."
  echo "[ RUN      ] Case.Test"
  echo "[       $1 ] Case.Test (1 ms)"
  echo "[==========] 1 test from 1 test suite ran. (1 ms total)"
  echo "[  $2  ] 1 test."
}
case "$1" in
  passed) verdict "   OK" PASSED ;;
  failed) verdict FAILED FAILED; exit 1 ;;
  passed-then-killed) verdict "   OK" PASSED; kill -9 $$ ;;
  failed-then-killed) verdict FAILED FAILED; kill -9 $$ ;;
  killed-while-running) echo "[==========] Running 1 test from 1 test suite."; echo "[ RUN      ] Case.Test"; kill -9 $$ ;;
  crashed-after-verdict) verdict "   OK" PASSED; exit 3 ;;
  never-starts) exit 1 ;;
esac
WINE
chmod +x "$work/bin/wine" "$work/bin/wineserver" "$work/wine-run.sh"

failures=0
while read -r case expected; do
  status=0
  PATH="$work/bin:$PATH" "$work/wine-run.sh" "$case" > "$work/out" 2>&1 || status=$?
  if { [ "$expected" = pass ] && [ "$status" -ne 0 ]; } || { [ "$expected" = fail ] && [ "$status" -eq 0 ]; }; then
    echo "FAILED: $case: status $status where the verdict is to $expected"
    sed 's/^/  /' "$work/out"
    failures=$((failures + 1))
  else
    echo "$case: status $status ($expected)"
  fi
done <<'CASES'
passed pass
failed fail
passed-then-killed pass
failed-then-killed fail
killed-while-running fail
crashed-after-verdict fail
never-starts fail
CASES
[ "$failures" = 0 ]
