#!/usr/bin/env bash
# Benchmarks of the core libraries, each beside its limit or peer in the same run:
#   packet queue vs a std::deque of vectors, the channel vs bare WM_COPYDATA ping-pongs
#   between the same two processes, the download vs curl fetching the same file from nginx
#   and vs a bare Winsock fetch of it inside the same Wine process (medians of 3 runs each).
#   run.sh [queue] [conduit] [download]     (default: all three)
# Uses the built tree in $KIVO_BUILD (with its Wine environment started). With
# KIVO_BENCH_SMOKE=1 every part runs once at a tiny size (a check that it still runs).
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${KIVO_BUILD:?set KIVO_BUILD to the build folder}" && pwd)
run="$build/wine-run.sh"
smoke=${KIVO_BENCH_SMOKE:-0}
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(queue conduit download)
status=0

if [ "$smoke" = 1 ]; then
  queue_records=20000; conduit_rounds=20; mib=2; runs=1; port=18196
else
  queue_records=2000000; conduit_rounds=2000; mib=200; runs=3; port=18195
fi

median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

bench_queue() {
  echo "-- packet queue"
  "$run" "$build/bench/core_queue_bench.exe" "$queue_records" || status=1
}

bench_conduit() {
  echo "-- process channel"
  local tests_dir="$build/tests"
  "$run" "$build/bench/core_conduit_bench.exe" "Z:${tests_dir//\//\\}" "$conduit_rounds" || status=1
}

bench_download() {
  echo "-- download"
  local state="$build/bench/core_download"
  local www="$state/www"
  mkdir -p "$www"
  local size=$((mib * 1024 * 1024))
  local file="$www/big$mib.bin"
  if [ ! -f "$file" ] || [ "$(stat -c %s "$file")" != "$size" ]; then
    head -c "$size" /dev/urandom > "$file"
  fi
  python3 "$top/tests/peers/nginx_peer.py" start --dir "$state/nginx$port" --root "$www" --http "$port" \
    --lifetime 600 || { status=1; return; }
  local url="http://127.0.0.1:$port/big$mib.bin"
  # Warm the page cache, then time curl writing to nowhere.
  curl -s -o /dev/null "$url"
  local curl_times=() i
  for i in $(seq 1 "$runs"); do curl_times+=("$(curl -s -o /dev/null -w '%{time_total}' "$url")"); done
  local dl_seconds="" dl_rate="" dl_first="" bare_seconds="" bare_rate="" bare_piece=""
  read -r dl_seconds dl_rate dl_first bare_seconds bare_rate bare_piece < <("$run" "$build/bench/core_download_bench.exe" "$url" "$size" "$runs" \
    | tr -d '\r') || status=1
  python3 "$top/tests/peers/nginx_peer.py" stop --dir "$state/nginx$port"
  [ -n "$dl_rate" ] || status=1
  local curl_seconds curl_rate
  curl_seconds=$(median "${curl_times[@]}")
  curl_rate=$(python3 -c "print('%.1f' % ($size / $curl_seconds / 1e6))")
  echo "download: $mib MiB from nginx on 127.0.0.1, median of $runs"
  echo "download: curl       ${curl_rate} MB/s (${curl_seconds} s)"
  echo "download: CDownLoad  ${dl_rate:-?} MB/s (${dl_seconds:-?} s; the first download of the process, untimed: ${dl_first:-?} s)"
  echo "download: bare Winsock ${bare_rate:-?} MB/s (${bare_seconds:-?} s; one blocking socket, 1 MiB receives," \
       "${bare_piece:-?} bytes a receive on average)"
  if [ -n "$dl_rate" ] && [ -n "$bare_rate" ]; then
    python3 -c "print('download: ratios %.3f (CDownLoad / curl), %.3f (CDownLoad / bare Winsock), %.3f (bare Winsock / curl)' % ($dl_rate / $curl_rate, $dl_rate / $bare_rate, $bare_rate / $curl_rate))"
  fi
}

for part in "${parts[@]}"; do
  case "$part" in
    queue|conduit|download) "bench_$part" ;;
    *) echo "unknown part: $part" >&2; status=1 ;;
  esac
done
exit $status
