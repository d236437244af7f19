#!/usr/bin/env bash
# run-fuzzer.sh FUZZER WORKDIR SECONDS [SEEDDIR]: a short libFuzzer run from a fresh copy of the seeds.
# A named seed folder that is missing or empty fails the run: it would go on unseeded unnoticed.
set -euo pipefail
fuzzer=$1 work=$2 seconds=$3 seeds=${4:-}
rm -rf "$work" && mkdir -p "$work"
if [ -n "$seeds" ]; then
  [ -d "$seeds" ] && [ -n "$(ls -A "$seeds")" ] || { echo "run-fuzzer.sh: no seeds in $seeds" >&2; exit 1; }
  cp -r "$seeds"/. "$work"/
fi
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work"
