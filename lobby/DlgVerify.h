// The logon's verification dialogs, run modally when the lobby server asks for more than a
// password: CDLGMBCard asks for the numbers of three cells of the player's security card (the
// cells follow from the card seed the server sends and from the card constants, a setting);
// CDlgPassPortID asks for the identity card number, typed on a shuffled keypad
// (CPassPortIDKeyboard) or the keyboard, with a four-character picture code (CWndValidateCode).
#pragma once
#include "stdafx.h"
#include <SkinDialog.h>
#include <SkinButton.h>
#include <SkinEdit.h>
#include <SkinHyperLink.h>
#include <PngImage.h>
#include <LogonRecords.h>

#define IDD_DLG_MB_CARD              450
#define IDD_DLG_PASSPORT_ID          3016
#define IDD_DLG_PASSPORT_KEYBOARD    3017

#define IDC_MB_CARD_ANSWER           1054
#define IDC_MB_CARD_LABEL_CELLS      4000
#define IDC_MB_CARD_LABEL_ANSWER     4001
#define IDC_PASSPORT_ID              1092
#define IDC_PASSPORT_CODE            1066
#define IDC_PASSPORT_NEW_CODE        1035
#define IDC_PASSPORT_PICTURE         1028
#define IDC_KEYPAD_CURSOR            130

// The card: 16 cells A1 to D4, each (seed / divisor) % modulus.
#define MB_CARD_CELLS                16

// The card constants: the setting "Option\MatrixCard" of the lobby (values "CellDivisors", 16
// numbers for A1..A4, B1..B4, C1..C4, D1..D4 separated by commas, and "Modulus"); the built-in
// values when it is missing or not usable (a divisor of 0, a modulus of 0 or above 1000).
struct tagMatrixCardRule
{
	DWORD dwDivisor[MB_CARD_CELLS];
	DWORD dwModulus;
};
VOID GetDefaultMatrixCardRule(tagMatrixCardRule& Rule);
VOID LoadMatrixCardRule(tagMatrixCardRule& Rule);
// The value of cell (letter 'A'..'D', row 1..4) for the seed.
DWORD MatrixCardCell(const tagMatrixCardRule& Rule, DWORD dwSeed, BYTE cbLetter, BYTE cbRow);
// The answer to a cell as the player types it: three digits ("700" for 7, "420" for 42).
VOID FormatMatrixCardAnswer(DWORD dwValue, WCHAR szAnswer[8]);

class CDLGMBCard : public CSkinDialog
{
public:
	explicit CDLGMBCard(CWnd* pParent = NULL);
	virtual ~CDLGMBCard();

	VOID SetCardSeed(DWORD dwSeed);
	// The cells asked now and the answer they expect (for the caller's checks).
	BYTE GetAskedLetter(int nIndex) const { return m_cbLetter[nIndex]; }
	BYTE GetAskedRow(int nIndex) const { return m_cbRow[nIndex]; }
	CString GetExpectedAnswer() const;
	BYTE GetWrongCount() const { return m_cbWrongCount; }

	// Its boxes (the skinned message box); the tests answer them.
	virtual int ShowCardMessage(LPCWSTR pszText);

protected:
	virtual void DoDataExchange(CDataExchange* pDX);
	virtual BOOL OnInitDialog();
	virtual VOID OnOK();
	virtual VOID OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight);
	VOID NewCells();

	CSkinButton m_btOK;
	CSkinButton m_btCancel;
	DWORD m_dwCardSeed;
	BYTE m_cbLetter[3];
	BYTE m_cbRow[3];
	BYTE m_cbWrongCount;
	DWORD m_dwCardCells[MB_CARD_CELLS];
};

// The picture code: four characters on a noisy picture.
class CWndValidateCode : public CStatic
{
public:
	CWndValidateCode();
	virtual ~CWndValidateCode();
	VOID NewValidateCode();
	bool CheckValidateCode(LPCWSTR pszCode) const;
	LPCWSTR GetValidateCode() const { return m_szValidateCode; }

protected:
	VOID DrawPicture(INT nWidth, INT nHeight);
	VOID FreePicture();
	afx_msg void OnPaint();
	afx_msg void OnSize(UINT nType, int cx, int cy);
	DECLARE_MESSAGE_MAP()

	WCHAR m_szValidateCode[5];
	HBITMAP m_hPicture;
	CSize m_PictureSize;
};

class CDlgPassPortID;

// The on-screen keypad of the identity dialog: eleven character keys in shuffled places, a
// backspace and a reset key; it writes into the dialog's identity edit and goes away when it
// loses the focus.
class CPassPortIDKeyboard : public CDialog
{
public:
	CPassPortIDKeyboard();
	virtual ~CPassPortIDKeyboard();
	enum { KEY_COUNT = 13, KEY_BACKSPACE = 11, KEY_RESET = 12, NO_KEY = 0xFFFF };
	BOOL CreateKeyboard(CDlgPassPortID* pOwner);
	const CRect& GetKeyRect(int nIndex) const { return m_rcKeys[nIndex]; }

protected:
	virtual BOOL OnInitDialog();
	virtual VOID OnOK() {}
	virtual VOID OnCancel() {}
	WORD HitTest(CPoint point) const;
	VOID PressKey(WORD wKey);
	afx_msg void OnNcPaint();
	afx_msg void OnKillFocus(CWnd* pNewWnd);
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
	afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
	DECLARE_MESSAGE_MAP()

	WORD m_wHoverKey;
	BYTE m_cbPressed;
	CRect m_rcKeys[KEY_COUNT];
	CDlgPassPortID* m_pOwner;
};

class CDlgPassPortID : public CSkinDialog
{
	friend class CPassPortIDKeyboard;
public:
	explicit CDlgPassPortID(CWnd* pParent = NULL);
	virtual ~CDlgPassPortID();

	LPCWSTR GetPassPortID() const { return m_szPassPortID; }
	CWndValidateCode& GetValidateCode() { return m_WndValidateCode; }
	CPassPortIDKeyboard& GetKeyboard() { return m_Keyboard; }
	CSkinEdit& GetIdentityEdit() { return m_edPassPortID; }

	virtual int ShowIdentityMessage(LPCWSTR pszText);

protected:
	virtual void DoDataExchange(CDataExchange* pDX);
	virtual BOOL OnInitDialog();
	virtual VOID OnOK();
	virtual VOID OnCancel();
	virtual VOID OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight);
	afx_msg void OnBnClickedNewCode();
	afx_msg void OnEnSetfocusPassPortID();
	DECLARE_MESSAGE_MAP()

	CSkinButton m_btOK;
	CSkinButton m_btCancel;
	CSkinEdit m_edPassPortID;
	CSkinEdit m_edValidateCode;
	CSkinHyperLink m_lnkNewCode;
	CWndValidateCode m_WndValidateCode;
	CPassPortIDKeyboard m_Keyboard;
	WCHAR m_szKeyChars[12];
	WCHAR m_szPassPortID[LEN_PASS_PORT_ID];
};
