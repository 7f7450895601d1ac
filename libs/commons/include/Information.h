// CInformation: the suite's message box. A modal skinned dialog with an icon, a text and one to
// three buttons chosen by a type word laid out like the system message box's:
//   bits 0-3  buttons: 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No,
//             5 Retry/Cancel, anything else OK alone;
//   bits 4-7  icon: 0x10 error, 0x20 question, 0x30 warning, anything else information;
//   bits 8-11 the default button's index (an index beyond the buttons means the first).
// With a count-down the caption shows the seconds left and the box closes by itself with the
// last button's id. Enter gives the default button's id, Esc and closing the last button's.
// The caption and the text are shown as they are.
#pragma once
#include "CommonsDefs.h"
#include <SkinDialog.h>
#include <SkinButton.h>

// The box's dialog template in Commons.dll.
#define IDD_COMMONS_INFORMATION 2000

class COMMONS_CLASS CInformation : public CSkinDialog
{
public:
	explicit CInformation(CWnd* pParentWnd = NULL);
	virtual ~CInformation();

	// Caption "系统提示". Returns the id of the button that ended the box.
	int ShowMessageBox(LPCTSTR pszString, UINT uType = MB_OK, UINT nElapse = 0);
	int ShowMessageBox(LPCTSTR pszCaption, LPCTSTR pszString, UINT uType, UINT nElapse);

	virtual BOOL OnInitDialog();

	// The window rectangle part where the text is drawn (set by the initialisation).
	const RECT& GetTextRect() const { return m_rcString; }

protected:
	// A created button's id ends the box with that id; IDOK with the default button's, IDCANCEL
	// with the last button's; any other command with its id. Notifications of the buttons other
	// than a click (focus changes) are no commands and leave the box open.
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

	afx_msg void OnPaint();
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	DECLARE_MESSAGE_MAP()

	UINT m_uType;
	CString m_strString;
	CString m_strCaption;
	UINT m_nElapse;
	UINT m_nBtCount;
	CRect m_rcString;
	CSkinButton m_btButton[3];

private:
	VOID CreateBoxButton();
	UINT GetDefaultIndex() const;
	bool m_bInitialised;

	CInformation(const CInformation&) = delete;
	CInformation& operator=(const CInformation&) = delete;
};

// A box without an owner, built on the stack and run; the pressed button's id.
extern "C" COMMONS_CLASS int ShowInformation(LPCTSTR pszString, UINT uType, UINT nElapse);
extern "C" COMMONS_CLASS int ShowInformationEx(LPCTSTR pszCaption, LPCTSTR pszString, UINT uType,
	UINT nElapse);
