#!/usr/bin/env bash
# Starts a program's window on a desktop of its own (on-accessibility-bus.sh)
# and reads it over AT-SPI as a screen reader does (read_names.py): every
# control must have a name of its own. With --expect-fault the program is one
# built with a naming fault planted, and the check passes only when the
# reader reports a fault naming FRAGMENT. Anything that keeps the window from
# being read (no X server, no bus, no pyatspi, the program gone) fails, with
# the reason: it is never a pass.
#
#   read-by-screen-reader.sh PROGRAM APPLICATION_NAME EXPECTED_CONTROLS [--expect-fault FRAGMENT]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1"
application="$2"
expected="$3"
fragment=""
[ "${4:-}" = --expect-fault ] && fragment="$5"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Debian's own Python: pyatspi is a Debian package, not a pip one.
python=/usr/bin/python3
[ -x "$python" ] || fail "$python is missing"
"$python" -c 'import pyatspi' 2> /dev/null || fail "pyatspi is missing (Debian package python3-pyatspi)"
[ -x "$program" ] || fail "no program at $program"

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
export program application expected python here
bash "$here/on-accessibility-bus.sh" bash -c '
  "$program" > "$HOME/program.log" 2>&1 &
  program_pid=$!
  "$python" "$here/read_names.py" "$application" "$expected"
  verdict=$?
  kill -0 "$program_pid" 2> /dev/null || { echo "the program ended early:"; tail -5 "$HOME/program.log"; verdict=2; }
  kill "$program_pid" 2> /dev/null
  wait "$program_pid" 2> /dev/null
  exit $verdict
' > "$log" 2>&1
verdict=$?
cat "$log"

case "$verdict" in
  0)
    [ -z "$fragment" ] && { echo "every control has a name of its own"; exit 0; }
    fail "the program with a planted fault was read without a naming fault (\"$fragment\" expected)"
    ;;
  1)
    [ -z "$fragment" ] && fail "a control has no name, or shares one"
    grep '^NAMING FAULT' "$log" | grep -qF -- "$fragment" ||
      fail "the planted fault was not the one reported (\"$fragment\" expected)"
    echo "the planted fault was found: \"$fragment\""
    exit 0
    ;;
  *)
    fail "the window could not be read over the accessibility bus (status $verdict)"
    ;;
esac
