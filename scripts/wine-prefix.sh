# Sourced by the Wine test wrapper (tests/windows/wine-run.sh.in) and the
# install check: the one way this project starts a Wine prefix.
#
#   wine_prefix_start FOLDER
#
# Makes FOLDER this shell's Wine prefix, with Wine's chatter off (unless
# WINEDEBUG is set) and without the Mono and Gecko installers, and creates it
# when it is not there yet. Several callers at once (ctest's parallel tests)
# create it once: the first holds a lock while the others wait. Returns
# non-zero, with the end of wineboot's output on standard error, when the
# prefix cannot be created.
wine_prefix_start() {
  export WINEPREFIX="$1"
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] && exit 0
    wineboot --init > "$WINEPREFIX.boot.log" 2>&1 || { tail -3 "$WINEPREFIX.boot.log" >&2; exit 1; }
    # wineboot returns before the registry is written; the server's end says it is.
    wineserver -w
  ) 9> "$WINEPREFIX.lock"
}
