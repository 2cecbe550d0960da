#!/usr/bin/env bash
# Installs the Windows programmer as a technician would and starts it against
# the simulated transmitter, under Wine, in a fresh Wine prefix on a virtual X
# display:
#
#   check-windows-install.sh INSTALLER SIMULATOR [SCREENSHOT.png]
#
# INSTALLER is kw3608-programmer-<version>-win64.exe, SIMULATOR the Linux
# kw3608-sim. Checks, each on its own line:
#   1. the installer runs silently (/S) and leaves the programmer under
#      Program Files, a Start-menu entry and an uninstaller registered with
#      Windows;
#   2. the installed programmer's window comes up;
#   3. this machine's own serial ports, which Wine lists as COM ports too, are
#      replaced by a device that is no serial line (see below): the program
#      says it cannot open them and its scan goes on;
#   4. it finds COM7 (registered with Wine as the simulator's pseudo-terminal),
#      opens it and sends its first request, which the simulator receives
#      (from the program's trace, OutputDebugStringA shown by WINEDEBUG=+debugstr,
#      and the simulator's own frame log);
#   5. reading: the reply is received, the transmitter's TXID and the rest
#      of the read follow, and that read is timed against the benchmarks'
#      floor for it; monitoring begins;
#   6. the line goes away while monitoring: the program says so on its
#      status line and trace, and scans again.
# Nothing here waits a fixed time and calls it a pass: every wait is for a
# named event, with a deadline that fails the check.
#
# Runs as root: it takes a mount namespace of its own (unshare), in which this
# machine's serial devices are covered by /dev/null. Wine gives every
# /dev/ttyS*, ttyUSB* and ttyACM* a COM port, and the program scans them all;
# on a virtual machine /dev/ttyS0 is often the console, which a check must not
# set to 9600 baud. Under Wine 8, too, Qt's open of a real UART with nothing
# attached waits until a byte arrives (see the README, "Windows").
set -euo pipefail
if [ "${KW3608_OWN_MOUNTS:-}" != 1 ]; then
  exec env KW3608_OWN_MOUNTS=1 unshare --mount --propagation private -- bash "$0" "$@"
fi
covered=()
for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
  [ -e "$device" ] || continue
  mount --bind /dev/null "$device"
  covered+=("$device")
done
installer="$(realpath "$1")"
simulator="$(realpath "$2")"
screenshot="${3:-}"

work="$(mktemp -d)"
export WINEPREFIX="$work/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
display=":$(( 90 + RANDOM % 100 ))"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAILED: $*"; exit 1; }
# Waits until the command succeeds, for at most $1 seconds.
wait_until() {
  local seconds="$1"; shift
  local deadline=$(( $(date +%s) + seconds ))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.5
  done
}

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
wait_until 20 xdpyinfo > /dev/null 2>&1 || fail "the virtual display did not start"

wineboot --init > "$work/wineboot.log" 2>&1 || fail "wineboot: $(tail -3 "$work/wineboot.log")"
wineserver -w  # wineboot returns before the prefix is written
echo "Wine: $(wine --version), fresh prefix"

# 1. The installer, silently.
wine "$installer" /S > "$work/install.log" 2>&1 || fail "the installer ended with status $?"
installed="$WINEPREFIX/drive_c/Program Files/KW3608 Programmer"
[ -f "$installed/kw3608-programmer.exe" ] || fail "no kw3608-programmer.exe under Program Files"
[ -f "$installed/platforms/qwindows.dll" ] || fail "no Windows platform plugin installed"
shortcut="$(find "$WINEPREFIX/drive_c" -path "*Start Menu*" -name "KW3608 Programmer.lnk" | head -1)"
[ -n "$shortcut" ] || fail "no Start-menu entry"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KW3608 Programmer'
wine reg query "$uninstall_key" /v UninstallString > "$work/reg.log" 2>&1 ||
  fail "no uninstaller registered with Windows ($uninstall_key)"
[ -f "$installed/Uninstall.exe" ] || fail "no Uninstall.exe"
echo "1. installed silently: $(find "$installed" -type f | wc -l) files under Program Files, Start-menu entry, uninstaller registered"

# The simulator on a pseudo-terminal, registered with Wine as COM7.
# Replies go out at 9600 baud, byte by byte, as a transmitter sends them, so
# the read's time compares with the benchmarks' paced read.
"$simulator" --paced > "$work/sim.log" 2> "$work/sim.err" &
simulator_pid=$!
pids+=($simulator_pid)
wait_until 10 test -s "$work/sim.log" || fail "the simulator did not start: $(cat "$work/sim.err")"
pty="$(head -1 "$work/sim.log")"
wine reg add 'HKLM\Software\Wine\Ports' /v COM7 /t REG_SZ /d "$pty" /f > /dev/null 2>&1
wineserver -k; wineserver -w
echo "   COM7 -> $pty (kw3608-sim, TXID 123456)"

# 2. The installed programmer, started as the Start-menu entry starts it.
WINEDEBUG=+debugstr,+comm wine "C:\\Program Files\\KW3608 Programmer\\kw3608-programmer.exe" \
  > "$work/program.out" 2> "$work/program.log" &
