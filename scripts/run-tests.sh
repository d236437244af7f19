#!/usr/bin/env bash
# Installs what the project needs, builds it twice (plain, then with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both; runs the update road's tests under
# ThreadSanitizer; then builds the fuzz targets with clang and runs each one briefly. Exits non-zero
# on the first failure, and when a stage or a test group would run no tests or a tool that tests
# need is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=10G
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Window tests need an X server; start a private one when none is given.
if [ -z "${DISPLAY:-}" ]; then
  display=:$((90 + RANDOM % 400))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=$display
fi
# Window tests need the server to answer before they start (ours: started and still running).
x_ready() { xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && { [ -z "${xvfb_pid:-}" ] || kill -0 "$xvfb_pid"; }; }
for _ in $(seq 100); do x_ready && break; sleep 0.1; done
x_ready || { echo "run-tests.sh: no X server answers on $DISPLAY" >&2; exit 1; }
# Window tests drive input through XTest; without it they would fail one by one.
extensions=$(xdpyinfo -display "$DISPLAY" -queryExtensions)
grep -q '^ *XTEST ' <<<"$extensions" ||
  { echo "run-tests.sh: the X server on $DISPLAY has no XTest extension" >&2; exit 1; }

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DZQ_REQUIRE_ALL_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
}

configure_and_build build
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs" -LE fuzz

configure_and_build build-asan -DZQ_SANITIZE=ON -DZQ_BENCH=OFF
# The device emulator preloads umockdev ahead of libasan, which ASan must be told to accept.
ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs" -LE fuzz

# The update road once under ThreadSanitizer: the worker and the main thread share the device object
# and the result. Only the road's test programs are built there. Each group runs on its own, so a
# group that is renamed or loses its tests fails the stage instead of dropping out of it.
cmake -S . -B build-tsan -G Ninja -DZQ_REQUIRE_ALL_TESTS=ON -DZQ_TSAN=ON -DZQ_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target road_tests update_worker_tests
for group in Table/UpdateRoad UpdateWorker UpdateLogicConnection; do
  ctest --test-dir build-tsan --output-on-failure --no-tests=error -j"$jobs" -R "^$group\\."
done

# -DZQ_FUZZ=ON alone (coverage without the sanitizers) builds the fuzz targets too.
CC=clang CXX=clang++ cmake -S . -B build-fuzz-plain -G Ninja -DZQ_REQUIRE_ALL_TESTS=ON -DZQ_FUZZ=ON -DZQ_BENCH=OFF >/dev/null
cmake --build build-fuzz-plain -j"$jobs" --target fuzzers
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZQ_REQUIRE_ALL_TESTS=ON -DZQ_FUZZ=ON -DZQ_SANITIZE=ON -DZQ_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzzers
ctest --test-dir build-fuzz --output-on-failure --no-tests=error -j"$jobs" -L fuzz
