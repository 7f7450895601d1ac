#!/usr/bin/env bash
# Benchmarks of the skin, each beside the plain work it needs: SetSkinResource of the whole skin
# with 50 open skinned dialogs (20 skinned controls each) beside their repaint alone, the paint
# of a skinned dialog of 20 controls beside the same dialog unskinned, and the recolouring of a
# 380 x 26 strip beside a plain copy of its pixels.
# Uses the built tree in $KIVO_BUILD (with its Wine environment started).
set -u
build=$(cd "${KIVO_BUILD:?set KIVO_BUILD to the build folder}" && pwd)
if [ "${KIVO_BENCH_SMOKE:-0}" = 1 ]; then rounds=${1:-10}; else rounds=${1:-200}; fi
"$build/wine-run.sh" "$build/bench/veneer_bench.exe" "$rounds"
status=$?
# The skinned list of 10,000 rows (200 in a smoke run) scrolled a page at a time beside the
# same rows in a plain list view, and the same rows sorted by a column click.
if [ "${KIVO_BENCH_SMOKE:-0}" = 1 ]; then rows=200; else rows=10000; fi
"$build/wine-run.sh" "$build/bench/veneer_list_bench.exe" "$rows" "$rounds" || status=1
# The rich edit as the chat history (its smoke run is a test of its own).
if [ "${KIVO_BENCH_SMOKE:-0}" != 1 ]; then
  "$(dirname "$0")/run_richedit.sh" || status=1
fi
exit $status
