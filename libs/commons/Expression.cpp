// The emoticon table and its picker.
#include "Expression.h"
#include "CommonsModule.h"
#include <QXService.h>
#include <atlimage.h>

namespace {

const WCHAR* const NAME_PREFIX[EXPRESSION_NAME_COUNT] = { L"CN", L"EN", L"PY" };
// The picker shows at most 80 emoticons, which is 8 full rows of 10. The table itself may hold
// more, and TranslateString searches all of it.
const WORD MAX_SHOWN = 80;
const INT CELL_SIZE = 31;
const INT CELLS_PER_ROW = 10;
const INT CELL_ORIGIN = 5;        // where the first drawn cell starts
const INT HIT_ORIGIN = 8;         // where the first picture starts: the hit grid
// CELL_ORIGIN plus this offset gives HIT_ORIGIN, 5 + 3 = 8. The three have to change together, or
// clicks no longer match the pictures.
const INT PICTURE_OFFSET = 3;
// Ten cells of 31 plus a margin of 5 on both sides: 310 + 10 = 320.
const INT PICKER_WIDTH = 320;
const COLORREF PICKER_BACK = RGB(250, 250, 250);
// A COLORREF holds its bytes as 0x00BBGGRR, so this is red 0, green 0x4B, blue 0x97. It serves for
// the picker's edge and for the frame of the hovered cell.
const COLORREF PICKER_BORDER = 0x974B00;
const UINT IDC_EXPRESSION_HAND = 3010;
// It marks both an emoticon without a number and "no cell under the mouse", so it must never be a
// real index; LoadExpression stops below it.
const WORD NO_INDEX = 0xFFFF;

// "<work directory>\Expression\<name>".
CString ExpressionFile(LPCWSTR pszName)
{
	WCHAR szDirectory[MAX_PATH] = {};
	CQXService::GetWorkDirectory(szDirectory, MAX_PATH);
	CString strPath;
	strPath.Format(L"%s\\Expression\\%s", szDirectory, pszName);
	return strPath;
}

CString PictureFile(WORD wIndex)
{
	CString strName;
	// The number is padded to three digits, so 7 gives "007.GIF"; larger numbers simply grow, 1000
	// giving "1000.GIF".
	strName.Format(L"%03u.GIF", static_cast<UINT>(wIndex));
	return ExpressionFile(strName);
}

VOID FrameCell(HDC hDC, const RECT& rc, COLORREF crColor)
{
	HBRUSH hBrush = ::CreateSolidBrush(crColor);
	::FrameRect(hDC, &rc, hBrush);
	::DeleteObject(hBrush);
}

VOID FillCell(HDC hDC, const RECT& rc, COLORREF crColor)
{
	HBRUSH hBrush = ::CreateSolidBrush(crColor);
	::FillRect(hDC, &rc, hBrush);
	::DeleteObject(hBrush);
}

} // namespace

//////////////////////////////////////////////////////////////////////////////////////////////
// CExpression

CExpression::CExpression() : m_wIndex(NO_INDEX)
{
	// All name lengths become 0, and TranslateString skips names of that length, so an emoticon
	// that was never filled in matches nothing.
	ZeroMemory(&m_ExpressionInfo, sizeof(m_ExpressionInfo));
}

CExpression::~CExpression()
{
}

bool CExpression::GetExpressionPath(LPTSTR pszImagePath, WORD wBufferCount) const
{
	if (pszImagePath == NULL || wBufferCount == 0) return false;
	// A path longer than the buffer is cut to wBufferCount - 1 characters and a terminator, and
	// the result is still true.
	const CString strPath = PictureFile(m_wIndex);
	::lstrcpynW(pszImagePath, strPath, wBufferCount);
	return true;
}

