#!/usr/bin/env bash
# Takes docs/bench.png: the bench on a virtual screen, in the middle of a
# session (the programmer connected and monitoring, the frames decoded).
#
#     bash scripts/bench-screenshot.sh [path/to/kw3608-bench]
#
# The bench defaults to the run command's build (build/run).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# On the virtual screen: a plain desktop colour, a window manager for the
# title bars, the bench, and after the scan, the reading and two monitoring
# cycles, the picture.
if [ "${1:-}" = --on-screen ]; then
  openbox > /dev/null 2>&1 &
  sleep 1
  xsetroot -solid '#4a6785'
  "$2" 2> /dev/null &
  bench_pid=$!
  sleep 10
  import -window root "$3"
  kill -TERM "$bench_pid"
  wait "$bench_pid" || true
  exit 0
fi

bench="${1:-$root/build/run/tools/bench/kw3608-bench}"
[ -x "$bench" ] || { echo "no $bench: build it first (bash scripts/run-program.sh)"; exit 1; }
bash "$root/scripts/install-deps.sh" xvfb xauth openbox x11-xserver-utils imagemagick
xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" --on-screen "$bench" "$root/docs/bench.png"
echo "wrote docs/bench.png"
