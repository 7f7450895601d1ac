// A second test extension library: derives from the first library's class, with a message
// map chaining to it across the two libraries. It includes the first library's header, so it
// marks its own exports with a macro of its own instead of _AFXEXT.
#pragma once
#include "ext1.h"

#ifdef AFXTEST_EXT2_BUILD
#define EXT2_CLASS AFX_CLASS_EXPORT
#else
#define EXT2_CLASS AFX_CLASS_IMPORT
#endif

class EXT2_CLASS CExtDerivedWnd : public CExtBaseWnd
{
	DECLARE_DYNAMIC(CExtDerivedWnd)
public:
	virtual CString Describe() const;

protected:
	afx_msg LRESULT OnDerived(WPARAM wParam, LPARAM lParam);
	afx_msg LRESULT OnOverridden(WPARAM wParam, LPARAM lParam);
	DECLARE_MESSAGE_MAP()
};

// Calls the first library's Ext1Throw(nCode) and catches its exception here; answers its code
// (-1 when nothing was thrown).
EXT2_CLASS int Ext2CatchFromExt1(int nCode);
EXT2_CLASS HMODULE Ext2Module();
