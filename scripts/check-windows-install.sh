#!/usr/bin/env bash
# Installs the Windows programmer as a technician would, over an older version,
# for all users and for the current user alone, checks its signatures, and
# starts it against the simulated transmitter, under Wine, in a fresh Wine
# prefix on a virtual X display:
#
#   check-windows-install.sh INSTALLER OLDER_INSTALLER SIMULATOR [SCREENSHOT.png]
#
# INSTALLER is kw3608-programmer-<version>-win64.exe (its .zip beside it holds
# the same files), built unsigned in its build folder, OLDER_INSTALLER the same
# for an older version, SIMULATOR the Linux kw3608-sim. Checks, each on its
# own line:
#  1. signing: a throwaway certificate made (openssl, in a temporary folder),
#      the programmer built in INSTALLER's folder packed again with it by the
#      build's own path (build-windows.sh --repack, which says it signs); the
#      signed installer and the zip's programmer verify against that
#      certificate (osslsigncode verify -CAfile), and no build output shows
#      the password; a wrong password, or a certificate without its password
#      file, is refused. Planted faults each fail the same verification: the
#      programmer signed with a second throwaway certificate, a signed
#      installer with one byte changed, and INSTALLER, unsigned. From here on
#      "the $version installer" is the signed one;
#  2. the older installer runs silently (/S, no mode given: an administrator,
#      as Wine's every user is, installs for all users) and leaves the
#      programmer under Program Files, a Start-menu entry for all users and an
#      uninstaller registered with Windows (HKLM); the installer asks for no
#      administrator rights when it starts (its manifest: asInvoker); the
#      older, unsigned uninstaller fails the verification of step 1;
#  3. while the older programmer runs, the new installer run silently refuses:
#      a non-zero exit status, and every installed file as it was (content and
#      inode change time) with Apps and Features still showing the old version;
#  4. with the programmer closed, the new installer run silently upgrades in
#      place: every file the new package's and none of the old left, one entry
#      in Apps and Features, with the new version (/S /AllUsers); the
#      installed programmer and uninstaller verify against the certificate;
#  5. with that install for all users there, the installer run for the
#      current user alone (/S /CurrentUser) refuses with status 3 and writes
#      nothing: one KW3608 Programmer in the Start menu;
#  6. the Start-menu entry of the programming record starts Explorer on
#      shell:Personal\KW3608 Programmer, and the installer made that folder
#      in the user's documents;
#  7. the installed programmer's window comes up;
#  8. this machine's own serial ports, which Wine lists as COM ports too, are
#      replaced by a device that is no serial line (see below): the program
#      says it cannot open them and its scan goes on;
#  9. it finds COM7 (registered with Wine as the simulator's pseudo-terminal),
#      opens it and sends its first request, which the simulator receives
#      (from the program's trace, OutputDebugStringA shown by WINEDEBUG=+debugstr,
#      and the simulator's own frame log);
# 10. reading: the reply is received, the transmitter's TXID and the rest
#      of the read follow, and that read is timed against the benchmarks'
#      floor for it; monitoring begins;
# 11. programming through the window with the mouse and keys, as a
#      technician does: a new high threshold typed into its field, Update
#      Transmitter clicked; the program says "Transmitter programmed" and the
#      simulator received that value for the register;
# 12. the line goes away while monitoring: the program says so on its
#      status line and trace, and scans again;
# 13. at 144 dpi (Wine's LogPixels), the programmer's window is 1.2 times the
#      form's described size (562 x 294), as at 96 dpi it is 0.8 times;
# 14. the programmer closed, the uninstaller run silently removes every file,
#      the Start-menu entries and the registry key, and leaves the user's
#      documents alone;
# 15. for the current user alone: the older installer (/S /CurrentUser)
#      installs under the user's $LOCALAPPDATA\Programs, with Start-menu
#      entries in the user's own Start menu and Apps and Features for that
#      user (HKCU), and writes nothing for all users (no HKLM key, nothing under
#      Program Files or in the Start menu of all users, which a user without
#      administrator rights could not write); its uninstaller asks for no
#      rights either;
# 16. while that programmer runs, the new installer (/S) refuses with status 2
#      and changes none of its files, as for all users;
# 17. with that install there, the installer run for all users (/S /AllUsers)
#      refuses with status 3 and writes nothing;
# 18. the programmer closed, the new installer (/S, no mode given: the mode of
#      the install found) upgrades it in place: every file the new package's,
#      one entry for the user, with the new version, none for all users; the
#      installed programmer and uninstaller verify against the certificate;
# 19. its uninstaller run silently removes every file, the user's Start-menu
#      entries and the user's registry keys, and leaves the user's documents
#      alone.
# Wine cannot tell a user with administrator rights from one without: every
# process runs with a full administrator token, whatever its manifest asks (an
# installer asking for no rights, RequestExecutionLevel user, finds its token
# elevated and itself an "Admin"), so nothing stops a write to Program Files
# or HKLM. The current user's install thus runs as an administrator here;
# what shows it needs no rights is that it asks for none (its manifest) and
# writes nothing outside the user's own folders and HKCU. The installer's
# second start through Windows' elevation prompt, for all users without
# administrator rights, is not reached under Wine.
# Nothing here waits a fixed time and calls it a pass: every wait is for a
# named event, with a deadline that fails the check.
#
# Runs as root: it takes a mount namespace of its own (unshare), in which this
# machine's serial devices are covered by /dev/null. Wine gives every
# /dev/ttyS*, ttyUSB* and ttyACM* a COM port, and the program scans them all;
# on a virtual machine /dev/ttyS0 is often the console, which a check must not
# set to 9600 baud. Under Wine 8, too, Qt's open of a real UART with nothing
# attached waits until a byte arrives (see docs/windows.md, "Under Wine").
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
older_installer="$(realpath "$2")"
simulator="$(realpath "$3")"
screenshot="${4:-}"
root="$(cd "$(dirname "$0")/.." && pwd)"
version_of() { basename "$1" | sed -E 's/^kw3608-programmer-(.*)-win64\.exe$/\1/'; }
version="$(version_of "$installer")"
older_version="$(version_of "$older_installer")"
[ "$version" != "$older_version" ] || { echo "FAILED: both installers are version $version"; exit 1; }

