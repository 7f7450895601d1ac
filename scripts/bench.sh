#!/usr/bin/env bash
# Builds the suite and runs the benchmarks (not part of the tests).
#   scripts/bench.sh [name...]    names are folders of bench/ (default: all)
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build="${KIVO_BUILD:-$top/build}"
cd "$top"
"$here/setup.sh" || exit 1
cmake --preset mingw -B "$build" >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" || exit 1
"$here/wine-env.sh" start "$build" || exit 1
trap '"$here/wine-env.sh" stop "$build"' EXIT
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for d in "$top"/bench/*/; do [ -x "$d/run.sh" ] && names+=("$(basename "$d")"); done
fi
status=0
for n in "${names[@]}"; do
  echo "== bench/$n"
  KIVO_BUILD="$build" "$top/bench/$n/run.sh" || status=1
done
exit $status
