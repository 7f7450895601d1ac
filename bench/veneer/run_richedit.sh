#!/usr/bin/env bash
# Benchmark of the skinned rich edit: appending chat lines with links (10,000 by default), the
# time per line over the run and for its first and last lines, beside a bare rich edit.
# Uses the built tree in $KIVO_BUILD (with its Wine environment started).
set -u
build=$(cd "${KIVO_BUILD:?set KIVO_BUILD to the build folder}" && pwd)
if [ "${KIVO_BENCH_SMOKE:-0}" = 1 ]; then lines=${1:-40}; else lines=${1:-10000}; fi
"$build/wine-run.sh" "$build/bench/richedit_bench.exe" "$lines"