work="$(mktemp -d)"
display=":$(( 90 + RANDOM % 100 ))"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true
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

# A home of the check's own: Wine links the prefix's Documents to its
# Documents, so the record folder the installer makes and the record the
# program writes stay in the check's folder, away from this machine's user.
mkdir -p "$work/home/Documents"
export HOME="$work/home"

# shellcheck source=wine-prefix.sh
source "$root/scripts/wine-prefix.sh"
export WINEDEBUG=-all
wine_prefix_start "$work/wineprefix" 2> "$work/wineboot.err" || fail "wineboot: $(cat "$work/wineboot.err")"
echo "Wine: $(wine --version), fresh prefix"

# For all users: Program Files, the Start menu of all users, HKLM.
installed="$WINEPREFIX/drive_c/Program Files/KW3608 Programmer"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KW3608 Programmer'
folder_key='Software\KW3608 Programmer maintainers\KW3608 Programmer'
all_users_start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu"
# For the current user alone: the user's own programs folder, Start menu, HKCU.
local_appdata="$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Local' ! -path '*/Public/*' | head -1)"
[ -n "$local_appdata" ] || fail "no AppData\\Local of the user in the Wine prefix"
user_installed="$local_appdata/Programs/KW3608 Programmer"
user_start_menu="$(dirname "$local_appdata")/Roaming/Microsoft/Windows/Start Menu"
user_uninstall_key="HKCU${uninstall_key#HKLM}"
# Apps and Features: the entries named KW3608 Programmer, each with its version,
# for all users (HKLM, the default) or for the current user (HKCU).
apps_entries() {
  wine reg query "${1:-HKLM}\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ { key = $0 } /DisplayName.*KW3608 Programmer/ { named[key] = 1 }
         /DisplayVersion/ { version[key] = $NF }
         END { for (k in named) print version[k] }'
}
# Every file under the install folder (Program Files unless given) with its
# content and inode change time: a file written again, even with the same
# bytes, shows a new change time.
file_states() { (cd "${1:-$installed}" && find . -type f -exec stat -c '%Z %n' {} + | sort -k2 && find . -type f -exec sha256sum {} + | sort -k2); }
# Whether a program asks Windows for no administrator rights when it starts:
# its manifest's requested execution level.
asks_no_rights() {
  python3 - "$1" <<'PYTHON'
import sys
data = open(sys.argv[1], 'rb').read()
sys.exit(not (b'level="asInvoker"' in data and b'requireAdministrator' not in data and b'highestAvailable' not in data))
PYTHON
}
program_window_up() { xwininfo -root -tree 2>/dev/null | grep -q '"KW3608 Programmer App'; }
program_window_gone() { ! program_window_up; }
# Starts the programmer installed for all users, or the one given (a Windows path).
start_programmer() {
  WINEDEBUG=+debugstr,+comm wine "${1:-C:\\Program Files\\KW3608 Programmer\\kw3608-programmer.exe}" \
    > "$work/program.out" 2> "$work/program.log" &
  program_pid=$!
  pids+=($program_pid)
}
# Ends the programmer (its Wine process) and waits until Wine let go of its files.
close_programmer() {
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  wait_until 20 program_window_gone || fail "the programmer's window stayed after it was ended"
}

