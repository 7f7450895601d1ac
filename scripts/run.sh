#!/usr/bin/env bash
# Sets up the machine, builds the suite and runs its main job on the bundled local default: the
# whole road of a player. The launcher Vorlo.exe brings a fresh installation up to date from a
# local update server (nginx on 127.0.0.1 serving this build as its update tree) and starts the
# lobby it installed; the player signs in with the demo account on the scripted lobby server
# (127.0.0.1), typed into the real logon dialog; the lobby shows its signed-in main frame and the
# server's game list, and a game opened in the list shows its rooms.
#   scripts/run.sh             the logon is typed automatically
#   scripts/run.sh --by-hand   the logon waits (up to ten minutes) for you to sign in with
#                              account "demo", password "demo123"
# The run shows on your display when one is open ($DISPLAY), otherwise on a virtual one.
# Screenshots of each step are kept in build/tests/road_*.bmp.
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build="$top/build"
hand=0
case "${1:-}" in
  --by-hand) hand=1 ;;
  "") ;;
  *) echo "usage: $0 [--by-hand]" >&2; exit 2 ;;
esac
cd "$top"

"$here/setup.sh" || exit 1
cmake --preset mingw >/dev/null || exit 1
echo "building into $build (log: $build/build.log)"
if ! cmake --build --preset mingw -j"$(nproc)" > "$build/build.log" 2>&1; then
  tail -n 60 "$build/build.log"
  exit 1
fi

# The user's display when it answers, else a virtual display of the test environment.
show=""
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then show=$DISPLAY; fi
"$here/wine-env.sh" stop "$build" >/dev/null 2>&1
KIVO_SHOW_DISPLAY="$show" "$here/wine-env.sh" start "$build" || exit 1
trap '"$here/wine-env.sh" stop "$build"' EXIT
if [ -n "$show" ]; then echo "run: on your display $show"; else echo "run: on a virtual display (no display is open)"; fi
[ "$hand" = 1 ] && echo "run: sign in by hand when the logon dialog shows: account \"demo\", password \"demo123\""

KIVO_ROAD_BY_HAND=$hand ctest --preset mingw -R '^(e2e_peers_start|whole_road_test|e2e_peers_stop)$' \
  --output-on-failure > "$build/road.log" 2>&1
status=$?

tests="$build/tests"
echo
echo "The launcher's log ($tests/e2e_install/LauncherLog.txt):"
tr -d '\r' < "$tests/e2e_install/LauncherLog.txt" 2>/dev/null | sed 's/^/  /'
echo
echo "What the scripted lobby server received and sent ($tests/e2e_peers/server/packets.log):"
sed 's/^/  /' "$tests/e2e_peers/server/packets.log" 2>/dev/null
echo
for shot in road_1_update road_2_logon road_2_logon_typed road_3_signed_in road_3_user_panel road_4_game_list; do
  [ -f "$tests/$shot.bmp" ] && echo "run: screenshot $tests/$shot.bmp"
done
if [ "$status" = 0 ]; then
  echo "run: the installation was brought up to date, the lobby started, the demo player signed in,"
  echo "     the lobby's main frame shows the signed-in player and the game list with a game's rooms."
else
  echo "run: the road did not finish; the scenario's report ($build/road.log):"
  sed 's/^/  /' "$build/road.log"
fi
exit "$status"
