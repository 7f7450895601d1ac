/*
 * Two checks put to the player at logon, each a dialog that ends with IDOK once it is passed. The
 * matrix card dialog derives sixteen numbers from a seed by a table of divisors and a modulus,
 * asks for three of them and compares the joined text itself, so SetCardSeed has to run before it
 * is shown. The identity dialog takes a number from an on-screen keypad whose digits are shuffled
 * at each opening, checks its form and a four-character picture code drawn here, and then leaves
 * the number in m_szPassPortID. Cells, codes and key places all come from rand.
 */
#include "stdafx.h"
#include "DlgVerify.h"
#include <Information.h>
#include <UserItemElement.h>
#include <QXRegKey.h>
#include <SkinResourceManager.h>
#include <FieldText.h>
#include <stdlib.h>
#include <time.h>

namespace {

// The built-in card constants: A1 takes the seed itself; the others divide it first.
const DWORD kDefaultDivisors[MB_CARD_CELLS] = {
	1, 7, 13, 31, 61, 127, 251, 509, 1021, 2039, 4093, 8191, 16381, 32749, 65521, 131071 };
// Keeps each cell within 0 to 996, so FormatMatrixCardAnswer has at most three digits to write.
const DWORD kDefaultModulus = 997;

const WCHAR szCardTitle[] = L"提示消息";
// The position in this text is the key's index on the keypad. X can be the last character of an
// identity card number.
const WCHAR szKeyChars[] = L"0123456789X";
// 62 characters; NewValidateCode draws its index below that number, so the two must change
// together.
const WCHAR szCodeChars[] = L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The skin's default font, or the dialogs' one.
CFont* SkinFont()
{
	CSkinResourceManager* pResources = CSkinResourceManager::GetInstance();
	if (pResources != NULL && pResources->GetDefaultFont().GetSafeHandle() != NULL) return &pResources->GetDefaultFont();
	return &CSkinDialog::m_SkinAttribute.m_DefaultFont;
}

// A 32-bit top-down DIB of the size, its bits in *ppBits.
HBITMAP CreatePictureBitmap(INT nWidth, INT nHeight, VOID** ppBits)
{
	BITMAPINFO bmi;
	memset(&bmi, 0, sizeof(bmi));
	bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
	bmi.bmiHeader.biWidth = nWidth;
	bmi.bmiHeader.biHeight = -nHeight;
	bmi.bmiHeader.biPlanes = 1;
	bmi.bmiHeader.biBitCount = 32;
	// The caller owns the bitmap and frees it with DeleteObject. NULL comes back on failure, for
	// instance for an empty size.
	return ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, ppBits, NULL, 0);
}

} // namespace

VOID GetDefaultMatrixCardRule(tagMatrixCardRule& Rule)
{
	memcpy(Rule.dwDivisor, kDefaultDivisors, sizeof(Rule.dwDivisor));
	Rule.dwModulus = kDefaultModulus;
}

// All or nothing: the defaults are written first, the registry values are gathered in a separate
// rule, and that rule replaces the defaults after every value has passed. One bad value therefore
// leaves the complete default rule, not a mixture.
VOID LoadMatrixCardRule(tagMatrixCardRule& Rule)
{
	GetDefaultMatrixCardRule(Rule);
	CQXRegKey OptionKey;
	if (!OptionKey.OpenRegKey(L"Option\\MatrixCard", false)) return;
	tagMatrixCardRule Setting;
	Setting.dwModulus = OptionKey.GetValue(L"Modulus", kDefaultModulus);
	// Zero would divide by zero in MatrixCardCell, and above 1000 a cell could have four digits.
	// 1000 itself still gives at most 999.
	if (Setting.dwModulus == 0 || Setting.dwModulus > 1000) return;
	WCHAR szDivisors[512] = L"";
	// With no list in the registry the modulus can still be set alone, over the default divisors.
	if (OptionKey.GetString(L"CellDivisors", szDivisors, _countof(szDivisors)) == 0)
	{
		memcpy(Setting.dwDivisor, kDefaultDivisors, sizeof(Setting.dwDivisor));
	}
	else
	{
		LPCWSTR pszNext = szDivisors;
		for (int i = 0; i < MB_CARD_CELLS; i++)
		{
			while (*pszNext == L' ' || *pszNext == L',') pszNext++;
			LPWSTR pszEnd = NULL;
			// Spaces and commas separate the numbers in any mixture, so "1, 7 13" reads as three
			// divisors.
			unsigned long ulValue = wcstoul(pszNext, &pszEnd, 10);
			// Nothing readable at this place, a list that is too short, or a divisor of zero
			// rejects the whole setting.
			if (pszEnd == pszNext || ulValue == 0) return;
			Setting.dwDivisor[i] = DWORD(ulValue);
			pszNext = pszEnd;
		}
		while (*pszNext == L' ' || *pszNext == L',') pszNext++;
		// Anything left after the sixteenth number, such as a seventeenth, rejects the setting as
		// well.
		if (*pszNext != 0) return;
	}
	Rule = Setting;
}