# 1. Signing, by the build's own path, with a throwaway certificate; each
# verification is tested against faults planted where it must bite.
certs="$work/certificates"
mkdir -m 700 "$certs"
# A self-signed code-signing certificate NAME: NAME.pem, and NAME.p12 with its
# key, whose password (random) is in NAME.password. Deleted with $work.
make_certificate() {
  { openssl req -x509 -newkey rsa:2048 -nodes -days 2 -keyout "$certs/$1.key" -out "$certs/$1.pem" \
      -subj "/CN=KW3608 install check, $1 (throwaway)" -addext "extendedKeyUsage=codeSigning" &&
    openssl rand -hex 16 > "$certs/$1.password" &&
    openssl pkcs12 -export -in "$certs/$1.pem" -inkey "$certs/$1.key" -out "$certs/$1.p12" \
      -passout "file:$certs/$1.password"; } > "$work/openssl-$1.log" 2>&1 ||
    fail "could not make the throwaway certificate $1: $(tail -2 "$work/openssl-$1.log")"
}
make_certificate signer
make_certificate other
# Whether a file's Authenticode signature verifies, its chain ending in the
# certificate signer (or the one named second).
verified() {
  osslsigncode verify -CAfile "$certs/${2:-signer}.pem" -in "$1" > "$work/verify.log" 2>&1 &&
    grep -q '^Signature verification: ok' "$work/verify.log"
}
why_not() { grep -m2 -i -E 'fail|error|no signature|mismatch' "$work/verify.log" | tr '\n' ' '; }
# Without a certificate the build says so; with one it cannot open (a wrong
# password, or half of what it needs) it stops before building.
env -u KW3608_SIGN_PKCS12 -u KW3608_SIGN_PASSWORD_FILE bash "$root/scripts/sign-windows.sh" --status |
  grep > /dev/null '^Building UNSIGNED: ' || fail "without a certificate the build does not say it is unsigned"
echo "not the password" > "$certs/wrong.password"
! KW3608_SIGN_PKCS12="$certs/signer.p12" KW3608_SIGN_PASSWORD_FILE="$certs/wrong.password" \
  bash "$root/scripts/sign-windows.sh" --status > /dev/null 2>&1 || fail "a wrong password for the certificate was taken"
! env -u KW3608_SIGN_PASSWORD_FILE KW3608_SIGN_PKCS12="$certs/signer.p12" \
  bash "$root/scripts/sign-windows.sh" --status > /dev/null 2>&1 || fail "a certificate without its password file was taken"
started=$(date +%s)
KW3608_SIGN_PKCS12="$certs/signer.p12" KW3608_SIGN_PASSWORD_FILE="$certs/signer.password" \
  BUILD_DIR="$(dirname "$installer")" bash "$root/scripts/build-windows.sh" --repack "$work/signed" \
  > "$work/repack.log" 2>&1 || fail "packing with the certificate failed: $(tail -5 "$work/repack.log")"
packed_in=$(( $(date +%s) - started ))
said="$(grep -m1 '^Signing the programmer' "$work/repack.log" || true)"
[ -n "$said" ] || fail "the build did not say it signs: $(grep -m1 -i 'unsigned' "$work/repack.log" || true)"
! grep -q -F -f "$certs/signer.password" "$work/repack.log" || fail "the certificate's password shows in the build's output"
signed_installer="$work/signed/$(basename "$installer")"
[ -f "$signed_installer" ] && [ -f "${signed_installer%.exe}.zip" ] || fail "no signed installer and zip in $work/signed"
verified "$signed_installer" || fail "the signed installer does not verify against the certificate: $(why_not)"
mkdir "$work/signed-zip" "$work/unsigned-zip"
(cd "$work/signed-zip" && unzip -q "${signed_installer%.exe}.zip")
(cd "$work/unsigned-zip" && unzip -q "${installer%.exe}.zip")
signed_program="$(find "$work/signed-zip" -name kw3608-programmer.exe | head -1)"
verified "$signed_program" || fail "the zip's programmer does not verify against the certificate: $(why_not)"
# Planted: the unsigned programmer signed, by the same script, with the other
# certificate (which it verifies against: a good signature, another signer).
cp "$(find "$work/unsigned-zip" -name kw3608-programmer.exe | head -1)" "$work/other-signer.exe"
KW3608_SIGN_PKCS12="$certs/other.p12" KW3608_SIGN_PASSWORD_FILE="$certs/other.password" \
  bash "$root/scripts/sign-windows.sh" "$work/other-signer.exe" || fail "could not sign with the second certificate"
verified "$work/other-signer.exe" other || fail "the programmer signed with the second certificate does not verify against it: $(why_not)"
! verified "$work/other-signer.exe" || fail "a programmer signed with another certificate passed the verification"
# Planted: the signed installer with one byte of its signed content changed.
cp "$signed_installer" "$work/changed.exe"
python3 - "$work/changed.exe" <<'PYTHON'
import sys
with open(sys.argv[1], 'r+b') as f:
    f.seek(0, 2)
    middle = f.tell() // 2
    f.seek(middle)
    byte = f.read(1)[0]
    f.seek(middle)
    f.write(bytes([byte ^ 0xFF]))