bool CExpression::SetExpressionInfo(WORD wIndex, tagExpressionInfo& ExpressionInfo)
{
	// Once a picture is loaded the emoticon is fixed. After a failed load the call may be
	// repeated.
	if (!m_ImageGif.IsNull()) return false;

	m_wIndex = wIndex;
	m_ExpressionInfo = ExpressionInfo;
	for (INT i = 0; i < EXPRESSION_NAME_COUNT; ++i)
	{
		// A name has at most 7 characters. The lengths are counted anew from the terminated text,
		// so those the caller passed in have no effect. All of this is stored before the picture
		// is loaded and stays even if that fails.
		m_ExpressionInfo.szExpression[i][7] = 0;
		m_ExpressionInfo.nLength[i] = ::lstrlenW(m_ExpressionInfo.szExpression[i]);
	}
	return m_ImageGif.LoadFromFile(PictureFile(wIndex));
}

//////////////////////////////////////////////////////////////////////////////////////////////
// CExpressionManager

CExpressionManager* CExpressionManager::m_pExpressionManager = NULL;

CExpressionManager::CExpressionManager()
{
	// The first manager created becomes the shared one; later ones leave the pointer alone, and
	// the destructor clears it only if it points to itself.
	if (m_pExpressionManager == NULL) m_pExpressionManager = this;
}

CExpressionManager::~CExpressionManager()
{
	// The table owns its emoticons. Pointers obtained from GetExpressionItem or from a translate
	// result end with the manager.
	for (INT_PTR i = 0; i < m_ExpressionArray.GetCount(); ++i) delete m_ExpressionArray[i];
	m_ExpressionArray.RemoveAll();
	if (m_pExpressionManager == this) m_pExpressionManager = NULL;
}

bool CExpressionManager::LoadExpression()
{
	const CString strIniFile = ExpressionFile(L"Expression.INI");

	// The numbers stop below 0xFFFF, the index of an emoticon not yet numbered, and the table
	// never holds more than a WORD counts.
	for (UINT n = 0; n < NO_INDEX && m_ExpressionArray.GetCount() < NO_INDEX; ++n)
	{
		tagExpressionInfo ExpressionInfo;
		ZeroMemory(&ExpressionInfo, sizeof(ExpressionInfo));
		bool bAnyName = false;
		for (INT i = 0; i < EXPRESSION_NAME_COUNT; ++i)
		{
			WCHAR szKey[16] = {};
			// For n = 7 the keys are "CN007", "EN007" and "PY007". At most 15 characters are
			// written into a zeroed buffer of 16, so the key is always terminated.
			_snwprintf(szKey, 15, L"%s%03u", NAME_PREFIX[i], n);
			::GetPrivateProfileStringW(L"Expression", szKey, L"", ExpressionInfo.szExpression[i], 8,
				strIniFile);
			ExpressionInfo.szExpression[i][7] = 0;
			ExpressionInfo.nLength[i] = ::lstrlenW(ExpressionInfo.szExpression[i]);
			if (ExpressionInfo.nLength[i] > 0) bAnyName = true;
		}
		// The first number without a name in any of the three forms ends the table. The numbers in
		// the INI file must therefore run without a gap: if 005 has no name, 006 is never read.
		if (!bAnyName) break;

		CExpression* pExpression = new CExpression;
		// The result is not used: an emoticon without a picture stays in the table, so that its
		// place there still equals its number and its names are still found. The picker draws it
		// as an empty cell.
		pExpression->SetExpressionInfo(static_cast<WORD>(n), ExpressionInfo);
		m_ExpressionArray.Add(pExpression);
	}
	return true;
}

CExpression* CExpressionManager::GetExpressionItem(WORD wIndex)
{
	if (wIndex >= m_ExpressionArray.GetCount()) return NULL;
	return m_ExpressionArray[wIndex];
}