pids+=($!)
window_up() { xwininfo -root -tree 2>/dev/null | grep -q '"KW3608 Programmer App'; }
wait_until 60 window_up || fail "no programmer window; its log ends: $(tail -5 "$work/program.log")"
echo "2. window up: $(xwininfo -root -tree | grep -o '"KW3608 Programmer App[^"]*"' | head -1)"

# The trace, one line an event, as Wine quotes it ("...") without the quotes.
trace() { grep -a 'OutputDebugStringA' "$work/program.log" | sed -e 's/.*OutputDebugStringA "//' -e 's/"$//'; }

# 3. This machine's own ports: each cannot be opened, says why, and is passed.
scanned() { trace | grep > /dev/null ': COM7 being scanned$'; }
wait_until 60 scanned || {
  trace | tail -5
  fail "the scan did not reach COM7; Wine's serial calls end: $(grep -a ':comm:' "$work/program.log" | tail -2)"
}
refused="$(trace | grep -o 'Exception: Cannot open serial port COM[0-9]*: .*' | sort -u || true)"
if [ "${#covered[@]}" -gt 0 ]; then
  [ -n "$refused" ] || fail "${covered[*]} covered, yet no port was reported as unopenable"
  echo "3. this machine's ${covered[*]} covered by /dev/null; the program reported, and went on:"
  echo "$refused" | sed -e 's/^Exception: /   /'
else
  echo "3. this machine has no serial ports of its own to pass"
fi

# 4. COM7 found and opened, its first request sent and received.
sent="$(trace | grep -m1 'TX: ' || true)"
received_by_simulator() { grep -q '^<- .*(request)' "$work/sim.log"; }
wait_until 10 received_by_simulator || fail "the simulator received no request (program sent: ${sent:-nothing})"
echo "4. COM7 found and opened; the program sent ${sent##*TX: } and the simulator received $(grep -m1 '^<- ' "$work/sim.log")"

# 5. Reading: the simulator's reply read, and the transmitter with it.
replied() { grep -q '^-> .*(reply)' "$work/sim.log"; }
wait_until 10 replied || fail "the simulator did not answer"
recognised() { trace | grep > /dev/null 'TXID is 123456'; }
if ! wait_until 30 recognised; then
  trace | tail -5
  fail "$(trace | grep -c 'RX: ' || true) chunks received on $(wine --version), but the transmitter was not read"
fi
echo "5. reading works: $(trace | grep -c 'RX: ') chunks received, $(trace | grep -m1 -o 'TXID is 123456')"

# One read after recognition, timed from the program's trace ("reading TXID"
# to "Transmitter read"), against the benchmarks' floor for it: the replies'
# wire time at 9600 baud (a reply's first byte comes at once) and a 1 ms timer
# step for each of its six requests.
read_done() { trace | grep > /dev/null ': Transmitter read$'; }
wait_until 30 read_done || fail "the read after recognition did not end"
seconds_of() { sed -E 's/^[0-9-]+T([0-9]+):([0-9]+):([0-9.]+): .*/\1 \2 \3/' | awk '{ printf "%.6f", $1 * 3600 + $2 * 60 + $3 }'; }
read_lines="$(trace | sed -n '/: reading TXID$/,/: Transmitter read$/p')"
started="$(echo "$read_lines" | head -1 | seconds_of)"
ended="$(echo "$read_lines" | tail -1 | seconds_of)"
bytes="$(echo "$read_lines" | grep -o 'RX: [0-9A-F ]*' | awk '{ n += NF - 1 } END { print n }')"
replies="$(echo "$read_lines" | grep -c 'RX: ')"
awk -v s="$started" -v e="$ended" -v b="$bytes" -v r="$replies" 'BEGIN {
  ms = (e - s) * 1000; floor = (b - 6) * 10 / 9.6 + 6
  printf "   one read after recognition: %.1f ms for %d bytes in %d chunks; floor %.1f ms (wire time and a 1 ms step per request), ratio %.2f\n", ms, b, r, floor, ms / floor }'

# Monitoring follows the read; the screenshot shows its first temperature.
monitoring() { trace | grep > /dev/null ': timer triggered for state MONITORING_TEMP$'; }
wait_until 30 monitoring || fail "monitoring did not begin after the read"
if [ -n "$screenshot" ]; then
  window="$(xwininfo -root -tree | grep '"KW3608 Programmer App' | awk '{ print $1 }' | head -1)"
  import -display "$display" -window "$window" "$screenshot"
  echo "Screenshot: $screenshot"
fi
# 6. The line goes away while monitoring (the simulator ends, its terminal
# hangs up, as a cable pulled out): the program says so and scans again.
kill "$simulator_pid"
closed() { trace | grep > /dev/null ': COM7 closed: '; }
wait_until 15 closed || { trace | tail -5; fail "the program did not notice COM7's line going away"; }
rescan() { trace | sed -n '/: COM7 closed: /,$p' | grep > /dev/null ': collecting system serial port information$'; }
wait_until 15 rescan || fail "the program did not scan again after COM7 went away"
echo "6. line gone while monitoring: $(trace | grep -m1 -o 'COM7 closed: .*'); the scan began again"
echo "Windows install check passed"
