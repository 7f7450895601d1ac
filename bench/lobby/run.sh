#!/usr/bin/env bash
# Whole-program start of Lobby.exe to its first window shown (warm Wine), beside an empty Win32
# dialog program started the same way, in one run.
#   run.sh [rounds]     (default 5; 1 with KIVO_BENCH_SMOKE=1, a check that it still runs)
# Uses the built tree in $KIVO_BUILD (with its Wine environment started).
set -u
build=$(cd "${KIVO_BUILD:?set KIVO_BUILD to the build folder}" && pwd)
if [ "${KIVO_BENCH_SMOKE:-0}" = 1 ]; then rounds=${1:-1}; else rounds=${1:-5}; fi
"$build/wine-run.sh" "$build/bench/lobby_start_bench.exe" "$rounds"
