// Shared pieces of the OLE hosting tests: the OLE environment with the tests' controls
// registered, and a host window of the layer.
#pragma once
#include "afxocc.h"
#include "test_control.h"
#include <gtest/gtest.h>
#include <string>

namespace oletest {

// A hidden top-level window of the layer that hosts controls.
class CHostWnd : public CWnd
{
public:
	BOOL CreateHost()
	{
		return CreateEx(0, AfxRegisterWndClass(0), L"ole host", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
			320, 240, NULL, NULL);
	}
};

// The place of a child window in its parent's client area.
inline CRect ChildRect(HWND hWnd)
{
	CRect rc;
	::GetWindowRect(hWnd, &rc);
	::MapWindowPoints(NULL, ::GetParent(hWnd), reinterpret_cast<LPPOINT>(&rc), 2);
	return rc;
}

inline std::string Narrow(const CString& s)
{
	std::string out;
	for (int i = 0; i < s.GetLength(); ++i)
		out += s[i] < 128 ? (char)s[i] : '?';
	return out;
}

// The SCODE of an exception the call throws; S_OK when it throws none. The text of a dispatch
// exception goes to pDescription.
template<class F> SCODE ThrownStatus(F f, CString* pDescription = NULL)
{
	try
	{
		f();
	}
	catch (COleDispatchException* e)
	{
		if (pDescription != NULL)
			*pDescription = e->m_strDescription;
		SCODE sc = e->m_scError != 0 ? e->m_scError : DISP_E_EXCEPTION;
		e->Delete();
		return sc;
	}
	catch (COleException* e)
	{
		SCODE sc = e->m_sc;
		e->Delete();
		return sc;
	}
	return S_OK;
}

} // namespace oletest