// Cells are stored letter by letter, four rows each. B3 has index 1 * 4 + 2 = 6 and the default
// divisor 251, so seed 1000000 gives 3984, and 3984 % 997 = 993. A letter or row off the card
// gives 0. The rule must have no zero divisor or modulus, which LoadMatrixCardRule sees to.
DWORD MatrixCardCell(const tagMatrixCardRule& Rule, DWORD dwSeed, BYTE cbLetter, BYTE cbRow)
{
	if (cbLetter < 'A' || cbLetter > 'D' || cbRow < 1 || cbRow > 4) return 0;
	const int nIndex = (cbLetter - 'A') * 4 + (cbRow - 1);
	return (dwSeed / Rule.dwDivisor[nIndex]) % Rule.dwModulus;
}

// Short values are filled with zeros on the right, not the left: 7 becomes 700, 42 becomes 420 and
// 0 becomes 000. Each part is then three characters for values below 1000, which lets the parts be
// joined without separators.
VOID FormatMatrixCardAnswer(DWORD dwValue, WCHAR szAnswer[8])
{
	if (dwValue <= 9) _snwprintf(szAnswer, 8, L"%lu00", (unsigned long)dwValue);
	else if (dwValue <= 99) _snwprintf(szAnswer, 8, L"%lu0", (unsigned long)dwValue);
	else _snwprintf(szAnswer, 8, L"%lu", (unsigned long)dwValue);
	// _snwprintf writes no terminator when the text fills all eight places, as a large value
	// would.
	szAnswer[7] = 0;
}

CDLGMBCard::CDLGMBCard(CWnd* pParent)
	: CSkinDialog(IDD_DLG_MB_CARD, pParent), m_dwCardSeed(0), m_cbWrongCount(0)
{
	// A1 is a valid cell, so the index in GetExpectedAnswer stays in range even before NewCells
	// has run.
	memset(m_cbLetter, 'A', sizeof(m_cbLetter));
	memset(m_cbRow, 1, sizeof(m_cbRow));
	memset(m_dwCardCells, 0, sizeof(m_dwCardCells));
}

CDLGMBCard::~CDLGMBCard()
{
	SecureZeroMemory(m_dwCardCells, sizeof(m_dwCardCells));
}

// Works out the whole card once, in the index order of MatrixCardCell: i = 6 gives letter B and
// row 3. Without this call all cells are 0 and the expected answer is 000000000.
VOID CDLGMBCard::SetCardSeed(DWORD dwSeed)
{
	m_dwCardSeed = dwSeed;
	tagMatrixCardRule Rule;
	LoadMatrixCardRule(Rule);
	for (int i = 0; i < MB_CARD_CELLS; i++) m_dwCardCells[i] = MatrixCardCell(Rule, dwSeed, BYTE('A' + i / 4), BYTE(1 + i % 4));
}

// Joins the three parts in the order shown on the dialog: cells of 7, 42 and 993 give 700420993.
CString CDLGMBCard::GetExpectedAnswer() const
{
	CString strAnswer;
	for (int i = 0; i < 3; i++)
	{
		WCHAR szPart[8];
		FormatMatrixCardAnswer(m_dwCardCells[(m_cbLetter[i] - 'A') * 4 + (m_cbRow[i] - 1)], szPart);
		strAnswer += szPart;
	}
	return strAnswer;
}

int CDLGMBCard::ShowCardMessage(LPCWSTR pszText)
{
	CInformation Information(this);
	return Information.ShowMessageBox(szCardTitle, pszText, MB_ICONINFORMATION, 0);
}

void CDLGMBCard::DoDataExchange(CDataExchange* pDX)
{
	CSkinDialog::DoDataExchange(pDX);
	DDX_Control(pDX, IDOK, m_btOK);
	DDX_Control(pDX, IDCANCEL, m_btCancel);
}

// Letters and rows are drawn independently and nothing excludes repeats, so the same cell can be
// asked for twice.
VOID CDLGMBCard::NewCells()
{
	for (int i = 0; i < 3; i++) m_cbLetter[i] = BYTE('A' + rand() % 4);
	for (int i = 0; i < 3; i++) m_cbRow[i] = BYTE(1 + rand() % 4);
}

