#!/usr/bin/env bash
# The user list of Commons beside a plain unsorted list view: 10,000 users inserted, then
# 10,000 score updates, in one run.
#   run.sh [users]     (default 10,000; 100 with KIVO_BENCH_SMOKE=1, a check that it still runs)
# Uses the built tree in $KIVO_BUILD (with its Wine environment started).
set -u
build=$(cd "${KIVO_BUILD:?set KIVO_BUILD to the build folder}" && pwd)
if [ "${KIVO_BENCH_SMOKE:-0}" = 1 ]; then users=${1:-100}; else users=${1:-10000}; fi
"$build/wine-run.sh" "$build/bench/user_list_bench.exe" "$users"
status=$?
# The chat history view beside a bare rich edit (its smoke run is a test of its own).
if [ "${KIVO_BENCH_SMOKE:-0}" != 1 ]; then
  "$(dirname "$0")/run_chat.sh" || status=1
fi
exit $status
