// The shared request pattern and look of the account service centre's pages.
#include "DlgServiceItem.h"
#include "PlatformEvent.h"
#include <Information.h>
#include <QXRegKey.h>
#include <SocketShutReasons.h>
#include <SkinDialog.h>
#include <SkinResourceManager.h>
#include <wincrypt.h>

namespace {

// Picks the font for the page title: the resource manager's default font when the manager exists
// and that font has a GDI handle, otherwise the default font of the skin attributes.
CFont* ServiceFont()
{
	CSkinResourceManager* pManager = CSkinResourceManager::GetInstance();
	if (pManager != NULL && pManager->GetDefaultFont().GetSafeHandle() != NULL)
		return &pManager->GetDefaultFont();
	return &CSkinDialog::m_SkinAttribute.m_DefaultFont;
}

} // namespace

CDlgServiceItem::PFN_SERVICE_MESSAGE CDlgServiceItem::s_pfnShowMessage = &CDlgServiceItem::DefaultShowMessage;

BEGIN_MESSAGE_MAP(CDlgServiceItem, CDialog)
	ON_WM_ERASEBKGND()
	ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlgServiceItem::CDlgServiceItem(UINT uTemplateID, LPCWSTR pszTitle)
	: CDialog(uTemplateID), m_bRequestPending(false), m_uTemplateID(uTemplateID), m_pszTitle(pszTitle)
{
	// The page joins its own mission manager here and leaves it in the destructor, so the two
	// calls must stay paired.
	m_MissionManager.InsertMissionItem(this);
}

CDlgServiceItem::~CDlgServiceItem()
{
	// The connection goes with the page: a request still under way is dropped unheard.
	m_MissionManager.DeleteMissionItem(this);
}

