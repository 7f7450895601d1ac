// A test extension library, built with _AFXEXT so that AFX_EXT_CLASS exports its classes: a
// window class with a message map, a virtual function, a static data member and an exception
// class, all exported whole; resources that only it has.
#pragma once
#include "afxwin.h"

#define EXT1_CLASS AFX_EXT_CLASS

#include "ext1_ids.h"

// Messages of the test classes.
#define WM_EXT_BASE       (WM_APP + 1)   // handled by CExtBaseWnd only
#define WM_EXT_DERIVED    (WM_APP + 2)   // handled by CExtDerivedWnd (second library)
#define WM_EXT_PROGRAM    (WM_APP + 3)   // handled by the program's class
#define WM_EXT_OVERRIDDEN (WM_APP + 4)   // both libraries: the derived one wins

class EXT1_CLASS CExtBaseWnd : public CWnd
{
	DECLARE_DYNAMIC(CExtBaseWnd)
public:
	CExtBaseWnd();
	virtual ~CExtBaseWnd();
	virtual CString Describe() const;

	static int s_nLiving;   // objects alive, counted in this library
	CString m_strTrace;

protected:
	afx_msg LRESULT OnBase(WPARAM wParam, LPARAM lParam);
	afx_msg LRESULT OnOverridden(WPARAM wParam, LPARAM lParam);
	DECLARE_MESSAGE_MAP()
};

class EXT1_CLASS CExtError : public CException
{
	DECLARE_DYNAMIC(CExtError)
public:
	explicit CExtError(int nCode);
	virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
	int m_nCode;
};

// Throws a heap CExtError with nCode.
EXT1_CLASS void Ext1Throw(int nCode);
EXT1_CLASS HMODULE Ext1Module();
