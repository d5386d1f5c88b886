#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Safe to run again: only missing packages are installed.
set -euo pipefail

# xdg-utils: xdg-open, with which the program opens its help, readme, history
# and trace file.
PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang clang-format lld
  qt6-base-dev qt6-multimedia-dev libqt6dbus6 libqt6network6 libqt6printsupport6 libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libftdi1-dev libturbojpeg0-dev libcfitsio-dev libjpeg-turbo-progs
  dbus xvfb xauth xdotool xdg-utils
  qt6-translations-l10n
  fitsverify python3 python3-astropy python3-erfa imagemagick libtiff-tools indi-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
