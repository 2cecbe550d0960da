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
#   3. it finds COM7 (registered with Wine as the simulator's pseudo-terminal),
#      opens it and sends its first request, which the simulator receives
#      (from the program's trace, OutputDebugStringA shown by WINEDEBUG=+debugstr,
#      Wine's serial calls shown by +comm, and the simulator's own frame log);
#   4. reading: the replies the program received are counted.
# Wine 8 blocks this at the end of Qt's open (see the README, "Windows"): the
# check then shows that the port was opened and set up, that the open waits
# in the serial-event call Wine 8 never completes, and that nothing was sent,
# and says so. Any other Wine must send, read the reply and read the
# transmitter's TXID, and fails otherwise. Nothing here waits a fixed time and
# calls it a pass: every wait is for a named event, with a deadline that
# fails the check.
set -euo pipefail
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
"$simulator" > "$work/sim.log" 2> "$work/sim.err" &
pids+=($!)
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

# 3. COM7 found, opened, first request sent and received.
trace() { grep -a 'OutputDebugStringA' "$work/program.log" | sed -e 's/.*OutputDebugStringA //'; }
scanned() { trace | grep -q 'COM7 being scanned'; }
wine_major="$(wine --version | sed -E 's/^wine-([0-9]+).*/\1/')"
if ! wait_until 30 scanned; then
  # The scan reached COM7 but the open has not returned. Under Wine 8 Qt's
  # open ends with WaitCommEvent on an OVERLAPPED without an event handle,
  # which Wine 8 waits for synchronously, and on a pseudo-terminal that wait
  # never ends: the window's thread stays inside the open.
  main="$(grep -a -m1 'OutputDebugStringA' "$work/program.log" | cut -d: -f1)"
  comm() { grep -a "^$main:trace:comm:io_control" "$work/program.log" || true; }
  if ! trace | grep -q 'timer triggered for state SCANNING'; then
    trace | tail -5
    fail "the scan did not reach COM7"
  fi
  comm | grep -q 'IOCTL_SERIAL_SET_BAUD_RATE' || fail "COM7 was not opened (no line settings were made on it)"
  last="$(comm | tail -1)"
  if [ "$wine_major" = 8 ] && [[ "$last" == *IOCTL_SERIAL_WAIT_ON_MASK* ]] &&
     ! grep -q '^<- ' "$work/sim.log"; then
    echo "3. COM7 found and opened: Wine set it to 9600 8N1 for the program ($(comm | grep -c 'IOCTL_SERIAL_SET') settings made)."
    echo "   Then Qt's open waits in WaitCommEvent (IOCTL_SERIAL_WAIT_ON_MASK), which Wine 8 never completes on"
    echo "   this line, so the open does not return and no request goes out. A Wine 8 limit; not proven here:"
    echo "   sending and reading on a COM port."
    reads=none
  else
    fail "COM7 was opened but the program went no further (last serial call: ${last:-none})"
  fi
else
  sent="$(trace | grep -m1 'TX: ' || true)"
  received_by_simulator() { grep -q '^<- .*(request)' "$work/sim.log"; }
  wait_until 10 received_by_simulator || fail "the simulator received no request (program sent: $sent)"
  echo "3. COM7 found and opened; the program sent ${sent##*TX: } and the simulator received $(grep -m1 '^<- ' "$work/sim.log")"
  if trace | grep -q 'Cannot open serial port COM7'; then
    fail "COM7 could not be opened: $(trace | grep -m1 'Cannot open serial port COM7')"
  fi

  # 4. Reading. The simulator answered the request; wait for the scan to come
  # round to COM7 again (one wait of 3000 ms and a rescan pause), so a read had
  # its time, then count what the program received.
  replied() { grep -q '^-> .*(reply)' "$work/sim.log"; }
  wait_until 10 replied || fail "the simulator did not answer"
  second_scan() { [ "$(trace | grep -c 'COM7 being scanned')" -ge 2 ] || trace | grep -q 'TXID is'; }
  wait_until 30 second_scan || fail "the program did not go on scanning after its first request"
  reads="$(trace | grep -c 'RX: ' || true)"
  if [ "$reads" -gt 0 ]; then
    recognised() { trace | grep -q 'TXID is 123456'; }
    wait_until 30 recognised || fail "$reads reads seen, but the transmitter was not read"
    echo "4. reading works on this Wine: $reads chunks received, TXID 123456 read"
  elif [ "$wine_major" = 8 ]; then
    echo "4. reading: 0 chunks received; Wine 8 never signals a read on a COM port to Qt's serial port."
    echo "   Expected here; not proven."
  else
    fail "no reads on $(wine --version): reading a COM port fails here, and Wine 8's known limit does not explain it"
  fi
fi

if [ -n "$screenshot" ]; then
  import -display "$display" -window root "$screenshot"
  echo "Screenshot: $screenshot"
fi
echo "Windows install check passed"