PYTHON
! verified "$work/changed.exe" || fail "a signed installer with a byte changed passed the verification"
# Planted: the installer the build made without a certificate.
! verified "$installer" || fail "the unsigned installer passed the verification"
echo "1. packed again with a throwaway certificate by build-windows.sh --repack in $packed_in s (\"${said%%:*}\", no password in its output): installer and zip's programmer verify against it; planted faults fail: the programmer signed with another certificate, the signed installer with a byte changed, the unsigned installer"
installer="$signed_installer"

# 2. The older version, silently, no mode given: for all users, as Wine's
# user is an administrator.
asks_no_rights "$installer" || fail "the installer asks for administrator rights when it starts (its manifest)"
status=0
wine "$older_installer" /S > "$work/install-older.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "the $older_version installer ended with status $status"
[ -f "$installed/kw3608-programmer.exe" ] || fail "no kw3608-programmer.exe under Program Files"
[ -f "$installed/platforms/qwindows.dll" ] || fail "no Windows platform plugin installed"
shortcut="$(find "$all_users_start_menu" -name "KW3608 Programmer.lnk" | head -1)"
[ -n "$shortcut" ] || fail "no Start-menu entry for all users: $(find "$WINEPREFIX/drive_c" -path "*Start Menu*" -name "KW3608*.lnk" | head -2 | tr '\n' ' ')"
wine reg query "$uninstall_key" /v UninstallString > "$work/reg.log" 2>&1 ||
  fail "no uninstaller registered with Windows ($uninstall_key)"
[ -f "$installed/Uninstall.exe" ] || fail "no Uninstall.exe"
[ "$(apps_entries)" = "$older_version" ] || fail "Apps and Features shows: $(apps_entries | tr '\n' ' ')"
[ -z "$(apps_entries HKCU)" ] || fail "Apps and Features of the user alone shows: $(apps_entries HKCU | tr '\n' ' ')"
# Planted: the uninstaller of the older version, packed without a certificate.
! verified "$installed/Uninstall.exe" || fail "the unsigned $older_version uninstaller passed the verification"
echo "2. $older_version installed silently (/S) for all users: $(find "$installed" -type f | wc -l) files under Program Files, Start-menu entry for all users, uninstaller registered (HKLM); the installer asks for no rights when it starts; the unsigned $older_version uninstaller fails the verification"

# 3. The new installer while the older programmer runs: refused, nothing changed.
start_programmer
wait_until 60 program_window_up || fail "no $older_version programmer window; its log ends: $(tail -5 "$work/program.log")"
file_states > "$work/files-before"
status=0
wine "$installer" /S > "$work/install-refused.log" 2>&1 || status=$?
[ "$status" = 2 ] || fail "the $version installer ended with status $status, not 2, while the $older_version programmer ran"
file_states > "$work/files-after"
diff -q "$work/files-before" "$work/files-after" > /dev/null ||
  fail "the refused install changed files: $(diff "$work/files-before" "$work/files-after" | grep -c '^>') lines differ"
[ "$(apps_entries)" = "$older_version" ] || fail "after the refused install Apps and Features shows: $(apps_entries | tr '\n' ' ')"
echo "3. $older_version running: the $version installer (/S) refused with status $status; all $(find "$installed" -type f | wc -l) files of $older_version untouched (content and change time), Apps and Features still $older_version"

# 4. The programmer closed: the new installer upgrades in place.
close_programmer
status=0
wine "$installer" /S /AllUsers > "$work/install.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "the $version installer (/S /AllUsers) ended with status $status with the programmer closed"
mkdir "$work/package"
(cd "$work/package" && unzip -q "${installer%.exe}.zip")
package="$(dirname "$(find "$work/package" -name kw3608-programmer.exe | head -1)")"
(cd "$package" && find . -type f | sort) > "$work/package-files"
(cd "$installed" && find . -type f ! -name Uninstall.exe | sort) > "$work/installed-files"
diff "$work/package-files" "$work/installed-files" > "$work/files.diff" ||
  fail "the installed files are not the $version package's: $(grep '^[<>]' "$work/files.diff" | head -3 | tr '\n' ' ')"
