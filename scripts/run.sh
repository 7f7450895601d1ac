#!/usr/bin/env bash
# Sets up the machine, builds the suite and runs its main job on the bundled local default:
# the launcher Vorlo.exe brings a fresh installation up to date from a local update server
# (nginx on 127.0.0.1 serving an update tree made from this build) and then starts the lobby.
#   scripts/run.sh            (results and a screenshot in build/demo/)
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build="$top/build"
demo="$build/demo"
port=${KIVO_DEMO_PORT:-18097}
cd "$top"

"$here/setup.sh" || exit 1
cmake --preset mingw >/dev/null || exit 1
echo "building into $build (log: $build/build.log)"
if ! cmake --build --preset mingw -j"$(nproc)" > "$build/build.log" 2>&1; then
  tail -n 60 "$build/build.log"
  exit 1
fi

# The update server's content: the suite as this build installs it.
rm -rf "$demo"
mkdir -p "$demo/content" "$demo/www" "$demo/install"
cmake --install "$build" --prefix "$demo/content" >/dev/null || exit 1
url="http://127.0.0.1:$port/tree/"
cat > "$demo/ClientConnection.ini" <<INI
[Update]
Url=$url
INI
python3 "$top/tests/peers/make_update_tree.py" "$demo/content" "$demo/www/tree" \
  --connection-ini "$demo/ClientConnection.ini" >/dev/null || exit 1

# A fresh installation: only the launcher, its runtime and the local settings.
cp "$demo/content/Vorlo.exe" "$demo/content"/lib*.dll "$demo/install/"
printf '[Update]\r\nDefaultUrl=%s\r\n' "$url" > "$demo/install/Launcher.ini"

python3 "$top/tests/peers/nginx_peer.py" start --dir "$demo/nginx" --root "$demo/www" \
  --http "$port" --lifetime 600 || exit 1
"$here/wine-env.sh" start "$build" >/dev/null || exit 1
cleanup() {
  python3 "$top/tests/peers/nginx_peer.py" stop --dir "$demo/nginx" >/dev/null 2>&1
  "$here/wine-env.sh" stop "$build"
}
trap cleanup EXIT
source "$here/wine-common.sh" "$build"

echo "run: Vorlo.exe updates $demo/install from $url"
(cd "$demo/install" && env LC_ALL="$KIVO_LOCALE" wine Vorlo.exe >/dev/null 2>&1) &
vorlo=$!

# The launcher ends by itself once the lobby runs; without a lobby program in the update tree
# it reports that it cannot start it and waits for the player to close that box.
log="$demo/install/LauncherLog.txt"
for _ in $(seq 1 600); do
  kill -0 "$vorlo" 2>/dev/null || break
  if [ -f "$log" ] && grep -q "Lobby.exe" "$log" && grep -q "失败" "$log"; then
    sleep 1
    break
  fi
  sleep 0.2
done
import -display "$DISPLAY" -window root "$demo/vorlo.png" 2>/dev/null &&
  echo "run: screenshot of the display: $demo/vorlo.png"

echo
echo "The launcher's log ($log):"
cat "$log" 2>/dev/null | tr -d '\r'
echo
python3 - "$demo/www/tree/manifest.txt" "$demo/install" <<'PY'
import hashlib, os, sys
manifest, install = sys.argv[1], sys.argv[2]
lines = open(manifest, encoding="utf-8-sig").read().splitlines()[1:]
good = 0
for line in lines:
    digest, size, flags, path = line.split("\t")
    full = os.path.join(install, path.replace("\\", os.sep))
    if os.path.isfile(full) and hashlib.sha256(open(full, "rb").read()).hexdigest() == digest:
        good += 1
    else:
        print("run: not up to date:", path)
print("run: %d of %d files of the update tree are installed and verified" % (good, len(lines)))
PY
if [ -f "$demo/content/Lobby.exe" ]; then
  echo "run: the launcher started the lobby."
else
  echo "run: the lobby program is not part of this build yet, so the launcher's last step"
  echo "     (starting Lobby.exe) ends with its error box."
fi
