#!/usr/bin/env bash
# Measures the drawing window, each figure against its yardstick in the same
# run, side by side, ROUNDS times (default 5) in alternation:
#   ready: kalemar-view DRAWING --quit, which opens the drawing, draws its
#          page in the window and takes its one step, against kalemar-render
#          drawing the same page into a PNG; the window may take at most
#          0.3 s more; on the example drawing and on a page of 5,000 shapes
#   pan:   the window's repaints while a 5,000-shape page is dragged across
#          it, at 100 % and at 400 % (bench_viewer pan), each under 50 ms
# Prints the median and the spread (min-max) of each, and of the difference.
# Usage: bench/run-viewer-bench.sh [BUILD_DIR]   (a Release build, see the README)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${ROUNDS:-5}
view=$build/src/viewer/kalemar-view
render=$build/src/host/kalemar-render
engine=$build/bench/bench_engine
viewer=$build/bench/bench_viewer
work=$build/bench-data
source bench/measure.sh
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen

page=$work/page-5000.vsdx
[ -f "$page" ] || "$engine" generate "$page" 1 5000 >/dev/null 2>&1
echo "$rounds rounds; the 5,000-shape page: $page"

for drawing in examples/order-process.vsdx "$page"; do
  name=$(basename "$drawing" .vsdx)
  rm -f "$work/render-$name.txt" "$work/ready-$name.txt"
  for ((i = 0; i < rounds; i++)); do
    measure "render-$name" "$render" "$drawing" -o "$work/$name.png"
    measure "ready-$name" "$view" "$drawing" --quit
  done
  echo "$name:"
  printf '  %-38s %s\n' "kalemar-render, first page to PNG" "$(summary "render-$name")"
  printf '  %-38s %s\n' "kalemar-view, open, draw, ready" "$(summary "ready-$name")"
  echo "  window - renderer:                      $(difference "ready-$name" "render-$name")  (goal: under +0.300 s)"
done

for zoom in 100 400; do
  "$viewer" pan "$page" 1 "$zoom"
done
