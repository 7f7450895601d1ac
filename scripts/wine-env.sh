#!/usr/bin/env bash
# Starts and stops the Wine test environment of one build folder:
# a virtual X display, the project's own Wine prefix and a persistent wineserver.
#   scripts/wine-env.sh start [build]   (creates the prefix when it is missing)
#   scripts/wine-env.sh fresh [build]   (deletes the prefix first)
#   scripts/wine-env.sh stop  [build]   (stops only what start started)
set -u
here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:-start}
build=${2:-$here/../build}
mkdir -p "$build"
source "$here/wine-common.sh" "$build"

start_xvfb() {
  if [ -n "${KIVO_XVFB_PID:-}" ] && kill -0 "$KIVO_XVFB_PID" 2>/dev/null; then return 0; fi
  # KIVO_SHOW_DISPLAY: an open display to use instead of a virtual one (the main job's run).
  if [ -n "${KIVO_SHOW_DISPLAY:-}" ]; then
    KIVO_XVFB_PID=""
    KIVO_DISPLAY=$KIVO_SHOW_DISPLAY
    return 0
  fi
  local n
  for n in $(seq 57 99); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    local pid=$!
    local i
    for i in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      KIVO_XVFB_PID=$pid
      KIVO_DISPLAY=":$n"
      return 0
    fi
  done
  echo "wine-env: could not start Xvfb" >&2
  return 1
}

write_state() {
  cat > "$KIVO_STATE_FILE" <<STATE
KIVO_XVFB_PID=$KIVO_XVFB_PID
KIVO_DISPLAY=$KIVO_DISPLAY
KIVO_KEEPER_PID=${KIVO_KEEPER_PID:-}
STATE
}

case "$cmd" in
  start|fresh)
    if [ "$cmd" = fresh ]; then
      wineserver -k 2>/dev/null
      rm -rf "$WINEPREFIX"
    fi
    start_xvfb || exit 1
    export DISPLAY="$KIVO_DISPLAY"
    write_state
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "wine-env: creating the Wine prefix $WINEPREFIX"
      LC_ALL="$KIVO_LOCALE" wineboot -i >/dev/null 2>&1
      # No window manager runs on the virtual display: with managed windows Wine would wait
      # about 2 s for one each time a shown window is hidden or destroyed.
      LC_ALL="$KIVO_LOCALE" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ \
        /d N /f >/dev/null 2>&1
      # This Wine build does not read its own fonts (fonts-wine) from /usr/share/wine/fonts:
      # without Marlett in the prefix the system title bars draw "0 1 r" for their buttons.
      if [ -d /usr/share/wine/fonts ]; then
        cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
      fi
      # The suite's library font is "宋体" asked for with ANSI_CHARSET. Windows finds that face by
      # its name and draws Chinese with it; Wine maps "宋体" to the packaged CJK font only for the
      # Chinese character sets and otherwise picks a Latin font without Chinese glyphs.
      LC_ALL="$KIVO_LOCALE" wine reg add \
        'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
        /v '宋体,0' /t REG_SZ /d 'AR PL UMing CN,134' /f >/dev/null 2>&1
      wineserver -w
    fi
    # A persistent wineserver makes every program start cheap.
    setsid wineserver -p </dev/null >/dev/null 2>&1 &
    sleep 0.3
    # Start Wine's own services and the desktop now, detached from any caller's output:
    # started later by a test, they would hold CTest's pipes open after the test ends.
    LC_ALL="$KIVO_LOCALE" timeout 60 wine rundll32.exe user32.dll,GetDesktopWindow \
      </dev/null >/dev/null 2>&1
    # The desktop process ends after a while without windows; a hidden window of the keeper
    # holds it until the environment stops (the keeper is built with the tests).
    keeper="$KIVO_BUILD_DIR/tests/desktop_keeper.exe"
    if [ -f "$keeper" ] && ! { [ -n "${KIVO_KEEPER_PID:-}" ] && kill -0 "$KIVO_KEEPER_PID" 2>/dev/null; }; then
      WINEPATH="$KIVO_BUILD_DIR/bin" LC_ALL="$KIVO_LOCALE" setsid wine "$keeper" </dev/null >/dev/null 2>&1 &
      KIVO_KEEPER_PID=$!
      write_state
    fi
    echo "wine-env: display $KIVO_DISPLAY, prefix $WINEPREFIX"
    ;;
  stop)
    if [ -f "$WINEPREFIX/system.reg" ]; then
      wineserver -k 2>/dev/null
    fi
    if [ -n "${KIVO_XVFB_PID:-}" ]; then
      kill "$KIVO_XVFB_PID" 2>/dev/null
    fi
    rm -f "$KIVO_STATE_FILE"
    ;;
  *)
    echo "usage: $0 start|fresh|stop [build]" >&2
    exit 2
    ;;
esac
