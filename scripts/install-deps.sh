#!/usr/bin/env bash
# Installs what a fresh Debian machine needs, by purpose; safe to run again.
#
#   bash scripts/install-deps.sh build        build and run the program (and the demo)
#   bash scripts/install-deps.sh build test   ... and run the tests
#   bash scripts/install-deps.sh bench        run the benchmarks (bench/)
#   bash scripts/install-deps.sh fuzz         build and run the fuzz targets
#
# Without a purpose it installs everything.
set -euo pipefail

# Compiling the programs, what they need at run time (Qt's own texts in
# Russian, the fonts that stand in for Calibri and Arial when a page is drawn),
# and the two readers the demo prints its results with.
build=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev libgl-dev libzip-dev libpugixml-dev libsqlite3-dev
  libxlsxwriter-dev nlohmann-json3-dev qt6-translations-l10n
  sqlite3 python3 python3-openpyxl
  fontconfig fonts-liberation2 fonts-crosextra-carlito
)
# The test suite: GoogleTest, the programs nobody here wrote that read what we
# write (libvisio, LibreOffice, xmllint, pdftotext, the sqlite3 shell,
# openpyxl), a virtual screen for the windows, and the packaging and desktop
# entry tools of the install test.
test=(
  libgtest-dev libgmock-dev
  libvisio-tools zip unzip libxml2-utils sqlite3 python3 python3-openpyxl
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-draw-nogui
  fonts-liberation fonts-liberation2 xvfb xauth x11-utils imagemagick poppler-utils
  file dpkg-dev desktop-file-utils librsvg2-bin python3-numpy python3-pil
)
bench=(zip unzip time bc libvisio-tools)
fuzz=(clang libclang-rt-14-dev)

purposes=("$@")
((${#purposes[@]})) || purposes=(build test bench fuzz)
packages=()
for purpose in "${purposes[@]}"; do
  case $purpose in
    build) packages+=("${build[@]}") ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    fuzz) packages+=("${fuzz[@]}") ;;
    *) echo "install-deps.sh: unknown purpose '$purpose' (build, test, bench or fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
