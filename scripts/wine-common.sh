# Shared settings of the Wine test environment. Source with the build folder as $1.
# Sets the environment every Windows program of the suite runs with under Wine.
KIVO_BUILD_DIR=$(cd "${1:?build folder}" && pwd)
KIVO_STATE_FILE="$KIVO_BUILD_DIR/wine-env.state"
export WINEPREFIX="${KIVO_WINEPREFIX:-$KIVO_BUILD_DIR/wineprefix}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
# Code page 936, as the suite's players have it.
KIVO_LOCALE=zh_CN.UTF-8
# WinINet reads the proxy variables; tests talk to loopback peers directly.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
if [ -f "$KIVO_STATE_FILE" ]; then
  # shellcheck disable=SC1090
  . "$KIVO_STATE_FILE"
  export DISPLAY="$KIVO_DISPLAY"
fi

kivo_wine_env_check() {
  if [ ! -f "$WINEPREFIX/system.reg" ] || [ -z "${DISPLAY:-}" ]; then
    echo "wine-run: the test environment is not started; run scripts/wine-env.sh start $KIVO_BUILD_DIR" >&2
    return 1
  fi
}
