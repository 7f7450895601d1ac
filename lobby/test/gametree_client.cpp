// A stand-in game client program for the game tree's tests: the tree only reads its file
// version and its "GAME_LOGO" bitmap (as data, never running it), so it does nothing.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
	return 0;
}
