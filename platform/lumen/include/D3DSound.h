// CD3DSound: the process's sound device. A program keeps one object for its whole run (a member
// of its application object) and gives it the main window once that window exists; the object
// is then the device through which the program's sounds are played.
#pragma once
#include <windows.h>

#ifndef LUMEN_API
#include "Lumen.h"
#endif

class LUMEN_API CD3DSound
{
public:
	// The first object made in the process becomes the instance that GetInstance answers;
	// later ones do not replace it. Destroying the instance clears it.
	CD3DSound();
	virtual ~CD3DSound();

	// Binds the device to the program's main window. False for a handle that is no window, and
	// for a second window once bound (the first one stays); true again for the same window.
	bool CreateD3DSound(HWND hWndMain);
	// The window the device is bound to, NULL before CreateD3DSound succeeded or once that
	// window is gone.
	HWND GetMainWindow() const;
	bool IsCreated() const;

	static CD3DSound* GetInstance();

private:
	HWND m_hWndMain;
	static CD3DSound* s_pInstance;

	CD3DSound(const CD3DSound&) = delete;
	CD3DSound& operator=(const CD3DSound&) = delete;
};
