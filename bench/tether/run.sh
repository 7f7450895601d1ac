#!/usr/bin/env bash
# Benchmark of the socket component: round trips per second and latency for 16 data bytes and
# for the largest packet through Tether.dll to a local echo peer, beside a plain blocking
# Winsock client doing the same against the same peer in the same run; the ratio of the two.
# Uses the built tree in $KIVO_BUILD (with its Wine environment started). With
# KIVO_BENCH_SMOKE=1 it runs once at a tiny size (a check that it still runs).
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${KIVO_BUILD:?set KIVO_BUILD to the build folder}" && pwd)
run="$build/wine-run.sh"
state="$build/bench/tether_peer"
if [ "${KIVO_BENCH_SMOKE:-0}" = 1 ]; then
  # Outside the port ranges of the tests, which may run meanwhile.
  small=50; large=20; port=${TETHER_BENCH_PORT:-18310}; state="$build/bench/tether_smoke_peer"
else
  small=${TETHER_BENCH_SMALL:-5000}; large=${TETHER_BENCH_LARGE:-1000}; port=${TETHER_BENCH_PORT:-18298}
fi

python3 "$top/tests/peers/lobby_server.py" start --dir "$state" --scenario "$port=raw_echo" --lifetime 300 || exit 1
trap 'python3 "$top/tests/peers/lobby_server.py" stop --dir "$state"' EXIT
echo "-- socket component (echo peer: tests/peers/lobby_server.py raw_echo on 127.0.0.1:$port)"
"$run" "$build/bench/tether_bench.exe" "$port" "$small" "$large" | tr -d '\r'
exit "${PIPESTATUS[0]}"
