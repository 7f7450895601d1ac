#!/usr/bin/env bash
# Benchmarks of the image libraries, each beside the plain GDI call that moves the same pixels:
#   a 32 x 32 face and the frames of a 380 x 26 five-frame strip drawn 10,000 times on the GDI
#   path, and 100 small GIF animations loaded from files (time and live GDI objects).
#   run.sh [draws]     (default 10,000; 100 with KIVO_BENCH_SMOKE=1, a check that it still runs)
# Uses the built tree in $KIVO_BUILD (with its Wine environment started).
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${KIVO_BUILD:?set KIVO_BUILD to the build folder}" && pwd)
strip="$top/libs/veneer/res/button_2011.bmp"
work="$build/bench"
if [ "${KIVO_BENCH_SMOKE:-0}" = 1 ]; then draws=${1:-100}; else draws=${1:-10000}; fi
"$build/wine-run.sh" "$build/bench/images_bench.exe" "Z:${strip//\//\\}" "Z:${work//\//\\}" "$draws"
