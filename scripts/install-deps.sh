#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run the demo.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config gettext ccache lld
    qt6-base-dev qt6-charts-dev qt6-multimedia-dev qtkeychain-qt6-dev qt6-l10n-tools qt6-translations-l10n qt6-serialport-dev
    libgtest-dev googletest libbenchmark-dev
    firebird-dev firebird3.0-server firebird3.0-utils
    libproj-dev proj-data libgdal-dev gdal-bin gpsbabel
    libjpeg-dev zlib1g-dev libxlsxwriter-dev libzip-dev libasound2-dev libsndfile1-dev
    xdg-utils shared-mime-info python3-openpyxl python3-pil python3-odf libreoffice-calc-nogui
    qt6-httpserver-dev qt6-websockets-dev unrtf
    libqcustomplot-dev qt6-svg-dev librsvg2-bin
    libgeographiclib-dev
    libxcb1-dev xvfb xauth imagemagick poppler-utils qpdf fonts-dejavu-core fonts-dejavu-extra fonts-liberation
    clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