# Byte for byte, but for a program's or DLL's time stamp and checksum, which
# each packaging's strip writes anew, and its signature (the certificate table
# at its end, and where it lies), which each packaging's signing writes anew.
same_but_pe_stamp() {
  python3 - "$1" "$2" <<'PYTHON'
import struct, sys
def body(path):
    data = bytearray(open(path, 'rb').read())
    if data[:2] == b'MZ':
        pe = struct.unpack_from('<I', data, 0x3C)[0]
        data[pe + 8:pe + 12] = bytes(4)    # the COFF header's time stamp
        data[pe + 88:pe + 92] = bytes(4)   # the optional header's checksum
        pe32_plus = struct.unpack_from('<H', data, pe + 24)[0] == 0x20B
        security = pe + 24 + (112 if pe32_plus else 96) + 4 * 8  # data directory 4
        offset, size = struct.unpack_from('<II', data, security)
        if size:
            del data[offset:]
        data[security:security + 8] = bytes(8)
    return data
sys.exit(body(sys.argv[1]) != body(sys.argv[2]))
PYTHON
}
while read -r file; do
  same_but_pe_stamp "$package/$file" "$installed/$file" || fail "$file is not the $version package's"
done < "$work/package-files"
[ "$(apps_entries)" = "$version" ] || fail "after the upgrade Apps and Features shows: $(apps_entries | tr '\n' ' ')"
for file in kw3608-programmer.exe Uninstall.exe; do
  verified "$installed/$file" || fail "the installed $file does not verify against the certificate: $(why_not)"
done
echo "4. closed: the $version installer (/S /AllUsers) upgraded in place: all $(wc -l < "$work/package-files") files the $version package's, none of $older_version's left; one entry in Apps and Features, version $version; the installed programmer and uninstaller verify against the certificate"

# 5. For the current user alone, while all users have it: refused, nothing
# written for the user.
status=0
wine "$installer" /S /CurrentUser > "$work/install-user-refused.log" 2>&1 || status=$?
[ "$status" = 3 ] || fail "the $version installer for the current user ended with status $status, not 3, with an install for all users there"
[ ! -e "$user_installed" ] || fail "the refused install for the current user made $user_installed"
[ -z "$(apps_entries HKCU)" ] || fail "after the refused install Apps and Features of the user shows: $(apps_entries HKCU | tr '\n' ' ')"
[ -z "$(find "$user_start_menu" -iname "*KW3608*" | head -1)" ] || fail "the refused install made Start-menu entries for the user"
[ "$(apps_entries)" = "$version" ] || fail "after the refused install Apps and Features shows: $(apps_entries | tr '\n' ' ')"
echo "5. installed for all users: the $version installer for the current user alone (/S /CurrentUser) refused with status 3, nothing written for the user; Apps and Features still one entry, $version, for all users"

# 6. The programming record's Start-menu entry: Explorer on the folder
# "KW3608 Programmer" of the clicking user's own Documents (shell:Personal),
# which the installer made for the user who installed.
record_entry="$(find "$WINEPREFIX/drive_c" -path "*Start Menu*" -name "KW3608 Programming Record.lnk" | head -1)"
[ -n "$record_entry" ] || fail "no Start-menu entry for the programming record"
python3 - "$record_entry" <<'PYTHON' || fail "the record's Start-menu entry does not start Explorer on shell:Personal\\KW3608 Programmer"
import sys
data = open(sys.argv[1], 'rb').read().lower()
wanted = ['explorer.exe', 'shell:personal\\kw3608 programmer']
sys.exit(not all(w.encode('utf-16-le') in data or w.encode() in data for w in wanted))
PYTHON
# The user's own Documents, not the one all users share (users/Public).
# (The prefix's Documents is a link to the check's own home's Documents.)
documents="$(find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -name Documents -xtype d ! -path '*/Public/*' | head -1)"
[ -n "$documents" ] || fail "no Documents folder of the user in the Wine prefix"
[ -d "$documents/KW3608 Programmer" ] || fail "the installer made no record folder in the user's documents"
echo "6. Start-menu entry \"KW3608 Programming Record\": Explorer on shell:Personal\\KW3608 Programmer, the folder made"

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

