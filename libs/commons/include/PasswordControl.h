// The password field of the suite and its on-screen keyboard.
//
// CPasswordControl holds a skinned password edit and a small keyboard button; callers subclass
// it onto a placeholder of their dialog. A password given to it (a remembered one) is shown as
// "********" without ever being put into the edit, and comes back unchanged until the player
// types; typed text comes back as typed. The button opens CPasswordKeyboard, a popup of
// character keys (each with an unshifted and a shifted character), Backspace, Shift and Caps,
// whose keys are shuffled from a cryptographic random source when the control is built, so
// that a password can be entered by mouse in an order an onlooker cannot predict.
#pragma once
#include "CommonsDefs.h"
#include <SkinButton.h>
#include <SkinEdit.h>

#define IDD_COMMONS_PASSWORD_KEYBOARD 388

// The longest password, in characters (the buffers hold one more).
#define PASSWORD_CHARS 32

class CPasswordControl;

class COMMONS_CLASS CPasswordKeyboard : public CDialog
{
	friend class CPasswordControl;
public:
	// Shuffles the keys; the arrangement stays for the object's life.
	CPasswordKeyboard();
	virtual ~CPasswordKeyboard();

	enum { ROW_COUNT = 4, ROW_CAPACITY = 14, SPECIAL_ROW = 4, NO_KEY = 0xFFFF };

	// Where the character key at (row, column) lies in the window, or the special key of
	// row 4 (column 0 Backspace, 1 Shift, 2 Caps); empty for no key.
	CRect GetKeyRect(WORD wRow, WORD wColumn) const;
	// The unshifted and the shifted character shown on a character key, 0 for no key.
	WCHAR GetKeyCharacter(WORD wRow, WORD wColumn, bool bShifted) const;
	bool IsShiftActive() const { return m_bShiftStatus != FALSE; }
	bool IsCapsLockActive() const { return m_bCapsLockStatus != FALSE; }

protected:
	virtual BOOL OnInitDialog();
	virtual VOID OnOK();
	virtual VOID OnCancel();
	virtual BOOL PreTranslateMessage(MSG* pMsg);

	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnNcPaint();
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
	// A second press soon after the first arrives as a double click: it is a press too.
	afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
	afx_msg void OnKillFocus(CWnd* pNewWnd);
	DECLARE_MESSAGE_MAP()

	// The key under the point of the client area (NO_KEY in both when none).
	VOID SetCurrentStation(CPoint MousePoint);
	// 8 Backspace, 16 Shift, 20 Caps Lock, the active character of a character key, 0 none.
	WORD GetVirualKeyCode(WORD wRow, WORD wColumn);

	WCHAR m_szKeyboardChar[ROW_COUNT][2][ROW_CAPACITY];
	INT m_nRandLine[ROW_COUNT];
	INT m_nItemCount[ROW_COUNT];
	CSize m_SizeImageItem1;      // character key
	CSize m_SizeImageItem2;      // Shift and Caps
	CSize m_SizeImageItem3;      // Backspace
	CSize m_SizeImageButton;     // the small button (not drawn)
	CSize m_SizeBackGround;
	BYTE m_bShiftStatus;
	BYTE m_bCapsLockStatus;
	WORD m_wHoverRow;
	WORD m_wHoverLine;
	BYTE m_bMouseDown;

private:
	// A character key's active character is its shifted one.
	bool IsShiftedRow(WORD wRow) const;
	static bool PhysicalShift();
	VOID RedrawKeyboard();

	CPasswordControl* m_pPasswordControl;   // whose edit receives the keys

	CPasswordKeyboard(const CPasswordKeyboard&) = delete;
	CPasswordKeyboard& operator=(const CPasswordKeyboard&) = delete;
};

class COMMONS_CLASS CPasswordControl : public CWnd
{
	friend class CPasswordKeyboard;
public:
	CPasswordControl();
	virtual ~CPasswordControl();

	enum { IDC_KEYBOARD = 100, IDC_PASSWORD = 200 };

	// The password: the given one until the player changes the edit, then the edit's text.
	LPCWSTR GetUserPassword(WCHAR szPassword[PASSWORD_CHARS + 1]);
	// Shows a given password as stars (nothing for an empty or NULL one) and keeps at most 32
	// characters of it; the edit never holds it.
	VOID SetUserPassword(LPCWSTR pszPassword);
	VOID SetDrawBorad(bool bDrawBorad);
	bool IsModifyPassword() const { return m_bModify != FALSE; }
	bool IsFalsityPassword() const { return m_bFalsity != FALSE; }

	// The parts, for the owner's layout and for tests.
	CSkinEditEx& GetPasswordEdit() { return m_edPassword; }
	CSkinButton& GetKeyboardButton() { return m_btKeyboard; }
	CPasswordKeyboard& GetPasswordKeyboard() { return m_PasswordKeyboard; }

protected:
	virtual void PreSubclassWindow();

	afx_msg void OnSize(UINT nType, int cx, int cy);
	afx_msg void OnPaint();
	afx_msg void OnNcPaint();
	afx_msg void OnSetFocus(CWnd* pOldWnd);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnEnChangePassword();
	afx_msg void OnBnClickedKeyboard();
	DECLARE_MESSAGE_MAP()

	CSkinEditEx m_edPassword;
	CSkinButton m_btKeyboard;
	CPasswordKeyboard m_PasswordKeyboard;
	BYTE m_bModify;
	BYTE m_bFalsity;
	BYTE m_bDrawBorad;
	WCHAR m_szPassword[PASSWORD_CHARS + 1];

private:
	CPasswordControl(const CPasswordControl&) = delete;
	CPasswordControl& operator=(const CPasswordControl&) = delete;
};
