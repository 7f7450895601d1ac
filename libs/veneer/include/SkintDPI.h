// CSkintDPI: gives a live dialog the same pixel layout on every machine, whatever the system
// font and display settings. It reads the dialog's own template (the extended form) from the
// resources again and converts every position and size from dialog units to pixels with the
// base units of one fixed font, "宋体" at 12 pixels, instead of the template's font; the dialog
// and each of its controls are moved there and get that font. Detaching gives the dialog and
// its controls their former font back and leaves them where they are.
#pragma once
#include "VeneerDefs.h"

class VENEER_CLASS CSkintDPI
{
public:
	CSkintDPI();
	virtual ~CSkintDPI();

	// Re-lays the dialog out from the template of that id (or name) in hInstance. Detaches
	// first when attached. False, with the dialog left as it is, when the window or the
	// template is missing or the template is not a well-formed extended template.
	bool Attach(HINSTANCE hInstance, HWND hWnd, UINT nIDTemplate);
	bool Attach(HINSTANCE hInstance, HWND hWnd, LPCTSTR pszTemplate);

	// Gives the dialog and the controls of the template their former font back (while the
	// dialog window exists) and deletes the font made by Attach. Nothing when not attached.
	VOID Detach();

protected:
	HINSTANCE m_hResInstance;     // module that holds the template
	HWND m_hWndDialog;            // the attached dialog; NULL when not attached
	HFONT m_hFont;                // the font this object created
	HFONT m_hOldFont;             // the dialog's font before attaching
	LPCTSTR m_pszTemplate;        // template name (a copy of our own), or MAKEINTRESOURCE id

private:
	// The template of m_pszTemplate in m_hResInstance; NULL when it is missing.
	const BYTE* LockTemplate(DWORD& dwSize) const;
	VOID ReleaseTemplateName();

	CSkintDPI(const CSkintDPI&) = delete;
	CSkintDPI& operator=(const CSkintDPI&) = delete;
};
