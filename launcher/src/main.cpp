// Vorlo.exe: the launcher and updater of the game centre.
#include <windows.h>

#include "launcher_main.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    LauncherStartup startup;
    startup.instance = instance;
    return RunLauncher(startup);
}
