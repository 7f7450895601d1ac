#!/usr/bin/env bash
# Benchmarks of the core libraries, each beside its limit or peer in the same run:
#   packet queue vs a std::deque of vectors, the channel vs a bare WM_COPYDATA ping-pong
#   between the same two processes, the download vs curl fetching the same file from nginx.
# Uses the built tree in $KIVO_BUILD (with its Wine environment started).
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${KIVO_BUILD:?set KIVO_BUILD to the build folder}" && pwd)
run="$build/wine-run.sh"
status=0

echo "-- packet queue"
"$run" "$build/bench/core_queue_bench.exe" || status=1

echo "-- process channel"
tests_dir="$build/tests"
"$run" "$build/bench/core_conduit_bench.exe" "Z:${tests_dir//\//\\}" 2000 || status=1

echo "-- download"
state="$build/bench/core_download"
www="$state/www"
mkdir -p "$www"
size=$((200 * 1024 * 1024))
if [ ! -f "$www/big.bin" ] || [ "$(stat -c %s "$www/big.bin")" != "$size" ]; then
  head -c "$size" /dev/urandom > "$www/big.bin"
fi
port=18195
python3 "$top/tests/peers/nginx_peer.py" start --dir "$state/nginx" --root "$www" --http "$port" --lifetime 600 || exit 1
trap 'python3 "$top/tests/peers/nginx_peer.py" stop --dir "$state/nginx"' EXIT
url="http://127.0.0.1:$port/big.bin"
# Warm the page cache, then time curl writing to nowhere.
curl -s -o /dev/null "$url"
curl_seconds=$(curl -s -o /dev/null -w '%{time_total}' "$url")
read -r dl_seconds dl_rate < <("$run" "$build/bench/core_download_bench.exe" "$url" "$size" | tr -d '\r') || status=1
curl_rate=$(python3 -c "print('%.1f' % ($size / $curl_seconds / 1e6))")
echo "download: 200 MiB from nginx on 127.0.0.1"
echo "download: curl       ${curl_rate} MB/s (${curl_seconds} s)"
echo "download: CDownLoad  ${dl_rate:-?} MB/s (${dl_seconds:-?} s)"
if [ -n "${dl_rate:-}" ]; then
  python3 -c "print('download: ratio %.3f (CDownLoad / curl)' % ($dl_rate / $curl_rate))"
fi
exit $status
