#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the updater from its bundle.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
bundle="build/app/Oskara T3 Updater.app"
if [ ! -x "$bundle/Contents/MacOS/OskaraT3Updater" ]; then
  echo "The updater is not part of this build yet." >&2
  exit 1
fi
exec "$bundle/Contents/MacOS/OskaraT3Updater" "$@"
