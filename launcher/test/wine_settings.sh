#!/bin/sh
# Wine settings for the launcher's test programs, in the test prefix (a CTest fixture):
#   wine_settings.sh WINE_RUN PROGRAM...
# On a display without a window manager, Wine's X11 driver waits 2 s for the manager every
# time a shown top-level window is hidden or destroyed. The programs named here get
# unmanaged windows, which do not wait; the setting is keyed by program name and leaves
# every other program of the prefix as it is.
wine_run=$1
shift
for program in "$@"; do
  "$wine_run" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\X11 Driver" \
    /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || exit 1
done
# Wine's desktop process ends when no program uses it, and the next program that makes a
# window starts it again with that program's output: CTest would then wait for the desktop
# to end before it counts that test as finished. Start it here, detached.
"$wine_run" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
exit 0