BOOL CDLGMBCard::OnInitDialog()
{
	CSkinDialog::OnInitDialog();
	SetWindowText(L"密保信息");
	// Has to come before NewCells, which draws from this sequence.
	srand(unsigned(time(NULL)));
	NewCells();

	// The layout of the card: the cells line at (140, 46), the answer below it.
	const tagEncircleInfo& Frame = m_SkinAttribute.m_EncircleInfoFrame;
	SetWindowPos(NULL, 0, 0, 330, 150 + Frame.nBBorder, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	CenterWindow();
	const UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE;
	CWnd* pLabelCells = GetDlgItem(IDC_MB_CARD_LABEL_CELLS);
	CWnd* pLabelAnswer = GetDlgItem(IDC_MB_CARD_LABEL_ANSWER);
	CWnd* pAnswer = GetDlgItem(IDC_MB_CARD_ANSWER);
	if (pLabelCells != NULL) pLabelCells->SetWindowPos(NULL, 40, 50, 96, 16, uFlags);
	if (pLabelAnswer != NULL) pLabelAnswer->SetWindowPos(NULL, 40, 88, 96, 16, uFlags);
	if (pAnswer != NULL)
	{
		pAnswer->SetWindowPos(NULL, 140, 84, 140, 22, uFlags);
		// The answer is nine characters, so the limit leaves some room without cutting it.
		static_cast<CEdit*>(pAnswer)->LimitText(15);
		pAnswer->SetFocus();
	}
	m_btOK.SetWindowPos(NULL, 150, 118, 75, 21, uFlags);
	m_btCancel.SetWindowPos(NULL, 235, 118, 75, 21, uFlags);
	// FALSE keeps the focus set on the answer edit above; TRUE would let the dialog manager move
	// it to the first control.
	return FALSE;
}

// The cells are read from the members at each paint, so a redraw after NewCells is enough to show
// the new question.
VOID CDLGMBCard::OnDrawClientArea(CDC* pDC, INT, INT)
{
	CString strCells;
	for (int i = 0; i < 3; i++)
	{
		CString strCell;
		strCell.Format(L"%c%d ", WCHAR(m_cbLetter[i]), int(m_cbRow[i]));
		strCells += strCell;
	}
	CFont Font;
	// A negative height asks for a character height of 23 pixels, without the internal leading.
	Font.CreateFont(-23, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
		DEFAULT_QUALITY, DEFAULT_PITCH, L"宋体");
	CFont* pOld = pDC->SelectObject(&Font);
	pDC->SetBkMode(TRANSPARENT);
	pDC->SetTextColor(RGB(0, 0, 255));
	pDC->TextOut(140, 46, strCells);
	// The font has to leave the DC before Font is destroyed at the end of the method, since GDI
	// objects must not be deleted while selected.
	pDC->SelectObject(pOld);
}

// The typed text must equal the expected one exactly, so a space between the parts counts as a
// mistake. The first two mistakes bring three new cells; the third ends the dialog with IDCANCEL.
VOID CDLGMBCard::OnOK()
{
	WCHAR szAnswer[65] = L"";
	GetDlgItemText(IDC_MB_CARD_ANSWER, szAnswer, _countof(szAnswer));
	const bool bRight = GetExpectedAnswer() == szAnswer;
	SecureZeroMemory(szAnswer, sizeof(szAnswer));
	if (bRight)
	{
		EndDialog(IDOK);
		return;
	}
	// The count belongs to the object and is not reset in OnInitDialog, so showing the same object
	// again goes on counting.
	if (++m_cbWrongCount >= 3)
	{
		ShowCardMessage(L"密保输错次数超限，请重新登录！");
		EndDialog(IDCANCEL);
		return;
	}
	ShowCardMessage(L"密保坐标对应数字输入有误！");
	NewCells();
	RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

BEGIN_MESSAGE_MAP(CWndValidateCode, CStatic)
	ON_WM_PAINT()
	ON_WM_SIZE()
END_MESSAGE_MAP()

CWndValidateCode::CWndValidateCode() : m_hPicture(NULL), m_PictureSize(0, 0)
{
	// An empty code means that none has been made: CheckValidateCode then refuses every entry and
	// OnSize draws nothing.
	m_szValidateCode[0] = 0;
}

CWndValidateCode::~CWndValidateCode()
{
	FreePicture();
}

// The handle and size are reset as well, so DrawPicture and the destructor can both call this
// without deleting a bitmap twice.
VOID CWndValidateCode::FreePicture()
{
	if (m_hPicture != NULL) ::DeleteObject(m_hPicture);
	m_hPicture = NULL;
	m_PictureSize = CSize(0, 0);
}

// The code is made even without a window. In that case no picture is drawn here, and OnSize does
// it once a size arrives.
VOID CWndValidateCode::NewValidateCode()
{
	for (int i = 0; i < 4; i++) m_szValidateCode[i] = szCodeChars[rand() % 62];
	m_szValidateCode[4] = 0;
	if (GetSafeHwnd() == NULL) return;
	CRect rcClient;
	GetClientRect(&rcClient);
	DrawPicture(rcClient.Width(), rcClient.Height());
	Invalidate(FALSE);
}

// Case is ignored, so ab3x is accepted for Ab3X. The length test refuses empty, short and long
// entries.
bool CWndValidateCode::CheckValidateCode(LPCWSTR pszCode) const
{
	if (pszCode == NULL || wcslen(pszCode) != 4 || m_szValidateCode[0] == 0) return false;
	return _wcsicmp(pszCode, m_szValidateCode) == 0;
}

// The old picture goes first. If the size is empty or the bitmap cannot be made, the handle stays
// NULL and OnPaint fills the background instead.
VOID CWndValidateCode::DrawPicture(INT w, INT h)
{
	FreePicture();
	if (w <= 0 || h <= 0) return;
	VOID* pBits = NULL;
	m_hPicture = CreatePictureBitmap(w, h, &pBits);
	if (m_hPicture == NULL) return;
	m_PictureSize = CSize(w, h);
	CDC DC;
	DC.CreateCompatibleDC(NULL);
	// A new memory DC holds a bitmap of one pixel, so nothing can be drawn until the picture is
	// selected.
	HGDIOBJ hOld = ::SelectObject(DC.GetSafeHdc(), m_hPicture);
	DC.FillSolidRect(1, 1, w - 2, h - 2, RGB(255, 255, 255));
	DC.Draw3dRect(0, 0, w, h, RGB(255, 255, 255), RGB(125, 125, 125));
	// Random coloured dots on every second pixel of every second line, drawn before the text so
	// that the characters lie on top.
	for (INT y = 1; y < h - 1; y += 2)
		for (INT x = 1; x < w - 1; x += 2)
		{
			BYTE b = BYTE(rand() % 255), g = BYTE(rand() % 255), r = BYTE(rand() % 255);
			DC.SetPixel(x, y, RGB(r, g, b));
		}
	CFont Font;
	Font.CreateFont(-16, 0, 0, 0, FW_HEAVY, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
		ANTIALIASED_QUALITY, DEFAULT_PITCH, L"宋体");
	CFont* pOldFont = DC.SelectObject(&Font);
	DC.SetBkMode(TRANSPARENT);
	DC.SetTextColor(RGB(0, 0, 0));
	// Each character is centred in its own quarter: at a width of 98 a quarter is 24 pixels and 2
	// are left over on the right.
	const INT nQuarter = w / 4;
	for (int i = 0; i < 4; i++)
	{
		CRect rcChar(i * nQuarter, 0, (i + 1) * nQuarter, h);
		DC.DrawText(&m_szValidateCode[i], 1, &rcChar, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
	}
	// The font and the bitmap are both deselected here. A bitmap can be selected into one DC at a
	// time, and OnPaint selects it again.
	DC.SelectObject(pOldFont);
	::SelectObject(DC.GetSafeHdc(), hOld);
}

// Copies the finished picture, so uncovering the window shows the same dots again and not a new
// pattern.
void CWndValidateCode::OnPaint()
{
	CPaintDC PaintDC(this);
	CRect rcClient;
	GetClientRect(&rcClient);
	if (m_hPicture == NULL)
	{
		PaintDC.FillSolidRect(&rcClient, CSkinDialog::m_SkinAttribute.m_crBackGround);
		return;
	}
	CDC DC;
	DC.CreateCompatibleDC(&PaintDC);
	HGDIOBJ hOld = ::SelectObject(DC.GetSafeHdc(), m_hPicture);
	PaintDC.BitBlt(0, 0, m_PictureSize.cx, m_PictureSize.cy, &DC, 0, 0, SRCCOPY);
	::SelectObject(DC.GetSafeHdc(), hOld);
}

void CWndValidateCode::OnSize(UINT nType, int cx, int cy)
{
	CStatic::OnSize(nType, cx, cy);
	// The new size gets a new drawing of the same code; the code itself does not change.
	if (m_szValidateCode[0] != 0) DrawPicture(cx, cy);
}

BEGIN_MESSAGE_MAP(CPassPortIDKeyboard, CDialog)
	ON_WM_NCPAINT()
	ON_WM_KILLFOCUS()
	ON_WM_SETCURSOR()
	ON_WM_LBUTTONUP()
	ON_WM_ERASEBKGND()
	ON_WM_LBUTTONDOWN()
	ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CPassPortIDKeyboard::CPassPortIDKeyboard() : m_wHoverKey(NO_KEY), m_cbPressed(0), m_pOwner(NULL)
{
}

CPassPortIDKeyboard::~CPassPortIDKeyboard()
{
	// The object can go while its window is still up.
	if (GetSafeHwnd() != NULL) DestroyWindow();
}

BOOL CPassPortIDKeyboard::CreateKeyboard(CDlgPassPortID* pOwner)
{
	// Set before Create, because the window's painting takes the key characters from the owner.
	m_pOwner = pOwner;
	return Create(IDD_DLG_PASSPORT_KEYBOARD, pOwner);
}

// Lays out and shuffles the keys each time the window is created, so the digits change places
// between two openings.
BOOL CPassPortIDKeyboard::OnInitDialog()
{
	CDialog::OnInitDialog();
	m_cbPressed = 0;
	m_wHoverKey = NO_KEY;
	HINSTANCE hInstance = AfxGetResourceHandle();
	CPngImage ImageBack, ImageSmall, ImageBig;
	ImageBack.LoadImage(hInstance, L"DLG_PASSPORTID_KEYBOARDS_BACK");
	ImageSmall.LoadImage(hInstance, L"BT_PASSPORTID_KEYBOARDS_SMALL");
	ImageBig.LoadImage(hInstance, L"BT_PASSPORTID_KEYBOARDS_BIG");
	const INT nWidth = ImageBack.IsNull() ? 200 : ImageBack.GetWidth();
	const INT nHeight = ImageBack.IsNull() ? 120 : ImageBack.GetHeight();
	// Each button picture holds three states side by side, hence the division by 3. Missing
	// pictures are replaced by fixed sizes, so the keypad can still be used.
	const INT kw = ImageSmall.IsNull() ? 30 : ImageSmall.GetWidth() / 3, kh = ImageSmall.IsNull() ? 26 : ImageSmall.GetHeight();
	const INT bw = ImageBig.IsNull() ? 60 : ImageBig.GetWidth() / 3, bh = ImageBig.IsNull() ? 26 : ImageBig.GetHeight();
	SetWindowPos(NULL, 0, 0, nWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	// The space left over is shared out as gaps, six across and four down. With the fallback sizes
	// gx = (200 - 150 - 14) / 6 = 6 and gy = (120 - 78 - 14) / 4 = 7.
	const INT gx = (nWidth - 5 * kw - 14) / 6, gy = (nHeight - 3 * kh - 14) / 4;
	for (int i = 0; i < 11; i++)
	{
		// Five places to a row, the eleventh alone at the start of the third. With the fallback
		// sizes place 7 is column 2 of row 1, at left 3 * 6 + 2 * 30 + 7 = 85 and top 3 * 7 + 26 =
		// 47.
		const INT nLeft = (i % 5 + 1) * gx + (i % 5) * kw + 7, nTop = (i / 5 + 2) * gy + (i / 5) * kh;
		m_rcKeys[i].SetRect(nLeft, nTop, nLeft + kw, nTop + kh);
	}
	// A shuffle from the end: the last open place is swapped with a random one up to and including
	// itself, then counts as settled. Only the rectangles move; key i goes on standing for
	// character i, which PressKey and the drawing rely on.
	for (int n = 11; n >= 1; n--)
	{
		const int nPick = rand() % n;
		CRect rcSwap = m_rcKeys[nPick];
		m_rcKeys[nPick] = m_rcKeys[n - 1];
		m_rcKeys[n - 1] = rcSwap;
	}
	// The two wide keys take the rest of the third row, to the right of the single small place,
	// and are left out of the shuffle.
	const INT nBigTop = 4 * gy + 2 * kh;
	m_rcKeys[KEY_BACKSPACE].SetRect(2 * gx + kw + 7, nBigTop, 2 * gx + kw + 7 + bw, nBigTop + bh);
	m_rcKeys[KEY_RESET].SetRect(bw + 3 * gx + kw + 7, nBigTop, bw + 3 * gx + kw + 7 + bw, nBigTop + bh);
	return TRUE;
}

void CPassPortIDKeyboard::OnNcPaint()
{
	Default();
}

// Losing the focus closes the keypad. OnEnSetfocusPassPortID creates it again, with a new order of
// keys.
void CPassPortIDKeyboard::OnKillFocus(CWnd* pNewWnd)
{
	CDialog::OnKillFocus(pNewWnd);
	DestroyWindow();
}

// A point in the gaps between the keys gives NO_KEY.
WORD CPassPortIDKeyboard::HitTest(CPoint point) const
{
	for (WORD i = 0; i < KEY_COUNT; i++)
		if (m_rcKeys[i].PtInRect(point)) return i;
	return WORD(NO_KEY);
}

BOOL CPassPortIDKeyboard::OnSetCursor(CWnd*, UINT, UINT)
{
	CPoint point;
	::GetCursorPos(&point);
	ScreenToClient(&point);
	const WORD wKey = HitTest(point);
	if (wKey != m_wHoverKey)
	{
		m_wHoverKey = wKey;
		// RDW_ERASE is needed here and in the mouse handlers, because the keys are drawn in
		// OnEraseBkgnd.
		RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE);
	}
	HCURSOR hCursor = NULL;
	if (wKey != NO_KEY) hCursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDC_KEYPAD_CURSOR));
	::SetCursor(hCursor != NULL ? hCursor : ::LoadCursorW(NULL, MAKEINTRESOURCEW(32512)));
	return TRUE;
}

void CPassPortIDKeyboard::OnLButtonDown(UINT nFlags, CPoint point)
{
	CDialog::OnLButtonDown(nFlags, point);
	const WORD wKey = HitTest(point);
	if (wKey == NO_KEY) return;
	// Remembers the pressed key. While the mouse is captured no WM_SETCURSOR arrives to change it,
	// so the release can be compared with it.
	m_wHoverKey = wKey;
	SetCapture();
	m_cbPressed = 1;
	RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE);
}

