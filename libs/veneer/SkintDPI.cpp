// Re-layout of a live dialog from its extended template with the base units of the library
// font.
#include "SkintDPI.h"
#include <string.h>
#include <wchar.h>

namespace {

// A reader over the bytes of a template that never reads past its end.
class TemplateReader
{
public:
	TemplateReader(const BYTE* pData, DWORD dwSize) : m_pData(pData), m_dwSize(dwSize) {}

	bool Word(DWORD dwOffset, WORD& wValue) const
	{
		if (dwOffset > m_dwSize || m_dwSize - dwOffset < sizeof(WORD)) return false;
		memcpy(&wValue, m_pData + dwOffset, sizeof(WORD));
		return true;
	}
	bool Dword(DWORD dwOffset, DWORD& dwValue) const
	{
		if (dwOffset > m_dwSize || m_dwSize - dwOffset < sizeof(DWORD)) return false;
		memcpy(&dwValue, m_pData + dwOffset, sizeof(DWORD));
		return true;
	}
	bool Short(DWORD dwOffset, short& nValue) const
	{
		WORD wValue;
		if (!Word(dwOffset, wValue)) return false;
		nValue = static_cast<short>(wValue);
		return true;
	}
	// Skips a name field: 0xFFFF and a WORD, or a NUL-terminated UTF-16 string (a lone 0 is
	// the empty one). bPresent tells whether it names anything.
	bool SkipName(DWORD& dwOffset, bool* pbPresent = NULL) const
	{
		WORD wFirst;
		if (!Word(dwOffset, wFirst)) return false;
		if (pbPresent != NULL) *pbPresent = (wFirst != 0);
		if (wFirst == 0xFFFF)
		{
			WORD wOrdinal;
			if (!Word(dwOffset + 2, wOrdinal)) return false;
			dwOffset += 4;
			return true;
		}
		for (;;)
		{
			WORD wChar;
			if (!Word(dwOffset, wChar)) return false;
			dwOffset += 2;
			if (wChar == 0) return true;
		}
	}
	static DWORD Align4(DWORD dwOffset) { return (dwOffset + 3) & ~DWORD(3); }

private:
	const BYTE* m_pData;
	DWORD m_dwSize;
};

// The parts of an extended template that the layout uses.
struct TemplateHead
{
	DWORD dwExStyle;
	DWORD dwStyle;
	WORD wItems;
	short cx;
	short cy;
	bool bMenu;
	DWORD dwFirstItem;
};

struct TemplateItem
{
	short x;
	short y;
	short cx;
	short cy;
	DWORD dwID;
};

bool ReadHead(const TemplateReader& Reader, TemplateHead& Head)
{
	DWORD dwSignature;
	if (!Reader.Dword(0, dwSignature) || dwSignature != 0xFFFF0001) return false;
	if (!Reader.Dword(8, Head.dwExStyle) || !Reader.Dword(12, Head.dwStyle) ||
		!Reader.Word(16, Head.wItems) || !Reader.Short(22, Head.cx) || !Reader.Short(24, Head.cy))
		return false;
	DWORD dwOffset = 26;
	if (!Reader.SkipName(dwOffset, &Head.bMenu)) return false;   // menu
	if (!Reader.SkipName(dwOffset)) return false;                // class
	if (!Reader.SkipName(dwOffset)) return false;                // title
	if (Head.dwStyle & DS_SETFONT)
	{
		dwOffset += 6;                                            // size, weight, italic, charset
		if (!Reader.SkipName(dwOffset)) return false;            // typeface
	}
	Head.dwFirstItem = TemplateReader::Align4(dwOffset);
	return true;
}

// Reads the item at dwOffset and moves dwOffset to the next one. False when the item does
// not fit in the template.
bool ReadItem(const TemplateReader& Reader, DWORD& dwOffset, TemplateItem& Item)
{
	if (!Reader.Short(dwOffset + 12, Item.x) || !Reader.Short(dwOffset + 14, Item.y) ||
		!Reader.Short(dwOffset + 16, Item.cx) || !Reader.Short(dwOffset + 18, Item.cy) ||
		!Reader.Dword(dwOffset + 20, Item.dwID))
		return false;
	DWORD dwNext = dwOffset + 24;
	if (!Reader.SkipName(dwNext)) return false;      // class
	if (!Reader.SkipName(dwNext)) return false;      // title
	WORD wExtra;
	if (!Reader.Word(dwNext, wExtra)) return false;
	dwNext += 2 + wExtra;
	dwOffset = TemplateReader::Align4(dwNext);
	return true;
}

// The next control with the id, searching the dialog's children in z-order from hWndFrom.
HWND FindControl(HWND hWndFrom, DWORD dwID)
{
	for (HWND hWnd = hWndFrom; hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
	{
		if (static_cast<DWORD>(::GetDlgCtrlID(hWnd)) == dwID) return hWnd;
	}
	return NULL;
}

// Calls Visit(hWndControl, Item) for each item of the template whose control is found, in
// template order; ends at the first item without a control.
template <typename Visitor>
void WalkControls(HWND hWndDialog, const TemplateReader& Reader, const TemplateHead& Head,
	Visitor Visit)
{
	DWORD dwOffset = Head.dwFirstItem;
	HWND hWndFrom = ::GetWindow(hWndDialog, GW_CHILD);
	for (WORD wItem = 0; wItem < Head.wItems; ++wItem)
	{
		TemplateItem Item;
		if (!ReadItem(Reader, dwOffset, Item)) return;
		HWND hWndControl = FindControl(hWndFrom, Item.dwID);
		if (hWndControl == NULL) return;
		Visit(hWndControl, Item);
		hWndFrom = ::GetWindow(hWndControl, GW_HWNDNEXT);
	}
}

const WCHAR szBaseUnitText[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace

CSkintDPI::CSkintDPI()
	: m_hResInstance(NULL), m_hWndDialog(NULL), m_hFont(NULL), m_hOldFont(NULL),
	  m_pszTemplate(NULL)
{
}

CSkintDPI::~CSkintDPI()
{
	Detach();
	ReleaseTemplateName();
}

bool CSkintDPI::Attach(HINSTANCE hInstance, HWND hWnd, UINT nIDTemplate)
{
	return Attach(hInstance, hWnd, MAKEINTRESOURCE(nIDTemplate));
}

VOID CSkintDPI::ReleaseTemplateName()
{
	if (m_pszTemplate != NULL && !IS_INTRESOURCE(m_pszTemplate))
		delete[] const_cast<LPTSTR>(m_pszTemplate);
	m_pszTemplate = NULL;
}

const BYTE* CSkintDPI::LockTemplate(DWORD& dwSize) const
{
	dwSize = 0;
	if (m_hResInstance == NULL || m_pszTemplate == NULL) return NULL;
	HRSRC hResource = ::FindResource(m_hResInstance, m_pszTemplate, RT_DIALOG);
	if (hResource == NULL) return NULL;
	HGLOBAL hData = ::LoadResource(m_hResInstance, hResource);
	if (hData == NULL) return NULL;
	dwSize = ::SizeofResource(m_hResInstance, hResource);
	return static_cast<const BYTE*>(::LockResource(hData));
}

bool CSkintDPI::Attach(HINSTANCE hInstance, HWND hWnd, LPCTSTR pszTemplate)
{
	if (m_hWndDialog != NULL) Detach();
	if (hWnd == NULL || !::IsWindow(hWnd) || pszTemplate == NULL) return false;

	// Keep the module and the name; a name that is a string is copied, as the caller's
	// string need not outlive this object.
	ReleaseTemplateName();
	m_hResInstance = hInstance;
	if (IS_INTRESOURCE(pszTemplate))
	{
		m_pszTemplate = pszTemplate;
	}
	else
	{
		const size_t nLength = wcslen(pszTemplate);
		LPTSTR pszCopy = new TCHAR[nLength + 1];
		wmemcpy(pszCopy, pszTemplate, nLength + 1);
		m_pszTemplate = pszCopy;
	}

	// A missing or malformed template leaves the dialog as it is.
	DWORD dwSize = 0;
	const BYTE* pTemplate = LockTemplate(dwSize);
	if (pTemplate == NULL) return false;
	TemplateReader Reader(pTemplate, dwSize);
	TemplateHead Head;
	if (!ReadHead(Reader, Head)) return false;

	m_hFont = ::CreateFontW(SKIN_FONT_HEIGHT, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
		GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, 0,
		SKIN_FONT_FACE);
	if (m_hFont == NULL) return false;
	m_hWndDialog = hWnd;
	m_hOldFont = reinterpret_cast<HFONT>(::SendMessage(hWnd, WM_GETFONT, 0, 0));
	::SendMessage(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);

	// The base units of the font. Measured on a device context of the dialog that does not
	// take its pending paint (a paint context would validate the dialog and erase it before
	// its layout is final).
	LONG bx = 0, by = 0;
	if (HDC hDC = ::GetDC(hWnd))
	{
		HGDIOBJ hOldFont = ::SelectObject(hDC, m_hFont);
		TEXTMETRICW Metric = {};
		SIZE Extent = { 0, 0 };
		::GetTextMetricsW(hDC, &Metric);
		::GetTextExtentPoint32W(hDC, szBaseUnitText, 52, &Extent);
		::SelectObject(hDC, hOldFont);
		::ReleaseDC(hWnd, hDC);
		bx = (Extent.cx / 26 + 1) / 2;
		by = Metric.tmHeight;
	}
	auto ToPixelX = [bx](short v) { return static_cast<int>(v * bx * 0.25 + 0.5); };
	auto ToPixelY = [by](short v) { return static_cast<int>(v * by * 0.125 + 0.5); };

	// The dialog: the converted client size at the current client origin, widened to a window
	// rectangle with the template's styles and menu (not the live window's).
	POINT ptOrigin = { 0, 0 };
	POINT ptEnd = { ToPixelX(Head.cx), ToPixelY(Head.cy) };
	::ClientToScreen(hWnd, &ptOrigin);
	::ClientToScreen(hWnd, &ptEnd);
	RECT rcWindow = { ptOrigin.x, ptOrigin.y, ptEnd.x, ptEnd.y };
	::AdjustWindowRectEx(&rcWindow, Head.dwStyle, Head.bMenu ? TRUE : FALSE, Head.dwExStyle);
	// A child dialog is placed in its parent's client coordinates.
	HWND hWndParent = ::GetAncestor(hWnd, GA_PARENT);
	if ((::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) && hWndParent != NULL)
		::MapWindowPoints(HWND_DESKTOP, hWndParent, reinterpret_cast<POINT*>(&rcWindow), 2);
	::MoveWindow(hWnd, rcWindow.left, rcWindow.top, rcWindow.right - rcWindow.left,
		rcWindow.bottom - rcWindow.top, TRUE);

	// The controls, in template order, while each is found.
	const HFONT hFont = m_hFont;
	WalkControls(hWnd, Reader, Head, [&](HWND hWndControl, const TemplateItem& Item) {
		::MoveWindow(hWndControl, ToPixelX(Item.x), ToPixelY(Item.y), ToPixelX(Item.cx),
			ToPixelY(Item.cy), TRUE);
		::SendMessage(hWndControl, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
	});
	return true;
}

VOID CSkintDPI::Detach()
{
	if (m_hWndDialog == NULL) return;

	// Once the dialog is gone only the font is left to delete.
	if (::IsWindow(m_hWndDialog))
	{
		const HFONT hOldFont = m_hOldFont;
		::SendMessage(m_hWndDialog, WM_SETFONT, reinterpret_cast<WPARAM>(hOldFont), TRUE);
		DWORD dwSize = 0;
		const BYTE* pTemplate = LockTemplate(dwSize);
		TemplateReader Reader(pTemplate, dwSize);
		TemplateHead Head;
		if (pTemplate != NULL && ReadHead(Reader, Head))
		{
			WalkControls(m_hWndDialog, Reader, Head, [hOldFont](HWND hWndControl,
				const TemplateItem&) {
				::SendMessage(hWndControl, WM_SETFONT, reinterpret_cast<WPARAM>(hOldFont), TRUE);
			});
		}
	}

	if (m_hFont != NULL) ::DeleteObject(m_hFont);
	m_hWndDialog = NULL;
	m_hFont = NULL;
	m_hOldFont = NULL;
}
