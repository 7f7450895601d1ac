// Private window messages of the layer, in the range the layer keeps for itself (0x0360 to
// 0x037F), one line each.
#pragma once
#include "afxwin.h"

#define WM_QUERYAFXWNDPROC  0x0360   // answered 1 by every window bound to the layer
#define WM_IDLEUPDATECMDUI  0x0363   // update the user interface at idle time (wParam: TRUE)
#define WM_INITIALUPDATE    0x0364   // sent by LoadFrame to the frame's descendants
#define WM_KICKIDLE         0x036A   // sent by a modal loop to its window while idle (lParam: count)
#define WM_QUERYCENTERWND   0x036B   // CenterWindow asks the owner for the window to centre on

// ---------------------------------------------------------------------------------------------
// CDialogTemplate: a copy of a dialog template (plain or extended) in movable global memory,
// read and rewritten in place. The font fields live between the title and the first item, so
// changing the font moves the items; each item keeps its DWORD alignment because the item block
// is moved as a whole to a DWORD-aligned offset.

class AFX_API CDialogTemplate
{
public:
	// A copy of the template (NULL: empty), or of the memory block (which stays the caller's;
	// a template that does not fit in the block leaves the object empty).
	explicit CDialogTemplate(const DLGTEMPLATE* pTemplate = NULL);
	explicit CDialogTemplate(HGLOBAL hGlobal);
	virtual ~CDialogTemplate();

	// The RT_DIALOG resource of the module that has it (AfxFindResourceHandle); FALSE and the
	// old template kept when there is none or it does not fit in its resource.
	BOOL Load(LPCTSTR lpDialogTemplateID);
	// A copy of the cb bytes; FALSE when the memory cannot be had.
	BOOL SetTemplate(const DLGTEMPLATE* pTemplate, UINT cb);
	// Hands the memory block to the caller, who frees it.
	HGLOBAL Detach();

	BOOL HasFont() const;
	// Sets DS_SETFONT and the face and point size. An extended template keeps the weight,
	// italic flag and character set it had; one that had no font gets FW_NORMAL, upright,
	// DEFAULT_CHARSET.
	BOOL SetFont(LPCTSTR lpFaceName, WORD nFontSize);
	// The face of the system's GUI font at nFontSize points (0: that font's own size).
	BOOL SetSystemFont(WORD nFontSize = 0);
	BOOL GetFont(CString& strFaceName, WORD& nFontSize) const;
	void GetSizeInDialogUnits(SIZE* pSize) const;

	// FALSE for a template without DS_SETFONT (then the name is empty and the size 0).
	static BOOL AFX_CDECL GetFont(const DLGTEMPLATE* pTemplate, CString& strFaceName,
		WORD& nFontSize);

	HGLOBAL m_hTemplate;
	DWORD m_dwTemplateSize;
	BOOL m_bSystemFont;   // the last font came from SetSystemFont

protected:
	// The point-size field, first of the font fields; NULL without DS_SETFONT.
	static BYTE* AFX_CDECL GetFontSizeField(const DLGTEMPLATE* pTemplate);
	// Bytes from the head to the end of the last item's creation data.
	static UINT AFX_CDECL GetTemplateSize(const DLGTEMPLATE* pTemplate);
	static BOOL AFX_CDECL IsDialogEx(const DLGTEMPLATE* pTemplate);
	static BOOL AFX_CDECL HasFont(const DLGTEMPLATE* pTemplate);
	// Bytes of the font fields before the face name: the point size, and for an extended
	// template the weight, italic flag and character set.
	static int AFX_CDECL FontAttrSize(BOOL bDialogEx);

private:
	CDialogTemplate(const CDialogTemplate&) = delete;
	CDialogTemplate& operator=(const CDialogTemplate&) = delete;
};
