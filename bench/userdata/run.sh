#!/usr/bin/env bash
# The room user manager filling with 10,000 users and searched by user id and by nick name,
# beside a plain array of the same records and a hash index, in the same run.
# Uses the built tree in $KIVO_BUILD (with its Wine environment started). It takes seconds, so
# its smoke run (KIVO_BENCH_SMOKE=1) is the whole run.
set -u
build=$(cd "${KIVO_BUILD:?set KIVO_BUILD to the build folder}" && pwd)
"$build/wine-run.sh" "$build/bench/userdata_roster_bench.exe"
