#!/usr/bin/env bash
# Takes the bench's pictures on a virtual screen:
#   docs/bench.png        in the middle of a session (the programmer connected
#                         and monitoring, the frames decoded);
#   docs/window.png       the programmer's window alone at that moment, with
#                         its title bar;
#   docs/bench-batch.png  the batch (kw3608-bench --show-batch): settings kept,
#                         the first transmitter programmed, the other one read
#                         with the settings kept and their differences marked.
#
#     bash scripts/bench-screenshot.sh [path/to/kw3608-bench]
#
# The bench defaults to the run command's build (build/run). Its programming
# record goes to a folder of its own, removed afterwards.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# On the virtual screen: a plain desktop colour, a window manager for the
# title bars, the bench, and after the given time the picture.
if [ "${1:-}" = --on-screen ]; then
  bench="$2"
  openbox > /dev/null 2>&1 &
  sleep 1
  xsetroot -solid '#4a6785'
  shift 2
  while [ $# -gt 0 ]; do
    picture="$1" seconds="$2" options="$3" window_picture="$4"
    shift 4
    # shellcheck disable=SC2086
    "$bench" $options 2> /dev/null &
    bench_pid=$!
    sleep "$seconds"
    import -window root "$picture"
    if [ -n "$window_picture" ]; then
      programmer="$(xdotool search --onlyvisible --name '^KW3608 Programmer' | head -n 1)"
      import -frame -window "$programmer" "$window_picture"
    fi
    kill -TERM "$bench_pid"
    wait "$bench_pid" || true
  done
  exit 0
fi

bench="${1:-$root/build/run/tools/bench/kw3608-bench}"
[ -x "$bench" ] || { echo "no $bench: build it first (bash scripts/run-program.sh)"; exit 1; }
bash "$root/scripts/install-deps.sh" xvfb xauth openbox x11-xserver-utils imagemagick xdotool
record="$(mktemp -d)"
trap 'rm -rf "$record"' EXIT
# After the scan, the reading and two monitoring cycles; the batch after its
# first update (about 6 s) and the other transmitter's scan and read.
KW3608_RECORD_FOLDER="$record" xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" --on-screen "$bench" \
  "$root/docs/bench.png" 10 "" "$root/docs/window.png" \
  "$root/docs/bench-batch.png" 35 "--show-batch" ""
echo "wrote docs/bench.png, docs/window.png and docs/bench-batch.png"
