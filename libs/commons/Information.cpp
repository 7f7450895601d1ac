// The suite's message box: layout from the measured text, buttons by the type word, the
// count-down in the caption and the routing of Enter, Esc and closing to button ids.
#include "Information.h"
#include "CommonsModule.h"
#include <SkinResourceManager.h>
#include <string>

namespace {

const UINT IDT_COUNTDOWN = 100;
const INT BUTTON_WIDTH = 70;
const INT BUTTON_HEIGHT = 22;
const INT BUTTON_STEP = 90;
const COLORREF TEXT_COLOUR = RGB(10, 10, 10);
// The text is shown as it is: an ampersand is a character, no mnemonic prefix.
const UINT TEXT_FORMAT = DT_EXPANDTABS | DT_NOCLIP | DT_WORD_ELLIPSIS | DT_NOPREFIX;
// The caption with the count-down is cut to this many characters.
const size_t COUNTDOWN_CAPTION_CHARS = 31;

struct BoxButton
{
	LPCTSTR pszText;
	UINT uID;
};

// The button sets by bits 0-3 of the type word; sets 0 and 6-15 are OK alone.
const BoxButton BUTTON_SETS[6][3] = {
	{ { L"确定(&O)", IDOK } },
	{ { L"确定(&O)", IDOK }, { L"取消(&C)", IDCANCEL } },
	{ { L"中止(&A)", IDABORT }, { L"重试(&R)", IDRETRY }, { L"忽略(&I)", IDIGNORE } },
	{ { L"是(&Y)", IDYES }, { L"否(&N)", IDNO }, { L"取消(&C)", IDCANCEL } },
	{ { L"是(&Y)", IDYES }, { L"否(&N)", IDNO } },
	{ { L"重试(&R)", IDRETRY }, { L"取消(&C)", IDCANCEL } },
};
const UINT BUTTON_SET_COUNT[6] = { 1, 2, 3, 3, 2, 2 };

UINT ButtonSet(UINT uType)
{
	const UINT uSet = uType & 0x0F;
	return uSet <= 5 ? uSet : 0;
}

LPCTSTR IconName(UINT uType)
{
	switch (uType & 0xF0)
	{
	case MB_ICONERROR: return IDI_ERROR;
	case MB_ICONQUESTION: return IDI_QUESTION;
	case MB_ICONWARNING: return IDI_WARNING;
	default: return IDI_INFORMATION;
	}
}

HFONT SkinFont()
{
	CSkinResourceManager* pManager = CSkinResourceManager::GetInstance();
	if (pManager == NULL) return NULL;
	return static_cast<HFONT>(pManager->GetDefaultFont().GetSafeHandle());
}

} // namespace

BEGIN_MESSAGE_MAP(CInformation, CSkinDialog)
	ON_WM_PAINT()
	ON_WM_TIMER()
END_MESSAGE_MAP()

CInformation::CInformation(CWnd* pParentWnd)
	: CSkinDialog(IDD_COMMONS_INFORMATION, pParentWnd), m_uType(0), m_nElapse(0), m_nBtCount(0),
	  m_rcString(0, 0, 0, 0), m_bInitialised(false)
{
}

CInformation::~CInformation()
{
}

int CInformation::ShowMessageBox(LPCTSTR pszString, UINT uType, UINT nElapse)
{
	return ShowMessageBox(L"系统提示", pszString, uType, nElapse);
}

int CInformation::ShowMessageBox(LPCTSTR pszCaption, LPCTSTR pszString, UINT uType, UINT nElapse)
{
	m_strCaption = pszCaption != NULL ? pszCaption : L"";
	m_strString = pszString != NULL ? pszString : L"";
	m_uType = uType;
	m_nElapse = nElapse;

	// The template is this library's, whatever module calls; the initialisation hands the
	// resource handle back to the program.
	m_bInitialised = false;
	AfxSetResourceHandle(CommonsModule());
	const INT_PTR nResult = DoModal();
	if (!m_bInitialised) AfxSetResourceHandle(::GetModuleHandleW(NULL));
	return static_cast<int>(nResult);
}

VOID CInformation::CreateBoxButton()
{
	const UINT uSet = ButtonSet(m_uType);
	m_nBtCount = BUTTON_SET_COUNT[uSet];
	for (UINT i = 0; i < m_nBtCount; ++i)
	{
		m_btButton[i].Create(BUTTON_SETS[uSet][i].pszText, WS_CHILD,
			CRect(0, 0, BUTTON_WIDTH, BUTTON_HEIGHT), this, BUTTON_SETS[uSet][i].uID);
	}
}

UINT CInformation::GetDefaultIndex() const
{
	const UINT uIndex = (m_uType >> 8) & 0x0F;
	return uIndex < m_nBtCount ? uIndex : 0;
}

