#!/usr/bin/env bash
# Sets up the machine, builds the suite and runs every test under Wine.
#   scripts/test.sh [ctest arguments...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build="$top/build"
cd "$top"

"$here/setup.sh" || exit 1
cmake --preset mingw >/dev/null || exit 1
echo "building into $build (log: $build/build.log)"
if ! cmake --build --preset mingw -j"$(nproc)" > "$build/build.log" 2>&1; then
  tail -n 60 "$build/build.log"
  exit 1
fi

if [ -z "${KIVO_KEEP_PREFIX:-}" ]; then mode=fresh; else mode=start; fi
"$here/wine-env.sh" "$mode" "$build" || exit 1
trap '"$here/wine-env.sh" stop "$build"' EXIT
ctest --preset mingw -j"${KIVO_TEST_JOBS:-4}" "$@"
