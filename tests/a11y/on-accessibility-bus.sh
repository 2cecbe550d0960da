#!/usr/bin/env bash
# Runs a command as a program on a desktop with a screen reader's plumbing:
# an X server of its own (Xvfb), a D-Bus session bus of its own that starts
# the AT-SPI accessibility bus on demand, and Qt told to export its
# accessibility tree there. Ends with the command's status; when the plumbing
# itself cannot be had, with status 3 and the reason, so a check that needs
# it fails instead of passing without having run.
#
#   on-accessibility-bus.sh COMMAND [ARGUMENTS...]
set -uo pipefail

unavailable() {
  echo "FAILED: no accessibility bus: $*" >&2
  exit 3
}

for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" > /dev/null || unavailable "$tool is missing (scripts/install-deps.sh installs it)"
done

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2> /dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || unavailable "the X server did not start: $(tail -3 "$work/xvfb.log")"

# The buses' sockets and the programs' own files stay in the scratch folder.
mkdir -m 700 "$work/runtime" "$work/home"
export DISPLAY=":$(head -1 "$work/display")" XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Under AddressSanitizer (the sanitized suite), Qt's X11 keyboard set-up
# calls strndup, in libxkbcommon, on a keymap name that is bounded by its
# length and not terminated: strndup reads no further than the length, but
# strict string checks demand the terminator and stop the program. Our own
# code keeps every other check.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
# The accessibility bus is started first, as a desktop session starts it:
# Qt looks for it once, when its window system is set up, and goes on
# without it when it is not there yet.
dbus-run-session -- bash -c '
  if ! why="$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>&1)"; then
    echo "FAILED: no accessibility bus: it did not start: $why" >&2
    exit 3
  fi
  exec "$@"' on-accessibility-bus "$@"