bool CExpressionManager::TranslateString(LPCTSTR pszString, tagTranslateResult& TranslateResult)
{
	// A NULL or empty text leaves TranslateResult untouched, whereas a text without a match resets
	// it below.
	if (pszString == NULL || pszString[0] == 0) return false;

	const INT nLength = ::lstrlenW(pszString);
	// The last character is left out, because a slash there has nothing after it.
	for (INT i = 0; i + 1 < nLength; ++i)
	{
		if (pszString[i] != L'/') continue;
		const INT nFollowing = nLength - i - 1;
		// The first match in table order wins, not the longest. With "ab" numbered before "abc",
		// the text "/abc" gives "ab".
		for (INT_PTR e = 0; e < m_ExpressionArray.GetCount(); ++e)
		{
			CExpression* pExpression = m_ExpressionArray[e];
			const tagExpressionInfo& Info = pExpression->m_ExpressionInfo;
			for (INT k = 0; k < EXPRESSION_NAME_COUNT; ++k)
			{
				const INT c = Info.nLength[k];
				// The bound by the characters left keeps wmemcmp inside the text. The comparison
				// is exact, so upper and lower case differ.
				if (c <= 0 || c > nFollowing) continue;
				if (wmemcmp(pszString + i + 1, Info.szExpression[k], c) != 0) continue;
				TranslateResult.nStartPos = i;
				// The length includes the slash. In "hi /abc" with the name "abc" the start is 3
				// and the length is 4.
				TranslateResult.nDescribeLen = c + 1;
				TranslateResult.pExpressionItem = pExpression;
				return true;
			}
		}
	}
	TranslateResult.nStartPos = 0;
	TranslateResult.nDescribeLen = 0;
	TranslateResult.pExpressionItem = NULL;
	return false;
}

//////////////////////////////////////////////////////////////////////////////////////////////
// CExpressionControl

BEGIN_MESSAGE_MAP(CExpressionControl, CDialog)
	ON_WM_PAINT()
	ON_WM_ERASEBKGND()
	ON_WM_SETCURSOR()
	ON_WM_LBUTTONDOWN()
	ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CExpressionControl::CExpressionControl()
	: CDialog(IDD_COMMONS_EXPRESSION), m_pParentWnd(NULL), m_wExpressionCount(0),
	  m_wHoverIndex(NO_INDEX), m_pIExpressionSink(NULL), m_bClosing(false)
{
}

CExpressionControl::~CExpressionControl()
{
	if (GetSafeHwnd() != NULL)
	{
		// DestroyWindow can bring a WM_KILLFOCUS; the flag makes CloseExpression return at once
		// instead of destroying the window a second time.
		m_bClosing = true;
		DestroyWindow();
	}
}

