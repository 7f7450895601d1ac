// CD3DSound: the sound device object of the process.
#include "Lumen.h"

// All calls come from the program's UI thread.
CD3DSound* CD3DSound::s_pInstance = NULL;

CD3DSound::CD3DSound()
	: m_hWndMain(NULL)
{
	if (s_pInstance == NULL)
		s_pInstance = this;
}

CD3DSound::~CD3DSound()
{
	if (s_pInstance == this)
		s_pInstance = NULL;
}

bool CD3DSound::CreateD3DSound(HWND hWndMain)
{
	if (hWndMain == NULL || !::IsWindow(hWndMain))
		return false;
	HWND hWndBound = GetMainWindow();
	if (hWndBound != NULL)
		return hWndBound == hWndMain;
	m_hWndMain = hWndMain;
	return true;
}

HWND CD3DSound::GetMainWindow() const
{
	// A handle of a window that is gone could be reused by another window.
	if (m_hWndMain != NULL && !::IsWindow(m_hWndMain))
		return NULL;
	return m_hWndMain;
}

bool CD3DSound::IsCreated() const
{
	return GetMainWindow() != NULL;
}

CD3DSound* CD3DSound::GetInstance()
{
	return s_pInstance;
}
