#!/usr/bin/env bash
# Measures the page renderer on a generated drawing of one page of 5,000
# shapes (bench_engine generate), against libvisio's vsd2xhtml writing the same
# drawing as SVG (in XHTML), side by side, ROUNDS times (default 5) in
# alternation, so that a busy machine slows both alike:
#   kalemar-render DRAWING -o page.png     open, build the page's scene, paint
#                                          it at 96 dpi, write the PNG
#   vsd2xhtml DRAWING > page.xhtml         the yardstick
# Prints the median and the spread (min-max) of each, and the median (and
# spread) of the ratio of each round; the aim is a ratio under 0.2.
# Usage: bench/run-render-bench.sh [BUILD_DIR]   (a Release build, see the README)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${ROUNDS:-5}
work=$build/bench-data
source bench/measure.sh
mkdir -p "$work"
drawing=$work/bench-1x5000.vsdx
[ -f "$drawing" ] || "$build/bench/bench_engine" generate "$drawing" 1 5000 >/dev/null 2>&1
echo "drawing: $drawing ($(stat -c %s "$drawing") bytes, one page of 5,000 shapes), $rounds rounds"

rm -f "$work"/{render,vsd2xhtml}.txt
for ((i = 0; i < rounds; i++)); do
  measure render "$build/src/host/kalemar-render" "$drawing" -o "$work/page.png"
  measure vsd2xhtml bash -c 'vsd2xhtml "$1" > "$2"' _ "$drawing" "$work/page.xhtml"
done
printf '%-42s %s\n' "kalemar-render to PNG" "$(summary render)"
printf '%-42s %s\n' "vsd2xhtml to SVG (the yardstick)" "$(summary vsd2xhtml)"
echo "kalemar-render / vsd2xhtml:                $(ratio render vsd2xhtml)"
