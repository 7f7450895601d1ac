// The password field and its on-screen keyboard. The given password never enters the edit and
// no password is written anywhere but to the caller's buffer.
#include "PasswordControl.h"
#include "CommonsModule.h"
#include <SkinDialog.h>
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <BitImage.h>
#include <bcrypt.h>
#include <cwchar>

namespace {

// Resource numbers for the button, the key strips and the keyboard background. They are looked up
// in the module that CommonsModule() returns, so they have to agree with that module's resource
// script.
const UINT IDB_KEYBOARD_BUTTON = 2008;
const UINT IDB_KEY_SMALL = 2009;
const UINT IDB_KEY_CHAR = 2010;
const UINT IDB_KEY_SHIFT = 2011;
const UINT IDB_KEY_BACK = 2012;
const UINT IDB_KEYBOARD_BACK = 2013;
const UINT IDC_KEY_HAND = 3010;
const INT KEY_FRAMES = 3;            // normal, hover, pressed
const INT KEY_ORIGIN = 8;
// Eight stars stand for a given password whatever its real length, so the field does not show how
// long it is.
const WCHAR STARS[] = L"********";
const COLORREF ACTIVE_TEXT = RGB(0, 0, 0);
const COLORREF INACTIVE_TEXT = RGB(125, 125, 125);

// GetVirualKeyCode returns these three in the same WORD as typed characters. The two cannot clash:
// the lowest character in KEY_ROWS is '!' with code 33. The value 8 also serves directly as the
// WM_CHAR code with which an edit control deletes backwards.
const WORD VK_CODE_BACK = 8;
const WORD VK_CODE_SHIFT = 16;
const WORD VK_CODE_CAPITAL = 20;

// Rows of keys: the unshifted characters and their shifted partners, index by index.
const WCHAR* const KEY_ROWS[4][2] = {
	{ L"`1234567890", L"~!@#$%^&*()" },
	{ L"-=[]\\;',./", L"_+{}|:\"<>?" },
	{ L"abcdefghijklm", L"ABCDEFGHIJKLM" },
	{ L"nopqrstuvwxyz", L"NOPQRSTUVWXYZ" },
};
// Must equal the string lengths in KEY_ROWS, for both members of a pair. These counts bound the
// columns and are the modulus of the row rotation, so a count that is too high would give keys
// with a NUL character.
const INT ROW_LENGTH[4] = { 11, 10, 13, 13 };

// The font stays the property of the resource manager: callers select it or pass it on and must
// not delete it. On NULL they keep the font already in place.
HFONT SkinFont()
{
	CSkinResourceManager* pManager = CSkinResourceManager::GetInstance();
	if (pManager == NULL) return NULL;
	return static_cast<HFONT>(pManager->GetDefaultFont().GetSafeHandle());
}

// Random bytes from the system's cryptographic source: the preferred generator, else the older
// one of advapi32. False when neither answers.
bool SecureRandom(void* pBuffer, ULONG cbBuffer)
{
	// The NULL algorithm handle belongs to the system-preferred flag, so no provider has to be
	// opened or closed here.
	if (BCRYPT_SUCCESS(::BCryptGenRandom(NULL, static_cast<PUCHAR>(pBuffer), cbBuffer,
			BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
		return true;
	typedef BOOLEAN (WINAPI* RtlGenRandomFunction)(PVOID, ULONG);
	// A copy of the library that is already loaded is used first. One loaded here is not released,
	// so the function pointer stays valid for the call.
	HMODULE hAdvapi = ::GetModuleHandleW(L"advapi32.dll");
	if (hAdvapi == NULL) hAdvapi = ::LoadLibraryW(L"advapi32.dll");
	if (hAdvapi == NULL) return false;
	// SystemFunction036 is the name under which advapi32 exports RtlGenRandom, so it has to be
	// looked up by that string.
	RtlGenRandomFunction pfnGenRandom = reinterpret_cast<RtlGenRandomFunction>(
		reinterpret_cast<void*>(::GetProcAddress(hAdvapi, "SystemFunction036")));
	return pfnGenRandom != NULL && pfnGenRandom(pBuffer, cbBuffer) != FALSE;
}

// A uniform number in 0 .. nBound - 1 (rejection of the biased top range), or -1 when the
// source fails.
INT SecureIndex(INT nBound)
{
	if (nBound <= 1) return 0;
	const ULONGLONG ullRange = 0x100000000ULL;
	// The 64-bit type is needed because the range itself is 2^32. For a bound of 10 the remainder
	// is 6 and the limit 4294967290: the six highest values are drawn again, which leaves exactly
	// 429496729 values for each result. For a power of two the remainder is 0 and no value is
	// rejected.
	const ULONGLONG ullLimit = ullRange - ullRange % static_cast<ULONGLONG>(nBound);
	for (;;)
	{
		UINT32 uValue = 0;
		if (!SecureRandom(&uValue, sizeof(uValue))) return -1;
		if (uValue < ullLimit) return static_cast<INT>(uValue % static_cast<UINT32>(nBound));
	}
}

// The frames of a strip lie side by side, so its width is divided by their number: a strip 66
// pixels wide with 3 frames gives 22. The fallback keeps the layout usable when the bitmap cannot
// be loaded. The same sizes serve for drawing and for finding the key under the mouse.
CSize FrameSize(UINT uBitmapID, INT nFrames, CSize Fallback)
{
	CBitImage Image;
	Image.LoadFromResource(CommonsModule(), uBitmapID);
	if (Image.IsNull()) return Fallback;
	return CSize(Image.GetWidth() / nFrames, Image.GetHeight());
}

// One frame of a strip at (x, y).
VOID DrawFrame(CBitImage& Image, HDC hDC, INT x, INT y, INT nFrame, CSize Size)
{
	if (Image.IsNull()) return;
	Image.BitBlt(hDC, x, y, Size.cx, Size.cy, nFrame * Size.cx, 0, SRCCOPY);
}

VOID DrawChar(HDC hDC, INT x, INT y, WCHAR ch, COLORREF crText)
{
	::SetTextColor(hDC, crText);
	::TextOutW(hDC, x, y, &ch, 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The on-screen keyboard.

BEGIN_MESSAGE_MAP(CPasswordKeyboard, CDialog)
	ON_WM_ERASEBKGND()
	ON_WM_NCPAINT()
	ON_WM_LBUTTONDOWN()
	ON_WM_LBUTTONUP()
	ON_WM_LBUTTONDBLCLK()
	ON_WM_SETCURSOR()
	ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CPasswordKeyboard::CPasswordKeyboard()
	: CDialog(IDD_COMMONS_PASSWORD_KEYBOARD), m_bShiftStatus(FALSE), m_bCapsLockStatus(FALSE),
	  m_wHoverRow(NO_KEY), m_wHoverLine(NO_KEY), m_bMouseDown(FALSE), m_pPasswordControl(NULL)
{
	// Zeroing first guarantees the closing NUL, since the copies below write at most ROW_CAPACITY
	// - 1 characters. ROW_CAPACITY has to be at least 14 for the rows of 13 keys.
	ZeroMemory(m_szKeyboardChar, sizeof(m_szKeyboardChar));
	for (INT nRow = 0; nRow < ROW_COUNT; ++nRow)
	{
		m_nItemCount[nRow] = ROW_LENGTH[nRow];
		wcsncpy(m_szKeyboardChar[nRow][0], KEY_ROWS[nRow][0], ROW_CAPACITY - 1);
		wcsncpy(m_szKeyboardChar[nRow][1], KEY_ROWS[nRow][1], ROW_CAPACITY - 1);
		m_nRandLine[nRow] = 0;
	}

	// The arrangement comes from the cryptographic source, never from a seeded generator that
	// an onlooker could replay: a rotation per row and a uniform shuffle of each row's keys (a
	// key's two characters move together). Should the source fail, the row keeps the order it
	// has reached.
	for (INT nRow = 0; nRow < ROW_COUNT; ++nRow)
	{
		// The result -1 of a failed source becomes rotation 0, so the stored value stays within 0
		// .. count - 1 and GetKeyCharacter never works with a negative index.
		const INT nRotation = SecureIndex(m_nItemCount[nRow]);
		m_nRandLine[nRow] = nRotation > 0 ? nRotation : 0;
		// Fisher-Yates from the end: position k swaps with a random position in 0 .. k, itself
		// included, and is then final. Leaving out k itself would make some orders impossible. As
		// this runs in the constructor, the arrangement lasts as long as the object, even when its
		// window is destroyed and created again.
		for (INT k = m_nItemCount[nRow] - 1; k > 0; --k)
		{
			const INT j = SecureIndex(k + 1);
			if (j < 0) break;
			for (INT nShift = 0; nShift < 2; ++nShift)
			{
				const WCHAR ch = m_szKeyboardChar[nRow][nShift][k];
				m_szKeyboardChar[nRow][nShift][k] = m_szKeyboardChar[nRow][nShift][j];
				m_szKeyboardChar[nRow][nShift][j] = ch;
			}
		}
	}

	m_SizeImageItem1 = FrameSize(IDB_KEY_CHAR, KEY_FRAMES, CSize(22, 22));
	m_SizeImageItem2 = FrameSize(IDB_KEY_SHIFT, KEY_FRAMES, CSize(34, 22));
	m_SizeImageItem3 = FrameSize(IDB_KEY_BACK, KEY_FRAMES, CSize(47, 22));
	m_SizeImageButton = FrameSize(IDB_KEY_SMALL, KEY_FRAMES, CSize(11, 11));
	m_SizeBackGround = FrameSize(IDB_KEYBOARD_BACK, 1, CSize(314, 107));
}

// The window is destroyed while the object is still a CPasswordKeyboard, so the messages sent
// during destruction still reach this class's handlers.
CPasswordKeyboard::~CPasswordKeyboard()
{
	if (GetSafeHwnd() != NULL) DestroyWindow();
}

// GetKeyState gives the key's state as of the message being processed, not of this very moment, so
// the answer fits the key message that PreTranslateMessage is handling.
bool CPasswordKeyboard::PhysicalShift()
{
	return (::GetKeyState(VK_SHIFT) & 0xF0) != 0;
}

// Caps Lock has no effect on the two rows of digits and signs. On the letter rows Shift and Caps
// Lock cancel each other: with both on, the result is a small letter again.
bool CPasswordKeyboard::IsShiftedRow(WORD wRow) const
{
	if (wRow < 2) return m_bShiftStatus != FALSE;
	return (m_bShiftStatus != FALSE) != (m_bCapsLockStatus != FALSE);
}

// Client rectangle of a key, for painting as well as for hit tests. An unknown row or column gives
// an empty rectangle, which contains no point. With keys of 22 by 22, column 2 of row 1 starts at
// x = 8 + 2 * 23 = 54 and y = 8 + 23 = 31.
CRect CPasswordKeyboard::GetKeyRect(WORD wRow, WORD wColumn) const
{
	const INT kw = m_SizeImageItem1.cx, kh = m_SizeImageItem1.cy;
	if (wRow < ROW_COUNT)
	{
		if (wColumn >= m_nItemCount[wRow]) return CRect(0, 0, 0, 0);
		const INT x = KEY_ORIGIN + wColumn * (kw + 1), y = KEY_ORIGIN + wRow * (kh + 1);
		return CRect(x, y, x + kw, y + kh);
	}
	if (wRow != SPECIAL_ROW) return CRect(0, 0, 0, 0);
	const INT sw = m_SizeImageItem2.cx, sh = m_SizeImageItem2.cy;
	switch (wColumn)
	{
	case 0:
	{
		// Backspace follows the eleven keys of row 0, so the factor 11 must change with
		// ROW_LENGTH[0]. With 22-pixel keys it starts at 8 + 11 * 23 = 261.
		const INT x = KEY_ORIGIN + 11 * (kw + 1);
		return CRect(x, KEY_ORIGIN, x + m_SizeImageItem3.cx, KEY_ORIGIN + m_SizeImageItem3.cy);
	}
	case 1:
	{
		// Shift and then Caps follow the ten keys of row 1. The top edge kh + 9 is KEY_ORIGIN plus
		// one key and its gap, the same as for the other keys of that row.
		const INT x = KEY_ORIGIN + 10 * (kw + 1);
		return CRect(x, kh + 9, x + sw, kh + 9 + sh);
	}
	case 2:
	{
		const INT x = KEY_ORIGIN + 10 * (kw + 1) + sw + 1;
		return CRect(x, kh + 9, x + sw, kh + 9 + sh);
	}
	default:
		return CRect(0, 0, 0, 0);
	}
}

// Turns a place on the screen into a character by applying the row's rotation to the shuffled
// order. With 11 keys and a rotation of 4, column 9 shows index (9 + 4) % 11 = 2. Painting and
// typing both come through here, so the key shown is the key entered. A place outside the rows
// gives 0.
WCHAR CPasswordKeyboard::GetKeyCharacter(WORD wRow, WORD wColumn, bool bShifted) const
{
	if (wRow >= ROW_COUNT || wColumn >= m_nItemCount[wRow]) return 0;
	const INT nIndex = (wColumn + m_nRandLine[wRow]) % m_nItemCount[wRow];
	return m_szKeyboardChar[wRow][bShifted ? 1 : 0][nIndex];
}

// Sets the hover pair from a client point, or leaves both halves at NO_KEY when no key lies there.
// Callers compare the pair before and after to notice a change.
VOID CPasswordKeyboard::SetCurrentStation(CPoint MousePoint)
{
	m_wHoverRow = NO_KEY;
	m_wHoverLine = NO_KEY;
	// Points left of or above the first key leave here, because integer division rounds towards
	// zero and would otherwise put them into column or row 0.
	if (MousePoint.x < KEY_ORIGIN || MousePoint.y < KEY_ORIGIN) return;

	const INT kw = m_SizeImageItem1.cx, kh = m_SizeImageItem1.cy;
	const INT dx = MousePoint.x - KEY_ORIGIN, dy = MousePoint.y - KEY_ORIGIN;
	// The pixel after each key is the gap to the next one.
	const bool bColumnGap = (dx % (kw + 1)) >= kw;
	const bool bRowGap = (dy % (kh + 1)) >= kh;
	// With 22-pixel keys the point (55, 32) gives dx = 47 and dy = 24, hence column 2 and row 1
	// with remainders of 1, inside the key. A remainder of 22 would be the gap.
	const INT nColumn = dx / (kw + 1), nRow = dy / (kh + 1);
	if (!bColumnGap && !bRowGap && nRow < ROW_COUNT && nColumn < m_nItemCount[nRow])
	{
		m_wHoverRow = static_cast<WORD>(nRow);
		m_wHoverLine = static_cast<WORD>(nColumn);
		return;
	}
	// The special keys are wider than one grid cell, so a point that the grid takes for a gap or
	// for a column past the row's end can still lie on one of them.
	for (WORD wSpecial = 0; wSpecial < 3; ++wSpecial)
	{
		if (GetKeyRect(SPECIAL_ROW, wSpecial).PtInRect(MousePoint))
		{
			m_wHoverRow = SPECIAL_ROW;
			m_wHoverLine = wSpecial;
			return;
		}
	}
}

// Returns one of the three VK_CODE values for a special key, the character under the current Shift
// and Caps state for an ordinary key, and 0 for no key.
WORD CPasswordKeyboard::GetVirualKeyCode(WORD wRow, WORD wColumn)
{
	if (wRow == SPECIAL_ROW)
	{
		switch (wColumn)
		{
		case 0: return VK_CODE_BACK;
		case 1: return VK_CODE_SHIFT;
		case 2: return VK_CODE_CAPITAL;
		default: return 0;
		}
	}
	if (wRow >= ROW_COUNT || wColumn >= m_nItemCount[wRow]) return 0;
	return GetKeyCharacter(wRow, wColumn, IsShiftedRow(wRow));
}

BOOL CPasswordKeyboard::OnInitDialog()
{
	CDialog::OnInitDialog();
	m_bMouseDown = FALSE;
	m_wHoverRow = NO_KEY;
	m_wHoverLine = NO_KEY;
	// The shown state starts from the real keyboard each time the window is created. For Caps Lock
	// the low bits of GetKeyState matter, which tell whether the lock is on, not whether the key
	// is held.
	m_bShiftStatus = PhysicalShift() ? TRUE : FALSE;
	m_bCapsLockStatus = (::GetKeyState(VK_CAPITAL) & 0x0F) != 0 ? TRUE : FALSE;

	// The window is sized so that its client area matches the background picture, with the frame
	// of the current styles added around it.
	CRect rcWindow(0, 0, m_SizeBackGround.cx, m_SizeBackGround.cy);
	::AdjustWindowRectEx(&rcWindow, GetStyle(), FALSE, GetExStyle());
	SetWindowPos(NULL, 0, 0, rcWindow.Width(), rcWindow.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	// FALSE tells the dialog manager not to choose a focus; OnBnClickedKeyboard sets it once the
	// window is in place.
	return FALSE;
}

// Empty, as is OnCancel, so the standard dialog commands do not end this modeless window. It
// closes when it loses the focus.
VOID CPasswordKeyboard::OnOK()
{
}

VOID CPasswordKeyboard::OnCancel()
{
}

// The keys are painted in OnEraseBkgnd, so RDW_ERASE is essential: without it the new state would
// not be drawn. RDW_UPDATENOW shows a press at once.
VOID CPasswordKeyboard::RedrawKeyboard()
{
	if (GetSafeHwnd() != NULL) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Key presses are consumed here, so they are not translated into characters and do not reach the
// dialog's own key handling. They merely refresh the shown Shift and Caps state. Releases other
// than that of Shift go on to the base class.
BOOL CPasswordKeyboard::PreTranslateMessage(MSG* pMsg)
{
	if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP)
	{
		// The old states are kept so that auto-repeat and unrelated keys do not repaint the whole
		// keyboard.
		const BYTE bShiftBefore = m_bShiftStatus, bCapsBefore = m_bCapsLockStatus;
		if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_CAPITAL)
			m_bCapsLockStatus = (::GetKeyState(VK_CAPITAL) & 0x0F) != 0 ? TRUE : FALSE;
		else if (pMsg->message == WM_KEYDOWN || pMsg->wParam == VK_SHIFT)
			m_bShiftStatus = PhysicalShift() ? TRUE : FALSE;
		else
			return CDialog::PreTranslateMessage(pMsg);
		if (bShiftBefore != m_bShiftStatus || bCapsBefore != m_bCapsLockStatus) RedrawKeyboard();
		return TRUE;
	}
	return CDialog::PreTranslateMessage(pMsg);
}

// Paints the whole keyboard into a memory image and copies it to the window in one go, which
// avoids flicker. It returns TRUE on every path, so the default background is not drawn over it.
BOOL CPasswordKeyboard::OnEraseBkgnd(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	if (rcClient.IsRectEmpty()) return TRUE;

	CImage Buffer;
	if (!Buffer.Create(rcClient.Width(), rcClient.Height(), 32)) return TRUE;
	HDC hDC = Buffer.GetDC();
	if (hDC == NULL)
	{
		Buffer.Destroy();
		return TRUE;
	}

	CBitImage ImageSmall, ImageChar, ImageShift, ImageBack, ImageBackGround;
	LoadSkinnedBitmap(ImageSmall, IDB_KEY_SMALL);
	LoadSkinnedBitmap(ImageChar, IDB_KEY_CHAR);
	LoadSkinnedBitmap(ImageShift, IDB_KEY_SHIFT);
	LoadSkinnedBitmap(ImageBack, IDB_KEY_BACK);
	LoadSkinnedBitmap(ImageBackGround, IDB_KEYBOARD_BACK);

	if (!ImageBackGround.IsNull()) ImageBackGround.BitBlt(hDC, 0, 0, SRCCOPY);
	else ::FillRect(hDC, &rcClient, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));

	::SetBkMode(hDC, TRANSPARENT);
	HFONT hFont = SkinFont();
	HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;

	const INT kh = m_SizeImageItem1.cy;
	for (WORD wRow = 0; wRow < ROW_COUNT; ++wRow)
	{
		const bool bShifted = IsShiftedRow(wRow);
		for (WORD wColumn = 0; wColumn < m_nItemCount[wRow]; ++wColumn)
		{
			const CRect rcKey = GetKeyRect(wRow, wColumn);
			const bool bHover = (m_wHoverRow == wRow && m_wHoverLine == wColumn);
			// Frame 2 while the button is down on this key, 1 while the mouse is merely over it,
			// else 0. DrawFrame multiplies the number by the frame width to find the source
			// column.
			const INT nFrame = bHover ? (m_bMouseDown ? 2 : 1) : 0;
			DrawFrame(ImageChar, hDC, rcKey.left, rcKey.top, nFrame, m_SizeImageItem1);
			// Both characters of a key are drawn, the unshifted one lower left and the shifted one
			// upper right. The one that a click would enter now is black, the other grey.
			DrawChar(hDC, rcKey.left + 5, rcKey.top + 9, GetKeyCharacter(wRow, wColumn, false),
				bShifted ? INACTIVE_TEXT : ACTIVE_TEXT);
			DrawChar(hDC, rcKey.left + 15, rcKey.top + 3, GetKeyCharacter(wRow, wColumn, true),
				bShifted ? ACTIVE_TEXT : INACTIVE_TEXT);
		}
	}

	for (WORD wSpecial = 0; wSpecial < 3; ++wSpecial)
	{
		const CRect rcKey = GetKeyRect(SPECIAL_ROW, wSpecial);
		const bool bHover = (m_wHoverRow == SPECIAL_ROW && m_wHoverLine == wSpecial);
		INT nFrame = bHover ? (m_bMouseDown ? 2 : 1) : 0;
		::SetTextColor(hDC, ACTIVE_TEXT);
		if (wSpecial == 0)
		{
			DrawFrame(ImageBack, hDC, rcKey.left, rcKey.top, nFrame, m_SizeImageItem3);
			::TextOutW(hDC, rcKey.left + 20, 15, L"\x2190", 1);
		}
		else if (wSpecial == 1)
		{
			// An active Shift is shown with the hover frame even when the mouse is elsewhere; Caps
			// does the same below. A real hover or press keeps its own frame.
			if (nFrame == 0 && m_bShiftStatus) nFrame = 1;
			DrawFrame(ImageShift, hDC, rcKey.left, rcKey.top, nFrame, m_SizeImageItem2);
			::TextOutW(hDC, rcKey.left + 5, kh + 15, L"Shift", 5);
		}
		else
		{
			if (nFrame == 0 && m_bCapsLockStatus) nFrame = 1;
			DrawFrame(ImageShift, hDC, rcKey.left, rcKey.top, nFrame, m_SizeImageItem2);
			::TextOutW(hDC, rcKey.left + 8, kh + 15, L"Caps", 4);
		}
	}

	// The old font goes back before the DC is released, so the skin's shared font is not left
	// selected in it.
	if (hOldFont != NULL) ::SelectObject(hDC, hOldFont);
	::BitBlt(pDC->GetSafeHdc(), 0, 0, rcClient.Width(), rcClient.Height(), hDC, 0, 0, SRCCOPY);
	Buffer.ReleaseDC();
	return TRUE;
}

void CPasswordKeyboard::OnNcPaint()
{
	Default();
	CWindowDC WindowDC(this);
	CRect rcWindow;
	GetWindowRect(&rcWindow);
	// A window DC has its origin at the window's own corner, so the screen rectangle is moved to
	// (0, 0) before the frame is drawn.
	rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
	CBrush Border;
	Border.CreateSolidBrush(CSkinEdit::m_SkinAttribute.m_crEnableBorder);
	::FrameRect(WindowDC.GetSafeHdc(), &rcWindow, static_cast<HBRUSH>(Border.GetSafeHandle()));
}

void CPasswordKeyboard::OnLButtonDown(UINT nFlags, CPoint point)
{
	CDialog::OnLButtonDown(nFlags, point);
	SetCurrentStation(point);
	if (m_wHoverRow != NO_KEY && m_wHoverLine != NO_KEY)
	{
		// The capture brings the button release here even when the mouse has left the window.
		// Without it m_bMouseDown could stay set.
		SetCapture();
		m_bMouseDown = TRUE;
		RedrawKeyboard();
	}
}

// The second of two quick clicks arrives as a double click instead of a press. Treating it as a
// press lets the same key be entered twice in a row.
void CPasswordKeyboard::OnLButtonDblClk(UINT nFlags, CPoint point)
{
	OnLButtonDown(nFlags, point);
}

void CPasswordKeyboard::OnLButtonUp(UINT nFlags, CPoint point)
{
	CDialog::OnLButtonUp(nFlags, point);
	if (!m_bMouseDown) return;

	// The hover pair still names the pressed key, because WM_SETCURSOR is not sent during capture.
	// It is saved before SetCurrentStation overwrites it with the key now under the cursor; the
	// key counts when both agree, so sliding off cancels the press.
	const WORD wPressRow = m_wHoverRow, wPressLine = m_wHoverLine;
	m_bMouseDown = FALSE;
	::ReleaseCapture();
	CPoint ptCursor;
	::GetCursorPos(&ptCursor);
	ScreenToClient(&ptCursor);
	SetCurrentStation(ptCursor);

	if (m_wHoverRow == wPressRow && m_wHoverLine == wPressLine && wPressRow != NO_KEY)
	{
		const WORD wCode = GetVirualKeyCode(wPressRow, wPressLine);
		if (wCode == VK_CODE_SHIFT)
		{
			m_bShiftStatus = m_bShiftStatus ? FALSE : TRUE;
		}
		else if (wCode == VK_CODE_CAPITAL)
		{
			// The system's Caps Lock toggles; the shown state follows its key message.
			INPUT Inputs[2];
			ZeroMemory(Inputs, sizeof(Inputs));
			Inputs[0].type = Inputs[1].type = INPUT_KEYBOARD;
			Inputs[0].ki.wVk = Inputs[1].ki.wVk = VK_CAPITAL;
			Inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
			::SendInput(2, Inputs, sizeof(INPUT));
		}
		else if (wCode != 0)
		{
			// A Shift set by mouse lasts for one key: after a character or Backspace the state
			// returns to that of the real key. The code was worked out above, before this reset,
			// so the character is still the shifted one.
			m_bShiftStatus = PhysicalShift() ? TRUE : FALSE;
			if (m_pPasswordControl != NULL && m_pPasswordControl->m_edPassword.GetSafeHwnd() != NULL)
				m_pPasswordControl->m_edPassword.SendMessage(WM_CHAR, wCode, 0);
		}
	}
	RedrawKeyboard();
}

// Doubles as the mouse tracking: Windows sends this message as the mouse moves over the window. A
// repaint follows when another key, or none, is now under the cursor.
BOOL CPasswordKeyboard::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
	CPoint ptCursor;
	::GetCursorPos(&ptCursor);
	ScreenToClient(&ptCursor);
	const WORD wRow = m_wHoverRow, wLine = m_wHoverLine;
	SetCurrentStation(ptCursor);
	if (wRow != m_wHoverRow || wLine != m_wHoverLine) RedrawKeyboard();

	if (m_wHoverRow != NO_KEY && m_wHoverLine != NO_KEY)
	{
		HCURSOR hCursor = ::LoadCursorW(CommonsModule(), MAKEINTRESOURCEW(IDC_KEY_HAND));
		if (hCursor != NULL)
		{
			::SetCursor(hCursor);
			return TRUE;
		}
	}
	return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CPasswordKeyboard::OnKillFocus(CWnd* pNewWnd)
{
	CDialog::OnKillFocus(pNewWnd);
	// A keyboard that is already going away (hidden by its owner's destruction) is left to it.
	if (GetSafeHwnd() != NULL && IsWindowVisible()) DestroyWindow();
}

// ---------------------------------------------------------------------------------------------
// The password control.

BEGIN_MESSAGE_MAP(CPasswordControl, CWnd)
	ON_WM_SIZE()
	ON_WM_PAINT()
	ON_WM_NCPAINT()
	ON_WM_SETFOCUS()
	ON_WM_ERASEBKGND()
	ON_EN_CHANGE(IDC_PASSWORD, &CPasswordControl::OnEnChangePassword)
	ON_BN_CLICKED(IDC_KEYBOARD, &CPasswordControl::OnBnClickedKeyboard)
END_MESSAGE_MAP()

CPasswordControl::CPasswordControl()
	: m_bModify(FALSE), m_bFalsity(FALSE), m_bDrawBorad(TRUE)
{
	ZeroMemory(m_szPassword, sizeof(m_szPassword));
	// The keyboard is a member of this object, so the plain pointer back to its owner cannot
	// outlive the owner.
	m_PasswordKeyboard.m_pPasswordControl = this;
}

// SecureZeroMemory is used because a compiler may drop an ordinary clearing of memory that is not
// read again.
CPasswordControl::~CPasswordControl()
{
	::SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
}

// Builds the children as soon as the window is attached, which serves both a control taken from a
// dialog template and one created in code.
void CPasswordControl::PreSubclassWindow()
{
	CWnd::PreSubclassWindow();

	CRect rcClient;
	GetClientRect(&rcClient);
	m_btKeyboard.Create(NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_KEYBOARD);
	m_btKeyboard.SetButtonImage(IDB_KEYBOARD_BUTTON, CommonsModule(), false, false);

	m_edPassword.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_PASSWORD,
		CRect(4, 4, rcClient.Width() - 23, 16), this, IDC_PASSWORD);
	// The limit matches m_szPassword and the caller's buffer, both of which hold PASSWORD_CHARS
	// characters and a NUL.
	m_edPassword.LimitText(PASSWORD_CHARS);
	m_edPassword.SetEnableColor(RGB(0, 0, 0), RGB(255, 255, 255), RGB(92, 100, 105));
	HFONT hFont = SkinFont();
	if (hFont != NULL) m_edPassword.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);

	CRect rcWindow;
	GetWindowRect(&rcWindow);
	// The height is fixed at 24 while the width is kept. This comes after both children exist,
	// because OnSize does nothing while either is missing.
	SetWindowPos(NULL, 0, 0, rcWindow.Width(), 24, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	m_btKeyboard.SetWindowPos(NULL, rcClient.Width() - 20, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPasswordControl::OnSize(UINT nType, int cx, int cy)
{
	CWnd::OnSize(nType, cx, cy);
	if (cx <= 0 || cy <= 0) return;
	if (m_btKeyboard.GetSafeHwnd() == NULL || m_edPassword.GetSafeHwnd() == NULL) return;

	CRect rcButton;
	m_btKeyboard.GetWindowRect(&rcButton);
	const INT bw = rcButton.Width(), bh = rcButton.Height();
	// The button gets the same margin above, below and to its right. In a client area of 150 by 24
	// with an 18 by 18 button the margin is 3: the button goes to (129, 3), and the edit to (1, 6)
	// with width 127 and height 12.
	const INT m = (cy - bh) / 2;
	m_btKeyboard.SetWindowPos(NULL, cx - m - bw, m, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
	m_edPassword.SetWindowPos(NULL, 1, (cy - 12) / 2, cx - m - bw - 2, 12, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPasswordControl::OnNcPaint()
{
	const bool bEnabled = IsWindowEnabled() != FALSE;
	const CSkinEditAttribute& Attribute = CSkinEdit::m_SkinAttribute;
	const COLORREF crBorder = bEnabled ? Attribute.m_crEnableBorder : Attribute.m_crDisableBorder;
	const COLORREF crBack = bEnabled ? Attribute.m_crEnableBack : Attribute.m_crDisableBack;

	CWindowDC WindowDC(this);
	CRect rcWindow;
	GetWindowRect(&rcWindow);
	rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
	CBrush BorderBrush, BackBrush;
	// With the border switched off the outer frame is still painted, but in the background colour,
	// so no old border remains. The second frame covers the next pixel inwards.
	BorderBrush.CreateSolidBrush(m_bDrawBorad ? crBorder : crBack);
	BackBrush.CreateSolidBrush(crBack);
	::FrameRect(WindowDC.GetSafeHdc(), &rcWindow, static_cast<HBRUSH>(BorderBrush.GetSafeHandle()));
	rcWindow.DeflateRect(1, 1);
	::FrameRect(WindowDC.GetSafeHdc(), &rcWindow, static_cast<HBRUSH>(BackBrush.GetSafeHandle()));
}

void CPasswordControl::OnPaint()
{
	CPaintDC dc(this);
	CRect rcClient;
	GetClientRect(&rcClient);
	dc.FillSolidRect(&rcClient, IsWindowEnabled() ? CSkinEdit::m_SkinAttribute.m_crEnableBack
		: CSkinDialog::m_SkinAttribute.m_crBackGround);
}

// OnPaint fills the whole client area, so erasing it first would merely add flicker.
BOOL CPasswordControl::OnEraseBkgnd(CDC* pDC)
{
	(void)pDC;
	return TRUE;
}

// The focus goes on to the edit with its text selected, so the first key typed replaces
// everything, including the stars of a given password.
void CPasswordControl::OnSetFocus(CWnd* pOldWnd)
{
	CWnd::OnSetFocus(pOldWnd);
	if (m_edPassword.GetSafeHwnd() == NULL) return;
	m_edPassword.SetFocus();
	m_edPassword.SetSel(0, -1);
	m_edPassword.SendMessage(EM_SCROLLCARET, 0, 0);
}

// Runs for typing and also, synchronously, for SetWindowText on the edit. It marks the edit as the
// source of the password and reports EN_CHANGE to the parent under this control's own id.
void CPasswordControl::OnEnChangePassword()
{
	m_bModify = TRUE;
	m_bFalsity = FALSE;
	CWnd* pParent = GetParent();
	if (pParent != NULL)
		pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

VOID CPasswordControl::SetUserPassword(LPCWSTR pszPassword)
{
	const bool bEmpty = (pszPassword == NULL || pszPassword[0] == L'\0');
	// Only the stars enter the edit; the password itself stays in this object.
	if (m_edPassword.GetSafeHwnd() != NULL) m_edPassword.SetWindowText(bEmpty ? L"" : STARS);
	// The flags are set after SetWindowText, because that call runs OnEnChangePassword, which sets
	// them the other way. In the reverse order GetUserPassword would return the stars.
	m_bModify = FALSE;
	m_bFalsity = TRUE;
	::SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
	if (!bEmpty) wcsncpy(m_szPassword, pszPassword, PASSWORD_CHARS);
	m_szPassword[PASSWORD_CHARS] = L'\0';
}

// Reads the edit when it has changed since the last call, otherwise returns what m_szPassword
// holds, such as a password given by SetUserPassword. The caller's buffer must have room for
// PASSWORD_CHARS + 1 characters: the array size in the parameter is not enforced by the language.
// The returned pointer is that same buffer.
LPCWSTR CPasswordControl::GetUserPassword(WCHAR szPassword[PASSWORD_CHARS + 1])
{
	if (m_bModify)
	{
		m_bModify = FALSE;
		::SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
		if (m_edPassword.GetSafeHwnd() != NULL)
			m_edPassword.GetWindowText(m_szPassword, PASSWORD_CHARS + 1);
		m_szPassword[PASSWORD_CHARS] = L'\0';
	}
	wcsncpy(szPassword, m_szPassword, PASSWORD_CHARS);
	szPassword[PASSWORD_CHARS] = L'\0';
	return szPassword;
}

VOID CPasswordControl::SetDrawBorad(bool bDrawBorad)
{
	m_bDrawBorad = bDrawBorad ? TRUE : FALSE;
	// RDW_FRAME is what leads to WM_NCPAINT, where the border is drawn; invalidating the client
	// area alone would not change it.
	if (GetSafeHwnd() != NULL) RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
}

void CPasswordControl::OnBnClickedKeyboard()
{
	// A given password is dropped when the keyboard opens.
	if (m_bFalsity)
	{
		m_bFalsity = FALSE;
		// Emptying the edit raises its change message, so m_bModify becomes TRUE and the next
		// GetUserPassword reads the edit instead of the password given earlier.
		m_edPassword.SetWindowText(L"");
	}
	// The keyboard destroys its window whenever it loses the focus, so the window is usually
	// created anew here, while the object and its key arrangement remain.
	if (m_PasswordKeyboard.GetSafeHwnd() == NULL)
	{
		m_PasswordKeyboard.m_pPasswordControl = this;
		if (!m_PasswordKeyboard.Create(IDD_COMMONS_PASSWORD_KEYBOARD, this)) return;
	}
	CRect rcControl;
	GetWindowRect(&rcControl);
	m_PasswordKeyboard.SetWindowPos(NULL, rcControl.left, rcControl.bottom, 0, 0,
		SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
	// The focus is needed for closing: the keyboard goes away in its OnKillFocus, which cannot
	// come if it never had the focus.
	m_PasswordKeyboard.SetFocus();
}
