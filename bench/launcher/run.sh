#!/usr/bin/env bash
# Benchmarks of the launcher, each beside what it is measured against in the same run:
#
#  1. Checking an installation of 10,000 files against its manifest: warm (the hash cache
#     knows every file: no content should be read) beside GetFileAttributesEx of the same
#     files, and cold (every file hashed) beside Wine's open, read and close of the same
#     files plus bcrypt over their bytes on one thread, and beside sha256sum; inside one
#     process (vorlo_launcher_bench) and as whole Vorlo.exe runs against nginx.
#  2. A fresh installation of 500 MiB in 200 files from nginx on 127.0.0.1, beside bcrypt
#     hashing the same bytes from memory and beside curl fetching the same files over one
#     connection in the same run.
#
# Every figure is the median of $repeats runs (3; 1 in a smoke run).
#
# Uses the built tree in $KIVO_BUILD (Vorlo.exe, the tests' stand-in lobby, the bench
# program) and its Wine environment (scripts/wine-env.sh start $KIVO_BUILD). Needs about
# 2 GB of disk in $KIVO_BUILD/bench/launcher/work, deleted at the end. With KIVO_BENCH_SMOKE=1
# everything runs once at a tiny size (a check that it still runs, in seconds).
set -eu
build=$(cd "${KIVO_BUILD:?set KIVO_BUILD to the build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
peers=$top/tests/peers
python=$(command -v /usr/bin/python3 || command -v python3)
run="$build/wine-run.sh"
work=$build/bench/launcher/work
for f in "$build/bin/Vorlo.exe" "$build/tests/vorlo_fake_lobby.exe" \
         "$build/bench/launcher/vorlo_launcher_bench.exe"; do
  [ -f "$f" ] || { echo "missing $f: build the tree first" >&2; exit 1; }
done

# Windows path of a host path (Wine's Z: drive is the host's root).
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
now() { date +%s.%N; }
seconds() { echo "$2 - $1" | bc; }
ratio() { echo "scale=2; $1 / $2" | bc; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The median of the ms= values of the lines of a file that contain a text.
median_ms() { median $(grep "$2" "$1" | sed 's/.* ms=\([0-9.]*\).*/\1/'); }

if [ "${KIVO_BENCH_SMOKE:-0}" = 1 ]; then
  # Outside the port ranges of the tests, which may run meanwhile.
  check_files=20; fresh_files=4; fresh_bytes=65536; repeats=1; ports="18320, 18340"
  work=$build/bench/launcher/smoke
else
  check_files=10000; fresh_files=200; fresh_bytes=2621440; repeats=3; ports="18080, 18100"
fi
www=$work/www

# A launcher's window costs 2 s to close on a display without a window manager: the Wine
# environment (scripts/wine-env.sh) gives every program of its prefix unmanaged windows.
managed=$("$run" reg query 'HKCU\Software\Wine\X11 Driver' /v Managed 2>/dev/null | tr -d '\r' \
  | awk '$1 == "Managed" { print $3 }')
if [ "$managed" != N ]; then
  echo "the Wine prefix gives managed windows; make it again: scripts/wine-env.sh fresh $build" >&2
  exit 1
fi

rm -rf "$work"
mkdir -p "$www"
port=$("$python" - "$ports" <<'EOF'
import socket
import sys
low, high = (int(x) for x in sys.argv[1].split(","))
for port in range(low, high):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
        print(port)
        break
    except OSError:
        pass
    finally:
        s.close()
EOF
)
"$python" "$peers/nginx_peer.py" start --dir "$work/nginx" --root "$www" --http "$port" \
  --lifetime 1800
trap '"$python" "$peers/nginx_peer.py" stop --dir "$work/nginx"; rm -rf "$work"' EXIT
base="http://127.0.0.1:$port"

# An installation folder: the launcher, its runtime, the stand-in lobby, both addresses.
make_install() {  # folder, tree name
  mkdir -p "$1"
  cp "$build/bin/Vorlo.exe" "$1/"
  while read -r dll; do [ -n "$dll" ] && cp "$build/bin/$dll" "$1/"; done \
    < "$build/tests/vorlo_runtime.txt"
  printf '[Update]\r\nUrl=%s/%s/\r\n' "$base" "$2" > "$1/ClientConnection.ini"
  printf '[Update]\r\nDefaultUrl=%s/%s/\r\n' "$base" "$2" > "$1/Launcher.ini"
}
# Runs Vorlo.exe of a folder and prints its wall time in seconds; fails unless it ends with 0.
time_launcher() {
  local start end code
  start=$(now)
  (cd "$1" && "$run" "$(winpath "$1")\\Vorlo.exe" >/dev/null 2>&1) && code=0 || code=$?
  end=$(now)
  [ "$code" = 0 ] || { echo "Vorlo.exe ended with $code; see $1/LauncherLog.txt" >&2; exit 1; }
  # The run ends with the lobby's start; let the stand-in finish its record.
  local i
  for i in $(seq 1 100); do [ -s "$1/LobbyStarts.txt" ] && break; sleep 0.05; done
  rm -f "$1/LobbyStarts.txt"
  seconds "$start" "$end"
}

echo "== 1. Checking an installation of $check_files files"
source1=$work/check/source
bytes1=$("$python" "$here/make_bench_files.py" "$source1/data" "$check_files" 1024 20479 7)
cp "$build/tests/vorlo_fake_lobby.exe" "$source1/Lobby.exe"
"$python" "$peers/make_update_tree.py" "$source1" "$www/check" >/dev/null
install1=$work/check/install
make_install "$install1" check
cp -r "$source1/." "$install1/"
echo "files: $check_files + Lobby.exe, $bytes1 bytes of data ($(echo "scale=1; $bytes1/1048576" | bc) MiB)"

sync
start=$(now); (cd "$source1/data" && find . -type f -print0 | xargs -0 sha256sum >/dev/null); end=$(now)
sha_s=$(seconds "$start" "$end")
echo "sha256sum over the same files:        ${sha_s} s"

echo "inside one process (vorlo_launcher_bench):"
"$run" "$build/bench/launcher/vorlo_launcher_bench.exe" check "$(winpath "$install1")" \
  "$(winpath "$www/check/manifest.txt")" "$repeats" | tr -d '\r' | tee "$work/check.txt" | sed 's/^/  /'
cold_ms=$(median_ms "$work/check.txt" "check cold")
warm_ms=$(median_ms "$work/check.txt" "check warm")
warm_bytes=$(grep "check warm" "$work/check.txt" | tail -1 | sed 's/.*content_bytes=\([0-9]*\).*/\1/')
read_hash_ms=$(median_ms "$work/check.txt" "limit read_hash")
attributes_ms=$(median_ms "$work/check.txt" "limit attributes")

cold_runs=""
warm_runs=""
for i in $(seq 1 "$repeats"); do
  rm -f "$install1/LauncherCache.dat"
  cold_runs="$cold_runs $(time_launcher "$install1")"
  warm_runs="$warm_runs $(time_launcher "$install1")"
done
cold_run=$(median $cold_runs)
warm_run=$(median $warm_runs)
grep -q "需要更新 0 个" "$install1/LauncherLog.txt" || { echo "the check found changes" >&2; exit 1; }
echo "whole Vorlo.exe runs (start to exit, nginx on 127.0.0.1):"
echo "  cold (no hash cache):${cold_runs} s, median ${cold_run} s; warm:${warm_runs} s, median ${warm_run} s"
echo "figures: cold check ${cold_ms} ms beside its limit ${read_hash_ms} ms" \
     "(open, read, close + bcrypt); warm check ${warm_ms} ms reading ${warm_bytes} content bytes" \
     "beside GetFileAttributesEx ${attributes_ms} ms; sha256sum ${sha_s} s"
echo "ratios: cold check/limit $(ratio "$cold_ms" "$read_hash_ms");" \
     "warm check/GetFileAttributesEx $(ratio "$warm_ms" "$attributes_ms");" \
     "cold check/sha256sum $(ratio "$cold_ms" "$(echo "$sha_s * 1000" | bc)");" \
     "whole run cold/warm $(ratio "$cold_run" "$warm_run")"

echo "== 2. A fresh installation of $fresh_files files of $fresh_bytes bytes"
source2=$work/fresh/source
bytes2=$("$python" "$here/make_bench_files.py" "$source2/data" "$fresh_files" "$fresh_bytes" "$fresh_bytes" 11)
cp "$build/tests/vorlo_fake_lobby.exe" "$source2/Lobby.exe"
"$python" "$peers/make_update_tree.py" "$source2" "$www/fresh" >/dev/null
total2=$(( bytes2 + $(stat -c %s "$source2/Lobby.exe") ))
mib2=$(echo "scale=2; $total2/1048576" | bc)
echo "files: $fresh_files x $fresh_bytes bytes + Lobby.exe = $total2 bytes"
probe=$(printf "d%02d/f%05d.bin" $(( fresh_files * 3 / 4 / 100 )) $(( fresh_files * 3 / 4 )))

launcher_runs=""
for i in $(seq 1 "$repeats"); do
  install2=$work/fresh/install$i
  make_install "$install2" fresh
  sync
  t=$(time_launcher "$install2")
  cmp -s "$source2/data/$probe" "$install2/data/$probe" \
    || { echo "the installation differs from the source" >&2; exit 1; }
  echo "  Vorlo.exe run $i: $t s ($(echo "scale=1; $mib2/$t" | bc) MiB/s)"
  rm -rf "$install2"
  launcher_runs="$launcher_runs $t"
done
launcher_s=$(median $launcher_runs)

curl_runs=""
for i in $(seq 1 "$repeats"); do
  out=$work/fresh/curl$i
  mkdir -p "$out"
  config=$work/fresh/curl.cfg
  : > "$config"
  while read -r digest size flags path; do
    [ "$size" = "" ] && continue
    echo "url = \"$base/fresh/files/$digest.bin\"" >> "$config"
    echo "output = \"$out/$digest.bin\"" >> "$config"
  done < <(tail -n +2 "$www/fresh/manifest.txt")
  sync
  start=$(now); curl -s -K "$config"; end=$(now)
  t=$(seconds "$start" "$end")
  [ "$(du -sb "$out" | cut -f1)" -ge "$total2" ] || { echo "curl fetched too little" >&2; exit 1; }
  echo "  curl run $i: $t s ($(echo "scale=1; $mib2/$t" | bc) MiB/s)"
  rm -rf "$out"
  curl_runs="$curl_runs $t"
done
curl_s=$(median $curl_runs)
# Where the launcher's time goes: its WinINet transfers alone, its bcrypt digests of the
# files and bcrypt alone over the same bytes in memory, beside sha256sum over the same files.
bench() { "$run" "$build/bench/launcher/vorlo_launcher_bench.exe" "$@" | tr -d '\r'; }
bench fetch "$base/fresh/" "$(winpath "$www/fresh/manifest.txt")" "$repeats" > "$work/fetch.txt"
bench hash "$(winpath "$source2")" "$(winpath "$www/fresh/manifest.txt")" "$repeats" \
  > "$work/hash.txt"
bench hashmem "$(winpath "$source2")" "$(winpath "$www/fresh/manifest.txt")" "$repeats" \
  > "$work/hashmem.txt"
mkdir -p "$work/fresh/phases"
bench install "$base/fresh/" "$(winpath "$www/fresh/manifest.txt")" "$(winpath "$work/fresh/phases")" \
  "$repeats" > "$work/install.txt"
download_s=$(echo "scale=3; $(median $(sed 's/.* download_ms=\([0-9.]*\).*/\1/' "$work/install.txt")) / 1000" | bc)
replace_s=$(echo "scale=3; $(median $(sed 's/.* replace_ms=\([0-9.]*\).*/\1/' "$work/install.txt")) / 1000" | bc)
fetch_s=$(echo "scale=3; $(median_ms "$work/fetch.txt" fetch) / 1000" | bc)
hash_s=$(echo "scale=3; $(median_ms "$work/hash.txt" hash) / 1000" | bc)
hashmem_s=$(echo "scale=3; $(median_ms "$work/hashmem.txt" hashmem) / 1000" | bc)
sum_runs=""
for i in $(seq 1 "$repeats"); do
  start=$(now); (cd "$source2" && find . -type f -print0 | xargs -0 sha256sum >/dev/null); end=$(now)
  sum_runs="$sum_runs $(seconds "$start" "$end")"
done
sum_s=$(median $sum_runs)
rate() { echo "scale=1; $mib2/$1" | bc; }
echo "  Vorlo.exe runs:$launcher_runs s; curl runs:$curl_runs s"
echo "  launcher's WinINet transfers alone (body discarded): $fetch_s s ($(rate "$fetch_s") MiB/s)"
echo "  launcher's Sha256File over the files:                $hash_s s ($(rate "$hash_s") MiB/s)"
echo "  bcrypt alone over the same bytes in memory:          $hashmem_s s ($(rate "$hashmem_s") MiB/s)"
echo "  sha256sum over the same files:                       $sum_s s ($(rate "$sum_s") MiB/s)"
echo "  in one process: downloads (receive, write, SHA-256):  $download_s s ($(rate "$download_s") MiB/s);" \
     "replacements $replace_s s"
echo "figures: Vorlo.exe $(rate "$launcher_s") MiB/s" \
     "(whole run: start, check, download with SHA-256, replace, start the lobby)" \
     "beside bcrypt from memory $(rate "$hashmem_s") MiB/s;" \
     "curl $(rate "$curl_s") MiB/s (download only); curl + sha256sum" \
     "$(echo "scale=1; $mib2/($curl_s + $sum_s)" | bc) MiB/s"
echo "ratios: Vorlo.exe/bcrypt from memory $(ratio "$hashmem_s" "$launcher_s");" \
     "downloads alone/bcrypt from memory $(ratio "$hashmem_s" "$download_s");" \
     "Vorlo.exe/curl $(ratio "$curl_s" "$launcher_s");" \
     "Vorlo.exe/(curl + sha256sum) $(ratio "$(echo "$curl_s + $sum_s" | bc)" "$launcher_s");" \
     "WinINet/curl $(ratio "$curl_s" "$fetch_s"); bcrypt/sha256sum $(ratio "$sum_s" "$hash_s")"