VOID CExpressionControl::ShowExpression(CWnd* pParentWnd, INT nXPos, INT nYPos,
	IExpressionSink* pIExpressionSink)
{
	// An open picker is neither moved nor given another sink; it has to be closed first.
	if (GetSafeHwnd() != NULL || pIExpressionSink == NULL) return;
	CExpressionManager* pManager = CExpressionManager::GetInstance();
	if (pManager == NULL) return;

	m_pParentWnd = pParentWnd;
	m_pIExpressionSink = pIExpressionSink;
	m_wHoverIndex = NO_INDEX;
	// The count is taken once for this opening. Height, hit test and drawing all use it, so they
	// agree with each other while the picker is open.
	m_wExpressionCount = pManager->GetExpressionCount() < MAX_SHOWN ? pManager->GetExpressionCount() : MAX_SHOWN;
	m_bClosing = false;

	// The template is this library's, whatever module calls.
	AfxSetResourceHandle(CommonsModule());
	const BOOL bCreated = Create(IDD_COMMONS_EXPRESSION, pParentWnd);
	// The handle is set to the executable's module before the result is looked at, so that a
	// failed Create does not leave this library's handle in place.
	AfxSetResourceHandle(::GetModuleHandleW(NULL));
	if (!bCreated) return;

	// The rows are rounded up: 23 emoticons give (23 + 9) / 10 = 3 rows and a height of 3 * 31 +
	// 10 = 103.
	const INT nHeight = ((m_wExpressionCount + CELLS_PER_ROW - 1) / CELLS_PER_ROW) * CELL_SIZE + 10;
	const INT cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
	// The picker is shifted left to stay on the screen: at x = 1700 on a width of 1920 it starts
	// at 1600. The y given by the caller is its lower edge, so it opens upwards.
	const INT nLeft = (nXPos + PICKER_WIDTH > cxScreen) ? cxScreen - PICKER_WIDTH : nXPos;
	SetWindowPos(NULL, nLeft, nYPos - nHeight, PICKER_WIDTH, nHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
	// It closes when it loses the focus, so it must hold it first.
	SetFocus();
}

BOOL CExpressionControl::OnInitDialog()
{
	CDialog::OnInitDialog();
	// FALSE tells the dialog manager not to choose a focus; ShowExpression sets it once the window
	// is in place.
	return FALSE;
}

WORD CExpressionControl::HitTest(CPoint ptClient) const
{
	const INT x = ptClient.x - HIT_ORIGIN, y = ptClient.y - HIT_ORIGIN;
	// Negative values must go first, since -5 / 31 would round to cell 0. Without the limit on the
	// right, a point past the tenth cell would count as the first cell of the next row.
	if (x < 0 || y < 0 || x >= CELL_SIZE * CELLS_PER_ROW) return NO_INDEX;
	// The point (40, 75) gives x = 32 and y = 67, thus row 2, column 1 and index 21.
	const INT nIndex = (y / CELL_SIZE) * CELLS_PER_ROW + x / CELL_SIZE;
	return nIndex < m_wExpressionCount ? static_cast<WORD>(nIndex) : NO_INDEX;
}

VOID CExpressionControl::DrawExpression(CDC* pDC, WORD wIndex, bool bHover)
{
	if (pDC == NULL || wIndex >= m_wExpressionCount) return;

	// The cell is put together off-screen and copied in one step, so a change of hover does not
	// flicker.
	CImage Cell;
	if (!Cell.Create(CELL_SIZE, CELL_SIZE, 32)) return;
	HDC hCellDC = Cell.GetDC();
	if (hCellDC != NULL)
	{
		const RECT rcCell = { 0, 0, CELL_SIZE, CELL_SIZE };
		FillCell(hCellDC, rcCell, PICKER_BACK);

		CExpressionManager* pManager = CExpressionManager::GetInstance();
		CExpression* pExpression = pManager != NULL ? pManager->GetExpressionItem(wIndex) : NULL;
		if (pExpression != NULL && !pExpression->GetExpressionImage().IsNull())
		{
			CDC* pCellDC = CDC::FromHandle(hCellDC);
			pExpression->GetExpressionImage().DrawImageFrame(pCellDC, PICTURE_OFFSET, PICTURE_OFFSET, 0);
		}
		// The frame comes after the picture and so lies on top of it. A cell that is not hovered
		// gets one in the background colour.
		FrameCell(hCellDC, rcCell, bHover ? PICKER_BORDER : PICKER_BACK);

		// Index 23 is drawn at x = 3 * 31 + 5 = 98 and y = 2 * 31 + 5 = 67.
		const INT nX = (wIndex % CELLS_PER_ROW) * CELL_SIZE + CELL_ORIGIN;
		const INT nY = (wIndex / CELLS_PER_ROW) * CELL_SIZE + CELL_ORIGIN;
		::BitBlt(pDC->GetSafeHdc(), nX, nY, CELL_SIZE, CELL_SIZE, hCellDC, 0, 0, SRCCOPY);
		// The device context has to be given back before the image is destroyed, as the bitmap is
		// selected into it.
		Cell.ReleaseDC();
	}
	Cell.Destroy();
}

void CExpressionControl::OnPaint()
{
	// This object must exist even when the method returns early: it validates the window, and
	// without it WM_PAINT would keep coming.
	CPaintDC dc(this);
	CRect rcClient;
	GetClientRect(&rcClient);
	if (rcClient.IsRectEmpty()) return;

	CImage Buffer;
	if (!Buffer.Create(rcClient.Width(), rcClient.Height(), 32)) return;
	HDC hDC = Buffer.GetDC();
	if (hDC != NULL)
	{
		FillCell(hDC, rcClient, PICKER_BACK);
		FrameCell(hDC, rcClient, PICKER_BORDER);
		CDC* pBufferDC = CDC::FromHandle(hDC);
		for (WORD i = 0; i < m_wExpressionCount; ++i) DrawExpression(pBufferDC, i, i == m_wHoverIndex);
		::BitBlt(dc.GetSafeHdc(), 0, 0, rcClient.Width(), rcClient.Height(), hDC, 0, 0, SRCCOPY);
		Buffer.ReleaseDC();
	}
	Buffer.Destroy();
}

BOOL CExpressionControl::OnEraseBkgnd(CDC* pDC)
{
	// Everything is painted at once from the off-screen image.
	Invalidate(FALSE);
	UpdateWindow();
	return TRUE;
}

VOID CExpressionControl::SetHoverIndex(WORD wIndex)
{
	// Cursor messages come with each mouse move, so nothing is drawn while the mouse stays in one
	// cell.
	if (wIndex == m_wHoverIndex) return;
	const WORD wOld = m_wHoverIndex;
	m_wHoverIndex = wIndex;
	CClientDC dc(this);
	if (wIndex != NO_INDEX) DrawExpression(&dc, wIndex, true);
	if (wOld != NO_INDEX) DrawExpression(&dc, wOld, false);
}

BOOL CExpressionControl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT uMessage)
{
	// WM_SETCURSOR carries no position, so it is asked for and turned into client coordinates.
	CPoint Point;
	::GetCursorPos(&Point);
	ScreenToClient(&Point);
	const WORD wIndex = HitTest(Point);
	SetHoverIndex(wIndex);
	if (wIndex != NO_INDEX)
	{
		HCURSOR hCursor = ::LoadCursorW(CommonsModule(), MAKEINTRESOURCEW(IDC_EXPRESSION_HAND));
		if (hCursor != NULL)
		{
			::SetCursor(hCursor);
			// TRUE ends the handling here; otherwise the default would put the arrow back. Outside
			// the cells, or without the hand cursor, the default applies.
			return TRUE;
		}
	}
	return CDialog::OnSetCursor(pWnd, nHitTest, uMessage);
}