# 7. The installed programmer, started as the Start-menu entry starts it.
start_programmer
wait_until 60 program_window_up || fail "no programmer window; its log ends: $(tail -5 "$work/program.log")"
echo "7. window up: $(xwininfo -root -tree | grep -o '"KW3608 Programmer App[^"]*"' | head -1)"

# The trace, one line an event, as Wine quotes it ("...") without the quotes.
trace() { grep -a 'OutputDebugStringA' "$work/program.log" | sed -e 's/.*OutputDebugStringA "//' -e 's/"$//'; }

# 8. This machine's own ports: each cannot be opened, says why, and is passed.
scanned() { trace | grep > /dev/null ': COM7 being scanned$'; }
wait_until 60 scanned || {
  trace | tail -5
  fail "the scan did not reach COM7; Wine's serial calls end: $(grep -a ':comm:' "$work/program.log" | tail -2)"
}
refused="$(trace | grep -o 'Exception: Cannot open serial port COM[0-9]*: .*' | sort -u || true)"
if [ "${#covered[@]}" -gt 0 ]; then
  [ -n "$refused" ] || fail "${covered[*]} covered, yet no port was reported as unopenable"
  echo "8. this machine's ${covered[*]} covered by /dev/null; the program reported, and went on:"
  echo "$refused" | sed -e 's/^Exception: /   /'
else
  echo "8. this machine has no serial ports of its own to pass"
fi

# 9. COM7 found and opened, its first request sent and received.
sent="$(trace | grep -m1 'TX: ' || true)"
received_by_simulator() { grep -q '^<- .*(request)' "$work/sim.log"; }
wait_until 10 received_by_simulator || fail "the simulator received no request (program sent: ${sent:-nothing})"
echo "9. COM7 found and opened; the program sent ${sent##*TX: } and the simulator received $(grep -m1 '^<- ' "$work/sim.log")"

# 10. Reading: the simulator's reply read, and the transmitter with it.
replied() { grep -q '^-> .*(reply)' "$work/sim.log"; }
wait_until 10 replied || fail "the simulator did not answer"
recognised() { trace | grep > /dev/null 'TXID is 123456'; }
if ! wait_until 30 recognised; then
  trace | tail -5
  fail "$(trace | grep -c 'RX: ' || true) chunks received on $(wine --version), but the transmitter was not read"
fi
echo "10. reading works: $(trace | grep -c 'RX: ') chunks received, $(trace | grep -m1 -o 'TXID is 123456')"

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
# 11. Programming through the window: the mouse into the High field, the keys
# for a new value, the mouse on Update Transmitter. The places are Form.ui's,
# at the window's scale (its width against the form's described 562).
window="$(xwininfo -root -tree | grep '"KW3608 Programmer App' | awk '{ print $1 }' | head -1)"
width="$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')"
at() { awk -v w="$width" -v x="$1" -v y="$2" 'BEGIN { printf "%d %d", x * w / 562, y * w / 562 }'; }
high_writes() { grep -c '^<- 62 [0-9A-F][0-9A-F] 1A ' "$work/sim.log" || true; }
writes_before="$(high_writes)"
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(at 130 166) click --repeat 3 1   # High, its text selected
xdotool type --delay 50 "85"
xdotool key Tab
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(at 315 243) click 1              # Update Transmitter
programmed() { trace | grep > /dev/null ': Transmitter programmed - '; }
wait_until 60 programmed || { trace | tail -5; fail "programming through the window did not end in \"Transmitter programmed\""; }
[ "$(high_writes)" -gt "$writes_before" ] || fail "the simulator received no write of the high threshold"
# The last write of register 1A: its four value bytes, a little-endian float.
written="$(grep '^<- 62 [0-9A-F][0-9A-F] 1A ' "$work/sim.log" | tail -1 | awk '{ print $5 $6 $7 $8 }')"
value="$(python3 -c "import struct, sys; print(round(struct.unpack('<f', bytes.fromhex(sys.argv[1]))[0], 2))" "$written")"
[ "$value" = 85.0 ] || fail "the simulator's high threshold was written as $value, not the 85 typed"
echo "11. programmed through the window (mouse and keys, the window ${width} px wide): $(trace | grep -m1 -o 'Transmitter programmed - .*'); the simulator's high threshold written as $value"

# 12. The line goes away while monitoring (the simulator ends, its terminal
# hangs up, as a cable pulled out): the program says so and scans again.
kill "$simulator_pid"
closed() { trace | grep > /dev/null ': COM7 closed: '; }
wait_until 15 closed || { trace | tail -5; fail "the program did not notice COM7's line going away"; }
rescan() { trace | sed -n '/: COM7 closed: /,$p' | grep > /dev/null ': collecting system serial port information$'; }
wait_until 15 rescan || fail "the program did not scan again after COM7 went away"
echo "12. line gone while monitoring: $(trace | grep -m1 -o 'COM7 closed: .*'); the scan began again"

# 13. At 144 dpi: the window scaled 1.2 times the form's described size.
close_programmer
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f > /dev/null 2>&1
wineserver -k; wineserver -w
start_programmer
wait_until 60 program_window_up || fail "no programmer window at 144 dpi"
window="$(xwininfo -root -tree | grep '"KW3608 Programmer App' | awk '{ print $1 }' | head -1)"
size="$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
awk -v s="$size" 'BEGIN { split(s, d, "x"); exit !(d[1] >= 562 * 1.2 - 2 && d[1] <= 562 * 1.2 + 2 && d[2] >= 294 * 1.2 - 2 && d[2] <= 294 * 1.2 + 2) }' ||
  fail "at 144 dpi the window is $size, not 1.2 times 562 x 294 (674 x 353)"
if [ -n "$screenshot" ]; then
  sleep 2  # a fixed pause only for the picture's sake: the window's first paint
  import -display "$display" -window "$window" "${screenshot%.png}-144dpi.png"
  echo "Screenshot: ${screenshot%.png}-144dpi.png"
fi
echo "13. at 144 dpi the window is $size: 1.2 times the form's 562 x 294"

# 14. The programmer closed, the uninstaller silently. Anything in the user's
# documents stays: a technician's notes in a folder named as the program.
close_programmer
mkdir -p "$documents/KW3608 Programmer"
echo "TXID 123456 set to 15 s" > "$documents/KW3608 Programmer/notes.txt"
# The programming record the run of step 11 wrote, the header and its row.
record="$documents/KW3608 Programmer/programming-record.csv"
rows="$(grep -c 'Transmitter programmed' "$record" 2>/dev/null || true)"
[ "${rows:-0}" -ge 1 ] || fail "no row for the run of step 11 in $record"
record_sum="$(sha256sum < "$record")"
# Runs the uninstaller in FOLDER silently and checks that it removed every
# file there, every Start-menu entry, the registry keys of ROOT (HKLM or
# HKCU) and its entry in Apps and Features, and left the user's documents and
# the programming record alone.
uninstalled() {
  local folder="$1" root="$2" status=0 left menu
  wine "$(winepath -w "$folder/Uninstall.exe")" /S > "$work/uninstall-$root.log" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "the uninstaller in $folder ended with status $status"
  # It copies itself out of the folder and runs from there: its end is the server's.
  wineserver -w
  left="$( (find "$folder" -type f 2>/dev/null || true) | wc -l)"
  [ "$left" = 0 ] || fail "$left files left in $folder: $(find "$folder" -type f | head -3 | tr '\n' ' ')"
  menu="$(find "$WINEPREFIX/drive_c" -path "*Start Menu*" -iname "*KW3608*" | head -1)"
  [ -z "$menu" ] || fail "a Start-menu entry is left: $menu"
  ! wine reg query "$root${uninstall_key#HKLM}" > /dev/null 2>&1 || fail "the uninstall registry key is left ($root${uninstall_key#HKLM})"
  ! wine reg query "$root\\$folder_key" > /dev/null 2>&1 || fail "the registry key of the install folder is left ($root\\$folder_key)"
  [ -z "$(apps_entries "$root")" ] || fail "Apps and Features ($root) still shows: $(apps_entries "$root" | tr '\n' ' ')"
  [ "$(cat "$documents/KW3608 Programmer/notes.txt" 2>/dev/null)" = "TXID 123456 set to 15 s" ] ||
    fail "the uninstaller touched the user's documents"
  [ "$(sha256sum < "$record" 2>/dev/null)" = "$record_sum" ] || fail "the uninstaller touched the programming record"
}
uninstalled "$installed" HKLM
echo "14. uninstalled silently: no file under Program Files, no Start-menu entry, no registry key; the user's documents and the programming record ($rows row of step 11) left alone"

# 15. For the current user alone, the older version: the user's own folders
# and HKCU, nothing for all users.
status=0
wine "$older_installer" /S /CurrentUser > "$work/install-user-older.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "the $older_version installer (/S /CurrentUser) ended with status $status"
[ -f "$user_installed/kw3608-programmer.exe" ] || fail "no kw3608-programmer.exe in the user's programs folder ($user_installed)"
[ -f "$user_installed/platforms/qwindows.dll" ] || fail "no Windows platform plugin in the user's programs folder"
[ -f "$user_installed/Uninstall.exe" ] || fail "no Uninstall.exe in the user's programs folder"
[ -n "$(find "$user_start_menu" -name "KW3608 Programmer.lnk" | head -1)" ] || fail "no Start-menu entry in the user's Start menu"
[ -n "$(find "$user_start_menu" -name "KW3608 Programming Record.lnk" | head -1)" ] ||
  fail "no Start-menu entry for the programming record in the user's Start menu"
[ "$(apps_entries HKCU)" = "$older_version" ] || fail "Apps and Features of the user shows: $(apps_entries HKCU | tr '\n' ' ')"
wine reg query "$user_uninstall_key" /v UninstallString 2>/dev/null | tr -d '\r' | grep > /dev/null 'Uninstall.exe" /CurrentUser$' ||
  fail "the user's uninstaller is not registered with /CurrentUser ($user_uninstall_key)"
# Nothing a user without administrator rights could not write.
[ -z "$(apps_entries)" ] || fail "the install for the current user registered for all users: $(apps_entries | tr '\n' ' ')"
! wine reg query "HKLM\\$folder_key" > /dev/null 2>&1 || fail "the install for the current user wrote HKLM\\$folder_key"
[ "$( (find "$installed" -type f 2>/dev/null || true) | wc -l)" = 0 ] || fail "the install for the current user wrote under Program Files"
[ -z "$(find "$all_users_start_menu" -iname "*KW3608*" | head -1)" ] || fail "the install for the current user made Start-menu entries for all users"
asks_no_rights "$user_installed/Uninstall.exe" || fail "the user's uninstaller asks for administrator rights when it starts"
[ -d "$documents/KW3608 Programmer" ] || fail "no record folder in the user's documents"
echo "15. $older_version installed silently for the current user alone (/S /CurrentUser): $(find "$user_installed" -type f | wc -l) files in ${user_installed#"$WINEPREFIX/drive_c/"}, Start-menu entries in the user's own, Apps and Features for the user (HKCU, uninstaller with /CurrentUser); nothing under Program Files, in HKLM or the Start menu of all users; the uninstaller asks for no rights"

# 16. The user's programmer running: the new installer refuses, as for all users.
start_programmer "$(winepath -w "$user_installed/kw3608-programmer.exe")"
wait_until 60 program_window_up || fail "no window of the user's $older_version programmer; its log ends: $(tail -5 "$work/program.log")"
file_states "$user_installed" > "$work/user-files-before"
status=0
wine "$installer" /S > "$work/install-user-refused-running.log" 2>&1 || status=$?
[ "$status" = 2 ] || fail "the $version installer ended with status $status, not 2, while the user's $older_version programmer ran"
file_states "$user_installed" > "$work/user-files-after"
diff -q "$work/user-files-before" "$work/user-files-after" > /dev/null ||
  fail "the refused install changed the user's files: $(diff "$work/user-files-before" "$work/user-files-after" | grep -c '^>') lines differ"
[ "$(apps_entries HKCU)" = "$older_version" ] || fail "after the refused install Apps and Features of the user shows: $(apps_entries HKCU | tr '\n' ' ')"
echo "16. the user's $older_version running: the $version installer (/S) refused with status 2; all $(find "$user_installed" -type f | wc -l) files untouched (content and change time), Apps and Features of the user still $older_version"
close_programmer

# 17. For all users, while the current user has it alone: refused, nothing
# written for all users.
status=0
wine "$installer" /S /AllUsers > "$work/install-all-refused.log" 2>&1 || status=$?
[ "$status" = 3 ] || fail "the $version installer for all users ended with status $status, not 3, with the user's own install there"
[ "$( (find "$installed" -type f 2>/dev/null || true) | wc -l)" = 0 ] || fail "the refused install for all users wrote under Program Files"
[ -z "$(apps_entries)" ] || fail "after the refused install Apps and Features for all users shows: $(apps_entries | tr '\n' ' ')"
[ "$(apps_entries HKCU)" = "$older_version" ] || fail "after the refused install Apps and Features of the user shows: $(apps_entries HKCU | tr '\n' ' ')"
echo "17. installed for the current user: the $version installer for all users (/S /AllUsers) refused with status 3, nothing written for all users"

# 18. The new installer, no mode given: the user's install upgraded in place.
status=0
wine "$installer" /S > "$work/install-user.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "the $version installer (/S) ended with status $status over the user's $older_version"
(cd "$user_installed" && find . -type f ! -name Uninstall.exe | sort) > "$work/user-installed-files"
diff "$work/package-files" "$work/user-installed-files" > "$work/user-files.diff" ||
  fail "the user's installed files are not the $version package's: $(grep '^[<>]' "$work/user-files.diff" | head -3 | tr '\n' ' ')"
while read -r file; do
  same_but_pe_stamp "$package/$file" "$user_installed/$file" || fail "the user's $file is not the $version package's"
done < "$work/package-files"
[ "$(apps_entries HKCU)" = "$version" ] || fail "after the upgrade Apps and Features of the user shows: $(apps_entries HKCU | tr '\n' ' ')"
[ -z "$(apps_entries)" ] || fail "after the user's upgrade Apps and Features for all users shows: $(apps_entries | tr '\n' ' ')"
[ "$( (find "$installed" -type f 2>/dev/null || true) | wc -l)" = 0 ] || fail "the user's upgrade wrote under Program Files"
for file in kw3608-programmer.exe Uninstall.exe; do
  verified "$user_installed/$file" || fail "the user's installed $file does not verify against the certificate: $(why_not)"
done
echo "18. closed: the $version installer (/S) upgraded the user's install in place: all $(wc -l < "$work/package-files") files the $version package's; one entry in Apps and Features of the user, $version, none for all users; the installed programmer and uninstaller verify against the certificate"

# 19. The user's uninstaller, silently: the user's files, entries and keys go,
# the user's documents stay.
uninstalled "$user_installed" HKCU
echo "19. the user's install uninstalled silently: no file in the user's programs folder, no Start-menu entry, no registry key of the user's; the user's documents and the programming record left alone"
echo "Windows install check passed"
