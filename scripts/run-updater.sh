#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the updater from its bundle.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"

# Let the logged-in user reach a real Oskara T3 (both of its modes) without root.
rule=build/hwa2/70-oskara-t3.rules
if [ "$(id -u)" -eq 0 ] && [ -d /etc/udev/rules.d ] && ! cmp -s "$rule" /etc/udev/rules.d/70-oskara-t3.rules; then
  install -m 644 "$rule" /etc/udev/rules.d/
  udevadm control --reload >/dev/null 2>&1 && udevadm trigger >/dev/null 2>&1 || true
fi
# The program says so itself when there is no display to open.
exec "build/app/Oskara T3 Updater.app/Contents/MacOS/OskaraT3Updater" "$@"
