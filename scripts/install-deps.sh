#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  # libraries
  libboost-all-dev libfmt-dev libfreetype-dev libpng-dev libjpeg62-turbo-dev
  liblcms2-dev zlib1g-dev libagg-dev libgtk-3-dev libusb-1.0-0-dev libpixman-1-dev
  fonts-dejavu-core gettext
  # tests
  libgtest-dev libgmock-dev libbenchmark-dev umockdev libumockdev-dev dfu-util
  xvfb xauth libxtst-dev libxfixes-dev x11-utils openbox python3 python3-fonttools python3-pil
  libjpeg-turbo-progs imagemagick
  xclip dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Run this script as root (or install sudo) to install them." >&2
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