bool CDlgServiceItem::CreateServiceItem(CWnd* pParentWnd, const CRect& rcItem)
{
	// Create runs OnInitDialog before it returns, so a page places its controls while the dialog
	// still has its template size; the rectangle is applied afterwards.
	if (!Create(m_uTemplateID, pParentWnd)) return false;
	SetWindowPos(NULL, rcItem.left, rcItem.top, rcItem.Width(), rcItem.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
	ShowWindow(SW_SHOW);
	return true;
}

int CDlgServiceItem::DefaultShowMessage(CWnd* pOwner, LPCWSTR pszText, UINT uType, UINT nElapse)
{
	CInformation Information(pOwner);
	return Information.ShowMessageBox(pszText, uType, nElapse);
}

CString CDlgServiceItem::OperateText(const VOID* pData, WORD wDataSize)
{
	if (pData == NULL || wDataSize <= INSURE_OPERATE_RESULT_HEAD) return CString();
	const WCHAR* pszText = reinterpret_cast<const WCHAR*>(static_cast<const BYTE*>(pData) + INSURE_OPERATE_RESULT_HEAD);
	// Whole characters are counted and an odd last byte is dropped: a packet of 11 bytes with the
	// head of 4 leaves 7 bytes, so 3 characters.
	size_t nChars = (wDataSize - INSURE_OPERATE_RESULT_HEAD) / sizeof(WCHAR);
	if (nChars > 127) nChars = 127;
	// The packet need not hold a terminator, so the scan is bounded by nChars and the string is
	// built from an explicit length.
	size_t n = 0;
	while (n < nChars && pszText[n] != 0) ++n;
	return CString(pszText, static_cast<int>(n));
}

BOOL CDlgServiceItem::OnInitDialog()
{
	CDialog::OnInitDialog();
	// The title pointer is kept as passed, not copied, so the text must outlive the page, as a
	// literal does; OnEraseBkgnd reads it again at each paint.
	SetWindowText(m_pszTitle);
	CSkinDialog::SetWndFont(this, NULL);
	return TRUE;
}

bool CDlgServiceItem::StartServiceRequest()
{
	// The flag is set before the connection is asked for because OnEventMissionLink sends the
	// request only while it is set.
	m_bRequestPending = true;
	EnableServiceControls(FALSE);
	if (m_MissionManager.AvtiveMissionItem(this, false)) return true;
	m_bRequestPending = false;
	EnableServiceControls(TRUE);
	return false;
}

VOID CDlgServiceItem::ConcludeServiceRequest()
{
	m_bRequestPending = false;
	m_MissionManager.ConcludeMissionItem(this, false);
}

int CDlgServiceItem::ShowServiceMessage(LPCWSTR pszText, UINT uType, UINT nElapse)
{
	if (pszText == NULL || pszText[0] == 0 || s_pfnShowMessage == NULL) return 0;
	return s_pfnShowMessage(this, pszText, uType, nElapse);
}

VOID CDlgServiceItem::SendUserInfoEvent()
{
	CPlatformEvent* pPlatformEvent = CPlatformEvent::GetInstance();
	if (pPlatformEvent != NULL) pPlatformEvent->SendPlatformEvent(EVENT_USER_INFO_UPDATE, 0);
}

VOID CDlgServiceItem::EnableItem(UINT nID, BOOL bEnable)
{
	CWnd* pItem = Item(nID);
	if (pItem != NULL) pItem->EnableWindow(bEnable);
}

VOID CDlgServiceItem::PlaceItem(UINT nID, INT x, INT y, INT cx, INT cy)
{
	CWnd* pItem = Item(nID);
	if (pItem != NULL) pItem->SetWindowPos(NULL, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CDlgServiceItem::OnEventMissionLink(INT nErrorCode)
{
	if (nErrorCode == 0)
	{
		if (m_bRequestPending) SendServiceRequest();
		return true;
	}
	// While another server can be tried, the request stays pending and the controls stay disabled,
	// so the next successful link calls SendServiceRequest again.
	if (m_MissionManager.AvtiveMissionItem(this, true)) return true;
	// The flag is remembered before it is cleared, because the box below appears only for a
	// request that was under way. The state is reset and OnRequestDropped called first, since the
	// default box runs modally and messages can reach the page meanwhile.
	const bool bWasPending = m_bRequestPending;
	m_bRequestPending = false;
	EnableServiceControls(TRUE);
	OnRequestDropped();
	if (bWasPending) ShowServiceMessage(GetTimeOutText(), MB_ICONERROR, 30);
	return true;
}

bool CDlgServiceItem::OnEventMissionShut(BYTE cbShutReason)
{
	const bool bWasPending = m_bRequestPending;
	// A normal close tries no further server and shows no box, but it still resets the page like a
	// broken connection without a successor.
	if (cbShutReason != SHUT_REASON_NORMAL)
	{
		if (m_MissionManager.AvtiveMissionItem(this, true)) return true;
	}
	m_bRequestPending = false;
	EnableServiceControls(TRUE);
	OnRequestDropped();
	if (cbShutReason != SHUT_REASON_NORMAL && bWasPending) ShowServiceMessage(GetShutText(), MB_ICONERROR, 30);
	return true;
}

bool CDlgServiceItem::OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize)
{
	// Packets of other main commands are reported as handled and ignored.
	if (Command.wMainCmdID != GP_MAIN_USER_SERVICE) return true;
	if (Command.wSubCmdID == GP_SUB_OPERATE_SUCCESS || Command.wSubCmdID == GP_SUB_OPERATE_FAILURE)
	{
		// Shorter than its code: not a result; the page stays pending until the connection ends.
		if (wDataSize < INSURE_OPERATE_RESULT_HEAD) return true;
		const CString strDescribe = OperateText(pData, wDataSize);
		OnOperateResult(Command.wSubCmdID == GP_SUB_OPERATE_SUCCESS, strDescribe);
		return true;
	}
	OnServiceData(Command.wSubCmdID, static_cast<const BYTE*>(pData), wDataSize);
	return true;
}

BOOL CDlgServiceItem::OnEraseBkgnd(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	const COLORREF crBack = CSkinDialog::m_SkinAttribute.m_crBackGround;
	// The saved state puts the old pen and font back at RestoreDC, before the local Pen is
	// destroyed; a pen still selected in a DC cannot be deleted properly.
	const int nSaved = pDC->SaveDC();
	pDC->FillSolidRect(&rcClient, crBack);
	CPen Pen(PS_SOLID, 1, SERVICE_FRAME_COLOR);
	pDC->SelectObject(&Pen);
	pDC->SelectStockObject(NULL_BRUSH);
	// The frame's top edge lies at y 6, while the title starts at y 0 and is drawn opaque in the
	// background colour, so it interrupts the edge like a group box caption.
	pDC->Rectangle(0, 6, rcClient.Width(), rcClient.Height());
	pDC->SelectObject(ServiceFont());
	pDC->SetBkMode(OPAQUE);
	pDC->SetBkColor(crBack);
	pDC->SetTextColor(CSkinDialog::m_SkinAttribute.m_crControlText);
	pDC->TextOut(12, 0, CString(m_pszTitle));
	pDC->SetBkMode(TRANSPARENT);
	DrawServiceView(pDC, rcClient.Width(), rcClient.Height());
	pDC->RestoreDC(nSaved);
	// TRUE tells Windows that the background is done, so it does not erase over the frame and
	// title.
	return TRUE;
}

HBRUSH CDlgServiceItem::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	switch (nCtlColor)
	{
	case CTLCOLOR_BTN:
	case CTLCOLOR_DLG:
	case CTLCOLOR_STATIC:
		pDC->SetBkMode(TRANSPARENT);
		pDC->SetTextColor(CSkinDialog::m_SkinAttribute.m_crControlText);
		// The brush belongs to the skin attributes and must not be deleted by the page. Edits and
		// lists fall through to the default colours.
		return static_cast<HBRUSH>(CSkinDialog::m_SkinAttribute.m_brBackGround.GetSafeHandle());
	}
	return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

VOID WriteServiceProtectedValue(CQXRegKey& RegKey, LPCWSTR pszName, LPCWSTR pszText)
{
	if (pszText == NULL || pszText[0] == 0)
	{
		RegKey.WriteBinary(pszName, "", 0);
		return;
	}
	// The terminator is protected too, so the block decrypts to a complete string: "abc" gives (3
	// + 1) * 2 = 8 bytes.
	DATA_BLOB Input = { DWORD((wcslen(pszText) + 1) * sizeof(WCHAR)), (BYTE*)pszText };
	DATA_BLOB Output = { 0, NULL };
	// With UI forbidden the call fails instead of prompting, and that failure takes the branch
	// that removes the value.
	if (!CryptProtectData(&Input, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &Output))
	{
		RegKey.DeleteValue(pszName);
		return;
	}
	if (!RegKey.WriteBinary(pszName, Output.pbData, Output.cbData)) RegKey.DeleteValue(pszName);
	// CryptProtectData allocates the output block, and the caller has to release it with LocalFree
	// whether or not the registry write succeeded.
	LocalFree(Output.pbData);
}
