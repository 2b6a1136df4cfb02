#!/usr/bin/env bash
# Pictures of the drawing window as a person sees it, on a virtual screen
# (Xvfb, 1400 x 900) with ImageMagick's import, on a copy of the example in
# OUT (default out/screenshots):
#   1-example.png       the example open, the object "Заказ" selected, its
#                       data and table in the panel
#   2-command.png       the numbering window (command 7) over the drawing
#   3-after-field.png   after the object editor added a field: the panel shows it
#   4-new-drawing.png   after the entity diagram (command 2): its own tab
# Usage: scripts/viewer-screenshots.sh [OUT]   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-out/screenshots}
view=${BUILD_DIR:-build}/src/viewer/kalemar-view
screen=:95
mkdir -p "$out"
rm -f "$out"/*.vsdx "$out"/*.png
cp examples/order-process.vsdx "$out/order.vsdx"

xvfb=
if ! xdpyinfo -display "$screen" >/dev/null 2>&1; then
  Xvfb "$screen" -screen 0 1400x900x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
fi
viewer=
cleanup() {
  [ -z "$viewer" ] || kill "$viewer" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

# Runs the window with the steps given, waits for it to settle, takes the
# picture, and closes the window.
picture() {
  local name=$1; shift
  DISPLAY=$screen XDG_CONFIG_HOME="$out/settings" "$view" "$out/order.vsdx" "$@" >/dev/null 2>&1 &
  viewer=$!
  sleep 4
  DISPLAY=$screen import -window root "$out/$name.png"
  kill "$viewer" 2>/dev/null || true
  wait "$viewer" 2>/dev/null || true
  viewer=
  echo "$out/$name.png"
}

picture 1-example --find Заказ
picture 2-command --find Заказ --run 7 --set tbCONST=О-
picture 3-after-field --find Заказ --run 5 --choose RzPageControl1=1 --press RzBitBtn1 --set edtNAME=Total \
  --choose cbTYPE=@Float --press RzBitBtn1 --press btnSAVE
picture 4-new-drawing --run 2 --page 1 --find Orders
