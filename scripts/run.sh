#!/usr/bin/env bash
# Sets up the machine, builds the suite and runs its main job on the bundled local default.
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build="$top/build"
cd "$top"

"$here/setup.sh" || exit 1
cmake --preset mingw >/dev/null || exit 1
cmake --build --preset mingw -j"$(nproc)" || exit 1

echo
echo "Built into $build/bin:"
ls "$build/bin"
echo
echo "The launcher and the lobby are not built yet; the libraries and their tests are."
