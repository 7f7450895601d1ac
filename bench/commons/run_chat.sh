#!/usr/bin/env bash
# The chat history view of Commons beside a bare rich edit: 10,000 lines appended, the time per
# line over the run and for its first and last lines, in one run.
#   run_chat.sh [lines]     (default 10,000; 40 with KIVO_BENCH_SMOKE=1, a check that it still runs)
# Uses the built tree in $KIVO_BUILD (with its Wine environment started).
set -u
build=$(cd "${KIVO_BUILD:?set KIVO_BUILD to the build folder}" && pwd)
if [ "${KIVO_BENCH_SMOKE:-0}" = 1 ]; then lines=${1:-40}; else lines=${1:-10000}; fi
"$build/wine-run.sh" "$build/bench/chat_view_bench.exe" "$lines"
