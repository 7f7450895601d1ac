// The exported wrapper of the Flash view.
#include "FlashControl.h"
#include "CommonsModule.h"

CFlashControl::CFlashControl()
{
}

CFlashControl::~CFlashControl()
{
}

VOID CFlashControl::CreateControl(CWnd* pParentWnd, CRect rcCreate, IUnknownEx* pIUnknownEx)
{
	// WS_POPUP makes the view a top-level window over pParentWnd instead of a child inside it.
	// CommonsModule() is passed so that the view works with this library's module, whichever
	// program calls.
	m_FlashActiveX.CreateControl(WS_POPUP | WS_CLIPSIBLINGS, pParentWnd, rcCreate,
		CommonsModule(), pIUnknownEx);
}

bool CFlashControl::LoadMovieFile(LPCTSTR pszMovieFile)
{
	// The answer is the inner view's own; nothing about the movie is kept here.
	return m_FlashActiveX.LoadMovieFile(pszMovieFile);
}

VOID CFlashControl::PlayMovie()
{
	m_FlashActiveX.PlayMovie();
}

VOID CFlashControl::ReplayMovie()
{
	m_FlashActiveX.ReplayMovie();
}

VOID CFlashControl::StopMovie()
{
	m_FlashActiveX.StopMovie();
}

VOID CFlashControl::SetPosition(INT nXPos, INT nYPos, INT nWidth, INT nHeight, UINT uFlags)
{
	m_FlashActiveX.SetPosition(nXPos, nYPos, nWidth, nHeight, uFlags);
}

VOID CFlashControl::ShowControl(WORD wShowCommand)
{
	m_FlashActiveX.ShowControl(wShowCommand);
}
