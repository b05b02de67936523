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
    locales tzdata
)

# The dispatchers' desktop, which the tests run under too (a decimal comma).
LOCALES=(ru_RU.UTF-8)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale is compiled once; it is also listed in /etc/locale.gen, so a later
# locale-gen, which rebuilds every locale from that list, keeps it.
present=$(locale -a)
for name in "${LOCALES[@]}"; do
    language=${name%%.*} charset=${name#*.}
    if ! grep -qE "^${language}\.${charset} ${charset}\b" /etc/locale.gen 2>/dev/null; then
        echo "$language.$charset $charset" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
    grep -qixF "$language.${charset//-/}" <<<"$present" || $SUDO localedef -i "$language" -f "$charset" "$name"
done
