// The device contexts of a window: CPaintDC, CClientDC, CWindowDC.
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CPaintDC::CPaintDC(CWnd* pWnd)
	: m_hWnd(pWnd->GetSafeHwnd())
{
	memset(&m_ps, 0, sizeof(m_ps));
	if (!Attach(::BeginPaint(m_hWnd, &m_ps)))
		AfxThrowResourceException();
}

CPaintDC::~CPaintDC()
{
	// The DC belongs to the window's paint cycle: ended, never deleted.
	::EndPaint(m_hWnd, &m_ps);
	Detach();
}

CClientDC::CClientDC(CWnd* pWnd)
	: m_hWnd(pWnd->GetSafeHwnd())
{
	if (!Attach(::GetDC(m_hWnd)))
		AfxThrowResourceException();
}

CClientDC::~CClientDC()
{
	::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd)
	: m_hWnd(pWnd->GetSafeHwnd())
{
	if (!Attach(::GetWindowDC(m_hWnd)))
		AfxThrowResourceException();
}

CWindowDC::~CWindowDC()
{
	::ReleaseDC(m_hWnd, Detach());
}
