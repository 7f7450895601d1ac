// The entry point of every program built on the class layer: the system's wWinMain hands the
// program's instance, its command line (after the program name) and the show state to
// AfxWinMain, which runs the application object.
#include "afxwin.h"

extern "C" int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
	int nCmdShow)
{
	return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