void CPassPortIDKeyboard::OnLButtonDblClk(UINT nFlags, CPoint point)
{
	// A second press soon after the first is a press as well.
	OnLButtonDown(nFlags, point);
}

void CPassPortIDKeyboard::OnLButtonUp(UINT nFlags, CPoint point)
{
	CDialog::OnLButtonUp(nFlags, point);
	// A release whose press did not land on a key is ignored.
	if (m_cbPressed == 0) return;
	ReleaseCapture();
	m_cbPressed = 0;
	const WORD wKey = HitTest(point);
	// A key counts when the button is released over the same key it was pressed on; sliding off it
	// first cancels the press.
	if (wKey != NO_KEY && wKey == m_wHoverKey) PressKey(wKey);
	// The window is tested again, as it may have gone by the time the key has been handled.
	if (GetSafeHwnd() != NULL) RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE);
}

// Keys go to the edit as typed characters, so they land at the caret, replace a selection and obey
// the length limit. An edit control takes character 8 as backspace. Reset empties the text
// directly.
VOID CPassPortIDKeyboard::PressKey(WORD wKey)
{
	if (m_pOwner == NULL || m_pOwner->m_edPassPortID.GetSafeHwnd() == NULL) return;
	CEdit& Edit = m_pOwner->m_edPassPortID;
	if (wKey == KEY_BACKSPACE) Edit.SendMessage(WM_CHAR, 8, 0);
	else if (wKey == KEY_RESET) Edit.SetWindowText(L"");
	else if (wKey < 11) Edit.SendMessage(WM_CHAR, m_pOwner->m_szKeyChars[wKey], 0);
}