void CExpressionControl::OnLButtonDown(UINT nFlags, CPoint Point)
{
	CDialog::OnLButtonDown(nFlags, Point);
	// The cell under the click itself, in case no cursor message came before it.
	SetHoverIndex(HitTest(Point));
	if (m_wHoverIndex == NO_INDEX) return;

	CExpressionManager* pManager = CExpressionManager::GetInstance();
	CExpression* pExpression = pManager != NULL ? pManager->GetExpressionItem(m_wHoverIndex) : NULL;
	if (pExpression == NULL) return;
	const HWND hPicker = GetSafeHwnd();
	if (m_pIExpressionSink != NULL)
		m_pIExpressionSink->OnExpressionSelect(pExpression, pExpression->GetExpressionInfoPtr());
	// The sink may have closed it already by moving the focus, and even opened it anew: only
	// the window that was clicked is closed.
	if (GetSafeHwnd() == hPicker) CloseExpression();
}

void CExpressionControl::OnKillFocus(CWnd* pNewWnd)
{
	CDialog::OnKillFocus(pNewWnd);
	CloseExpression();
}

VOID CExpressionControl::CloseExpression()
{
	// Destroying the focused window takes the focus from it, which comes back here.
	if (m_bClosing || GetSafeHwnd() == NULL) return;
	// The flag is cleared after the window is gone, and the same object can then be opened again
	// by ShowExpression.
	m_bClosing = true;
	DestroyWindow();
	m_bClosing = false;
}
