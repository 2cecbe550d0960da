#!/usr/bin/env bash
# Signs Windows programs with Authenticode (osslsigncode), each in place, with
# the certificate the release is signed with:
#
#   sign-windows.sh FILE...    signs each FILE (a program, an installer)
#   sign-windows.sh --status   one line saying what the build signs with, or
#                              that it builds unsigned
#
# The certificate comes from the environment, never from a command line:
#   KW3608_SIGN_PKCS12          a PKCS#12 file holding the certificate (and the
#                               chain up to its authority) and its private key
#   KW3608_SIGN_PASSWORD_FILE   a file whose first line is that file's password
#   KW3608_SIGN_TIMESTAMP_URL   optional: an RFC 3161 time-stamping server, so
#                               the signature outlives the certificate
# The password is read by osslsigncode and openssl from the file (-readpass,
# -passin file:); it is never a command's argument, nor printed.
#
# Both variables unset: --status says the build is unsigned, and signing a
# file fails (status 1). One of them unset, a file missing, or a password that
# does not open the PKCS#12 file: status 1 with the reason. The build
# (build-windows.sh, through CPack) and the install check share this script.
set -euo pipefail

pkcs12="${KW3608_SIGN_PKCS12:-}"
password_file="${KW3608_SIGN_PASSWORD_FILE:-}"

# Fails unless a certificate is given, and usable; prints its subject.
certificate_subject() {
  if [ -z "$pkcs12" ] && [ -z "$password_file" ]; then
    echo "no certificate given (KW3608_SIGN_PKCS12 and KW3608_SIGN_PASSWORD_FILE are not set)" >&2
    return 1
  fi
  [ -n "$pkcs12" ] || { echo "KW3608_SIGN_PASSWORD_FILE is set but KW3608_SIGN_PKCS12 is not" >&2; return 1; }
  [ -n "$password_file" ] || { echo "KW3608_SIGN_PKCS12 is set but KW3608_SIGN_PASSWORD_FILE is not" >&2; return 1; }
  [ -r "$pkcs12" ] || { echo "cannot read the PKCS#12 file $pkcs12 (KW3608_SIGN_PKCS12)" >&2; return 1; }
  [ -r "$password_file" ] || { echo "cannot read the password file $password_file (KW3608_SIGN_PASSWORD_FILE)" >&2; return 1; }
  local subject
  # -legacy too, for files exported with the older ciphers (RC2) that
  # OpenSSL 3 no longer reads by default.
  subject="$(openssl pkcs12 -in "$pkcs12" -passin "file:$password_file" -nokeys -clcerts 2>/dev/null |
    openssl x509 -noout -subject 2>/dev/null)" ||
  subject="$(openssl pkcs12 -legacy -in "$pkcs12" -passin "file:$password_file" -nokeys -clcerts 2>/dev/null |
    openssl x509 -noout -subject 2>/dev/null)" ||
  { echo "the password in $password_file does not open $pkcs12, or it holds no certificate" >&2; return 1; }
  echo "${subject#subject=}"
}

if [ "${1:-}" = --status ]; then
  if [ -z "$pkcs12" ] && [ -z "$password_file" ]; then
    echo "Building UNSIGNED: no certificate given (KW3608_SIGN_PKCS12 and KW3608_SIGN_PASSWORD_FILE not set); Windows will warn of an unknown publisher"
    exit 0
  fi
  subject="$(certificate_subject)" || exit 1
  echo "Signing the programmer, its installer and uninstaller (Authenticode) with: $subject"
  exit 0
fi
[ $# -gt 0 ] || { echo "usage: $0 FILE... | --status" >&2; exit 2; }

certificate_subject > /dev/null || exit 1
timestamp=()
[ -z "${KW3608_SIGN_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$KW3608_SIGN_TIMESTAMP_URL")
for file in "$@"; do
  [ -f "$file" ] || { echo "no file $file to sign" >&2; exit 1; }
  signed="$file.signing"
  rm -f "$signed"
  if ! osslsigncode sign -pkcs12 "$pkcs12" -readpass "$password_file" -h sha256 \
      -n "KW3608 Programmer" "${timestamp[@]}" -in "$file" -out "$signed" > "$signed.log" 2>&1; then
    echo "signing $file failed: $(tail -3 "$signed.log")" >&2
    rm -f "$signed" "$signed.log"
    exit 1
  fi
  rm -f "$signed.log"
  # The signed file replaces the original, keeping its permissions.
  chmod --reference="$file" "$signed"
  mv -f "$signed" "$file"
done