BOOL CInformation::OnInitDialog()
{
	CSkinDialog::OnInitDialog();
	SetWindowText(m_strCaption);
	AfxSetResourceHandle(::GetModuleHandleW(NULL));
	m_bInitialised = true;

	CreateBoxButton();
	const INT n = static_cast<INT>(m_nBtCount);
	const tagEncircleInfo& Insets = CSkinDialog::m_SkinAttribute.m_EncircleInfoClient;
	const INT T = Insets.nTBorder, B = Insets.nBBorder, L = Insets.nLBorder, R = Insets.nRBorder;

	// The text measured with the font it is drawn in; lines break only at its line breaks.
	CRect rcMeasure(0, 0, 600, 600);
	{
		CClientDC ClientDC(this);
		HFONT hFont = SkinFont();
		HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(ClientDC.GetSafeHdc(), hFont) : NULL;
		ClientDC.DrawText(m_strString, &rcMeasure, DT_CALCRECT | TEXT_FORMAT);
		if (hOldFont != NULL) ::SelectObject(ClientDC.GetSafeHdc(), hOldFont);
	}
	const INT w = rcMeasure.Width(), h = rcMeasure.Height();

	INT W = 230;
	if (BUTTON_STEP * n + 44 > W) W = BUTTON_STEP * n + 44;
	if (w + 112 > W) W = w + 112;

	m_rcString.top = T + 25;
	if (W > w + 112)
	{
		m_rcString.left = 72 + (W - w - 112) / 2;
		m_rcString.right = m_rcString.left + w;
		m_rcString.bottom = 2 * T + 25 + h;
	}
	else
	{
		m_rcString.left = 72;
		m_rcString.right = 72 + w;
		m_rcString.bottom = T + 25 + h;
	}

	const INT nWindowWidth = W + L + R, nWindowHeight = h + 84 + T + B;
	SetWindowPos(NULL, 0, 0, nWindowWidth, nWindowHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOCOPYBITS);

	const INT nButtonY = nWindowHeight - 34;
	for (INT i = 0; i < n; ++i)
	{
		const INT x = (W - BUTTON_STEP * n - 20) / 2 + 20 + BUTTON_STEP * i;
		m_btButton[i].SetWindowPos(NULL, x, nButtonY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
		m_btButton[i].ShowWindow(SW_SHOW);
	}

	// The default button: focus and the default style. The style bit alone does not reach an
	// owner-drawn button, so the dialog is told its default id too, which Enter then sends.
	CSkinButton& Default = m_btButton[GetDefaultIndex()];
	Default.SetFocus();
	Default.ModifyStyle(0, BS_DEFPUSHBUTTON);
	SendMessage(DM_SETDEFID, Default.GetDlgCtrlID(), 0);
	Default.Invalidate();

	SetActiveWindow();
	SetForegroundWindow();
	CenterWindow(GetParent());

	if (m_nElapse != 0) SetTimer(IDT_COUNTDOWN, 1000, NULL);
	return FALSE;
}

BOOL CInformation::OnCommand(WPARAM wParam, LPARAM lParam)
{
	const UINT uID = LOWORD(wParam);
	const UINT uCode = HIWORD(wParam);
	// A control's notification other than a click (BN_SETFOCUS, BN_KILLFOCUS, ...) is no
	// command: it would otherwise end the box as if its button had been pressed.
	if (lParam != 0 && uCode != BN_CLICKED) return TRUE;

	for (UINT i = 0; i < m_nBtCount; ++i)
	{
		if (static_cast<UINT>(m_btButton[i].GetDlgCtrlID()) == uID)
		{
			EndDialog(static_cast<int>(uID));
			return TRUE;
		}
	}
	if (uID == IDOK)
	{
		EndDialog(m_btButton[GetDefaultIndex()].GetDlgCtrlID());
		return TRUE;
	}
	if (uID == IDCANCEL)
	{
		EndDialog(m_nBtCount > 0 ? m_btButton[m_nBtCount - 1].GetDlgCtrlID() : IDCANCEL);
		return TRUE;
	}
	EndDialog(static_cast<int>(uID));
	return TRUE;
}

void CInformation::OnPaint()
{
	CPaintDC dc(this);
	HDC hDC = dc.GetSafeHdc();

	HICON hIcon = ::LoadIconW(NULL, IconName(m_uType));
	if (hIcon != NULL)
		::DrawIconEx(hDC, 20, (m_rcString.top + m_rcString.bottom) / 2 - 16, hIcon, 32, 32, 0, NULL, DI_NORMAL);

	dc.SetTextColor(TEXT_COLOUR);
	dc.SetBkMode(TRANSPARENT);
	HFONT hFont = SkinFont();
	HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
	CRect rcText(m_rcString);
	dc.DrawText(m_strString, &rcText, TEXT_FORMAT);
	if (hOldFont != NULL) ::SelectObject(hDC, hOldFont);
}

void CInformation::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent != IDT_COUNTDOWN)
	{
		CSkinDialog::OnTimer(nIDEvent);
		return;
	}
	if (m_nElapse == 0)
	{
		PostMessage(WM_CLOSE, 0, 0);
		return;
	}
	// Built by concatenation: the stored caption is text, never a format.
	std::wstring strTitle(m_strCaption.GetString());
	strTitle += L" （";
	strTitle += std::to_wstring(static_cast<unsigned long>(m_nElapse));
	strTitle += L" 秒）";
	if (strTitle.size() > COUNTDOWN_CAPTION_CHARS) strTitle.resize(COUNTDOWN_CAPTION_CHARS);
	SetWindowText(strTitle.c_str());
	--m_nElapse;
}

extern "C" int ShowInformation(LPCTSTR pszString, UINT uType, UINT nElapse)
{
	CInformation Information(NULL);
	return Information.ShowMessageBox(pszString, uType, nElapse);
}

extern "C" int ShowInformationEx(LPCTSTR pszCaption, LPCTSTR pszString, UINT uType, UINT nElapse)
{
	CInformation Information(NULL);
	return Information.ShowMessageBox(pszCaption, pszString, uType, nElapse);
}
