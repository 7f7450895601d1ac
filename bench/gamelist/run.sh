#!/usr/bin/env bash
# The game-list store beside a plain unordered_map: 1,009 servers in 50 kinds inserted, then an
# online message of 1,024 servers applied with and without a tree, in one run.
#   run.sh [servers [kinds [rounds]]]   (default 1,009 / 50 / 20; 30 / 5 / 1 with
#                                        KIVO_BENCH_SMOKE=1, a check that it still runs)
# Uses the built tree in $KIVO_BUILD (with its Wine environment started).
set -u
build=$(cd "${KIVO_BUILD:?set KIVO_BUILD to the build folder}" && pwd)
if [ "${KIVO_BENCH_SMOKE:-0}" = 1 ]; then
  servers=${1:-30}; kinds=${2:-5}; rounds=${3:-1}
else
  servers=${1:-1009}; kinds=${2:-50}; rounds=${3:-20}
fi
"$build/wine-run.sh" "$build/bench/gamelist_bench.exe" "$servers" "$kinds" "$rounds"