// All the drawing of the keypad is done here, in an off-screen bitmap that is copied in one step.
// TRUE tells Windows that the background needs no further erasing.
BOOL CPassPortIDKeyboard::OnEraseBkgnd(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	VOID* pBits = NULL;
	HBITMAP hBitmap = CreatePictureBitmap(rcClient.Width(), rcClient.Height(), &pBits);
	if (hBitmap == NULL) return TRUE;
	CDC BufferDC;
	BufferDC.CreateCompatibleDC(pDC);
	HGDIOBJ hOld = ::SelectObject(BufferDC.GetSafeHdc(), hBitmap);
	BufferDC.FillSolidRect(&rcClient, RGB(231, 231, 247));
	HINSTANCE hInstance = AfxGetResourceHandle();
	CPngImage ImageBack, ImageSmall, ImageBig;
	if (ImageBack.LoadImage(hInstance, L"DLG_PASSPORTID_KEYBOARDS_BACK")) ImageBack.DrawImage(&BufferDC, 0, 0);
	ImageSmall.LoadImage(hInstance, L"BT_PASSPORTID_KEYBOARDS_SMALL");
	ImageBig.LoadImage(hInstance, L"BT_PASSPORTID_KEYBOARDS_BIG");
	CFont Font;
	Font.CreateFont(-14, 0, 0, 0, FW_HEAVY, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
		ANTIALIASED_QUALITY, DEFAULT_PITCH, L"宋体");
	CFont* pOldFont = BufferDC.SelectObject(&Font);
	BufferDC.SetBkMode(TRANSPARENT);
	BufferDC.SetTextColor(RGB(0, 0, 0));
	for (WORD i = 0; i < KEY_COUNT; i++)
	{
		const CRect& rcKey = m_rcKeys[i];
		CPngImage& Image = i < 11 ? ImageSmall : ImageBig;
		// Frame 0 is the normal state, 1 the hover and 2 the pressed one. For a key 30 wide, frame
		// 2 starts at x = 60 of the picture.
		const int nFrame = (i == m_wHoverKey) ? (m_cbPressed ? 2 : 1) : 0;
		if (!Image.IsNull())
			Image.DrawImage(&BufferDC, rcKey.left, rcKey.top, rcKey.Width(), rcKey.Height(), nFrame * rcKey.Width(), 0);
		else
			BufferDC.Draw3dRect(&rcKey, RGB(255, 255, 255), RGB(125, 125, 125));
		CRect rcText = rcKey;
		if (i < 11 && m_pOwner != NULL) BufferDC.DrawText(&m_pOwner->m_szKeyChars[i], 1, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
		else if (i == KEY_BACKSPACE) BufferDC.DrawText(L"退格", &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
		else if (i == KEY_RESET) BufferDC.DrawText(L"重置", &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
	}
	BufferDC.SelectObject(pOldFont);
	// The copy has to happen while the bitmap is still selected; after that it is deselected and
	// then deleted.
	pDC->BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &BufferDC, 0, 0, SRCCOPY);
	::SelectObject(BufferDC.GetSafeHdc(), hOld);
	::DeleteObject(hBitmap);
	return TRUE;
}

BEGIN_MESSAGE_MAP(CDlgPassPortID, CSkinDialog)
	ON_BN_CLICKED(IDC_PASSPORT_NEW_CODE, &CDlgPassPortID::OnBnClickedNewCode)
	ON_EN_SETFOCUS(IDC_PASSPORT_ID, &CDlgPassPortID::OnEnSetfocusPassPortID)
END_MESSAGE_MAP()

CDlgPassPortID::CDlgPassPortID(CWnd* pParent) : CSkinDialog(IDD_DLG_PASSPORT_ID, pParent)
{
	CopyFieldText(m_szKeyChars, szKeyChars);
	// Stays empty until OnOK accepts a number, so a cancelled dialog leaves nothing here.
	m_szPassPortID[0] = 0;
}

CDlgPassPortID::~CDlgPassPortID()
{
}

int CDlgPassPortID::ShowIdentityMessage(LPCWSTR pszText)
{
	CInformation Information(this);
	return Information.ShowMessageBox(pszText, MB_ICONERROR, 0);
}

void CDlgPassPortID::DoDataExchange(CDataExchange* pDX)
{
	CSkinDialog::DoDataExchange(pDX);
	DDX_Control(pDX, IDOK, m_btOK);
	DDX_Control(pDX, IDCANCEL, m_btCancel);
	DDX_Control(pDX, IDC_PASSPORT_ID, m_edPassPortID);
	DDX_Control(pDX, IDC_PASSPORT_CODE, m_edValidateCode);
	DDX_Control(pDX, IDC_PASSPORT_NEW_CODE, m_lnkNewCode);
	DDX_Control(pDX, IDC_PASSPORT_PICTURE, m_WndValidateCode);
}

BOOL CDlgPassPortID::OnInitDialog()
{
	CSkinDialog::OnInitDialog();
	SetWindowText(L"身份验证");
	// The skin's frame takes up part of the window, so its insets are added to the size and to
	// every position. OnDrawClientArea uses the same origin, and its labels must move together
	// with these controls.
	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const INT L = Insets.nLBorder, T = Insets.nTBorder;
	SetWindowPos(NULL, 0, 0, 440 + Insets.nLBorder + Insets.nRBorder, 305 + Insets.nTBorder + Insets.nBBorder,
		SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	CenterWindow();
	m_edPassPortID.LimitText(LEN_PASS_PORT_ID);
	m_edValidateCode.LimitText(4);
	m_lnkNewCode.SetBackGroundColor(RGB(231, 231, 247));
	const UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE;
	m_btOK.SetWindowPos(NULL, L + 255, T + 263, 75, 21, uFlags);
	m_btCancel.SetWindowPos(NULL, L + 345, T + 263, 75, 21, uFlags);
	m_edPassPortID.SetWindowPos(NULL, L + 162, T + 122, 250, 20, uFlags);
	m_edValidateCode.SetWindowPos(NULL, L + 162, T + 170, 250, 20, uFlags);
	m_WndValidateCode.SetWindowPos(NULL, L + 162, T + 204, 98, 27, uFlags);
	m_lnkNewCode.SetWindowPos(NULL, L + 275, T + 210, 0, 0, uFlags | SWP_NOSIZE);
	// Comes after the picture control has been given its size, because the code is drawn to fit
	// the client area of that moment.
	m_WndValidateCode.NewValidateCode();
	return TRUE;
}

VOID CDlgPassPortID::OnDrawClientArea(CDC* pDC, INT nWidth, INT)
{
	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const INT L = Insets.nLBorder, T = Insets.nTBorder, R = Insets.nRBorder;
	CFont* pOldFont = pDC->SelectObject(SkinFont());
	pDC->SetBkMode(TRANSPARENT);
	pDC->SetTextColor(m_SkinAttribute.m_crControlText);
	CPngImage ImageBack;
	// If the picture is missing, the texts are still drawn, on the plain background.
	if (ImageBack.LoadImage(AfxGetResourceHandle(), L"DLG_PASSPORT_ID_BACK"))
		ImageBack.DrawImage(pDC, L + (nWidth - L - R - ImageBack.GetWidth()) / 2, T);
	pDC->TextOut(L + 12, T + 66, L"检测到本次登录和上次登录的信息不一致。为了您的账号安全，本次登录需要");
	pDC->TextOut(L + 12, T + 86, L"验证您的身份信息");
	pDC->TextOut(L + 162, T + 147, L"(保护资料里填写的身份证号)");
	const UINT uLabel = DT_RIGHT | DT_SINGLELINE | DT_VCENTER;
	CRect rcLabel(L + 2, T + 125, L + 158, T + 137);
	pDC->DrawText(L"身份证号(只能使用软键盘)", &rcLabel, uLabel);
	rcLabel.SetRect(L + 2, T + 174, L + 158, T + 186);
	pDC->DrawText(L"验证码(不区分大小写)", &rcLabel, uLabel);
	rcLabel.SetRect(L + 2, T + 210, L + 158, T + 222);
	pDC->DrawText(L"验证码图片", &rcLabel, uLabel);
	pDC->SelectObject(pOldFont);
}

void CDlgPassPortID::OnEnSetfocusPassPortID()
{
	// An open keypad is used again with its present key order; a new one is created when there is
	// none.
	if (m_Keyboard.GetSafeHwnd() == NULL && !m_Keyboard.CreateKeyboard(this)) return;
	CRect rcDialog, rcEdit, rcKeyboard;
	GetWindowRect(&rcDialog);
	m_edPassPortID.GetWindowRect(&rcEdit);
	m_Keyboard.GetWindowRect(&rcKeyboard);
	// Places the keypad at the dialog's right edge, level with the number edit.
	m_Keyboard.SetWindowPos(NULL, rcDialog.right, rcEdit.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
	// Shown without activation, so that the caret stays in the number edit.
	m_Keyboard.ShowWindow(SW_SHOWNOACTIVATE);
}

void CDlgPassPortID::OnBnClickedNewCode()
{
	m_WndValidateCode.NewValidateCode();
}

// The number is checked before the picture code, and the first failure shows its message, puts the
// focus in the field concerned and keeps the dialog open.
VOID CDlgPassPortID::OnOK()
{
	WCHAR szPassPortID[LEN_PASS_PORT_ID] = L"";
	m_edPassPortID.GetWindowText(szPassPortID, LEN_PASS_PORT_ID);
	WCHAR szDescribe[128] = L"";
	CUserItemElement* pElement = CUserItemElement::GetInstance();
	CUserItemElement LocalElement;
	// Falls back to a local element when there is no shared one, so the form of the number is
	// checked in either case.
	if (pElement == NULL) pElement = &LocalElement;
	// An empty number would be sent as an answer: it is refused like a number of a wrong length.
	bool bValid = pElement->EfficacyPassPortID(szPassPortID, szDescribe, _countof(szDescribe));
	if (bValid && szPassPortID[0] == 0)
	{
		// Called for the refusal text it writes to szDescribe; its result is not used, and the
		// number is marked invalid by hand.
		pElement->EfficacyPassPortID(L"1", szDescribe, _countof(szDescribe));
		bValid = false;
	}
	if (!bValid)
	{
		ShowIdentityMessage(szDescribe);
		m_edPassPortID.SetFocus();
		return;
	}
	// Room for the four characters of the code and the terminator.
	WCHAR szCode[5] = L"";
	m_edValidateCode.GetWindowText(szCode, _countof(szCode));
	if (!m_WndValidateCode.CheckValidateCode(szCode))
	{
		ShowIdentityMessage(L"验证码输入错误，请重新输入！");
		m_edValidateCode.SetFocus();
		return;
	}
	// Copied after both checks, so after IDOK the member holds a number that has passed them.
	CopyFieldText(m_szPassPortID, szPassPortID);
	// The keypad is a window of its own and is closed before the dialog ends, here and in
	// OnCancel.
	if (m_Keyboard.GetSafeHwnd() != NULL) m_Keyboard.DestroyWindow();
	EndDialog(IDOK);
}

VOID CDlgPassPortID::OnCancel()
{
	if (m_Keyboard.GetSafeHwnd() != NULL) m_Keyboard.DestroyWindow();
	CSkinDialog::OnCancel();
}
