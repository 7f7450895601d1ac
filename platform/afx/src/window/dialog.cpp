// CDialog: modeless and modal dialogs from templates.
#include "wndinternal.h"
#include "afxpriv.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
	ON_COMMAND(IDOK, &CDialog::OnOK)
	ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
	ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
	ON_MESSAGE(WM_SETFONT, &CDialog::HandleSetFont)
END_MESSAGE_MAP()

void CDialog::CommonConstruct()
{
	m_lpszTemplateName = NULL;
	m_hDialogTemplate = NULL;
	m_lpDialogTemplate = NULL;
	m_lpDialogInit = NULL;
	m_pParentWnd = NULL;
	m_hWndTop = NULL;
	m_nIDHelp = 0;
	m_bAutoCenter = TRUE;
}

CDialog::CDialog()
{
	CommonConstruct();
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
	CommonConstruct();
	m_lpszTemplateName = lpszTemplateName;
	m_pParentWnd = pParentWnd;
	if (IS_INTRESOURCE(lpszTemplateName))
		m_nIDHelp = LOWORD(reinterpret_cast<UINT_PTR>(lpszTemplateName));
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
{
	CommonConstruct();
	m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
	m_pParentWnd = pParentWnd;
	m_nIDHelp = nIDTemplate;
}

// Destroyed here, while the object is still a CDialog, so the dialog's own map sees the end.
CDialog::~CDialog()
{
	if (m_hWnd != NULL)
		DestroyWindow();
}

namespace {

// The template of a resource in the module that has it; NULL when there is none or it is too
// short to be a dialog template.
LPCDLGTEMPLATE FindDialogTemplate(LPCTSTR lpszTemplateName, HINSTANCE* phInst)
{
	HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
	*phInst = hInst;
	HRSRC hResource = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
	if (hResource == NULL || ::SizeofResource(hInst, hResource) < sizeof(DLGTEMPLATE))
		return NULL;
	HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
	return hTemplate != NULL ? static_cast<LPCDLGTEMPLATE>(::LockResource(hTemplate)) : NULL;
}

#pragma pack(push, 1)
struct DialogTemplateExHead
{
	WORD dlgVer;
	WORD signature;   // 0xFFFF: extended template
	DWORD helpID;
	DWORD exStyle;
	DWORD style;
	WORD cDlgItems;
	short x;
	short y;
	short cx;
	short cy;
};
#pragma pack(pop)
static_assert(sizeof(DialogTemplateExHead) == 26, "extended dialog template head");
static_assert(sizeof(DLGTEMPLATE) == 18, "dialog template head");

// A dialog is centred by the layer when its template asks for no placement of its own.
BOOL TemplateLeavesPlacement(LPCDLGTEMPLATE lpTemplate)
{
	DWORD dwStyle;
	short x, y;
	const DialogTemplateExHead* pEx = reinterpret_cast<const DialogTemplateExHead*>(lpTemplate);
	if (pEx->signature == 0xFFFF)
	{
		dwStyle = pEx->style;
		x = pEx->x;
		y = pEx->y;
	}
	else
	{
		dwStyle = lpTemplate->style;
		x = lpTemplate->x;
		y = lpTemplate->y;
	}
	return !(dwStyle & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) && x == 0 && y == 0;
}

} // namespace

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
	m_lpszTemplateName = lpszTemplateName;
	if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
		m_nIDHelp = LOWORD(reinterpret_cast<UINT_PTR>(lpszTemplateName));
	HINSTANCE hInst = NULL;
	LPCDLGTEMPLATE lpTemplate = FindDialogTemplate(lpszTemplateName, &hInst);
	if (lpTemplate == NULL)
	{
		PostNcDestroy();
		return FALSE;
	}
	if (pParentWnd == NULL)
		pParentWnd = AfxGetMainWnd();
	return CreateDlgIndirect(lpTemplate, pParentWnd, hInst);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
	return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd,
	void* lpDialogInit)
{
	if (lpDialogTemplate == NULL)
		return FALSE;
	if (pParentWnd == NULL)
		pParentWnd = AfxGetMainWnd();
	m_lpDialogInit = lpDialogInit;
	return CreateDlgIndirect(lpDialogTemplate, pParentWnd, NULL);
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
	LPCDLGTEMPLATE lpTemplate = hDialogTemplate != NULL
		? static_cast<LPCDLGTEMPLATE>(::GlobalLock(hDialogTemplate)) : NULL;
	if (lpTemplate == NULL)
		return FALSE;
	BOOL bResult;
	try
	{
		bResult = CreateIndirect(lpTemplate, pParentWnd, NULL);
	}
	catch (...)
	{
		::GlobalUnlock(hDialogTemplate);
		throw;
	}
	::GlobalUnlock(hDialogTemplate);
	return bResult;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd,
	void* lpDialogInit)
{
	m_lpDialogTemplate = lpDialogTemplate;
	m_pParentWnd = pParentWnd;
	m_lpDialogInit = lpDialogInit;
	return lpDialogTemplate != NULL;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
	m_hDialogTemplate = hDialogTemplate;
	m_pParentWnd = pParentWnd;
	return hDialogTemplate != NULL;
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd,
	HINSTANCE hInst)
{
	if (hInst == NULL)
		hInst = AfxGetInstanceHandle();
	m_bAutoCenter = TemplateLeavesPlacement(lpDialogTemplate);
	m_nModalResult = -1;
	m_nFlags |= WF_CONTINUEMODAL;

	// A template without a font of its own gets the system's GUI font, at its own size; on a
	// double-byte system so do the old Western dialog faces (at the GUI font's size when they
	// ask for the usual 8 points). The dialog is made from that rewritten copy.
	CString strFace;
	WORD nFontSize = 0;
	BOOL bSetSysFont = !CDialogTemplate::GetFont(lpDialogTemplate, strFace, nFontSize);
	if (!bSetSysFont && ::GetSystemMetrics(SM_DBCSENABLED))
	{
		bSetSysFont = strFace == L"MS Shell Dlg" || strFace == L"MS Sans Serif" ||
			strFace == L"Helv";
		if (bSetSysFont && nFontSize == 8)
			nFontSize = 0;
	}
	HGLOBAL hSysFontTemplate = NULL;
	if (bSetSysFont)
	{
		CDialogTemplate dlgTemp(lpDialogTemplate);
		if (dlgTemp.SetSystemFont(nFontSize))
			hSysFontTemplate = dlgTemp.Detach();
	}
	if (hSysFontTemplate != NULL)
		lpDialogTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(hSysFontTemplate));

	AfxHookWindowCreate(this);
	HWND hWnd = ::CreateDialogIndirectParam(hInst, lpDialogTemplate, _AfxHwndOf(pParentWnd),
		AfxDlgProc, 0);
	if (hSysFontTemplate != NULL)
	{
		::GlobalUnlock(hSysFontTemplate);
		::GlobalFree(hSysFontTemplate);
	}
	if (!AfxUnhookWindowCreate())
	{
		// Never bound: a self-deleting object goes now, so nothing of it may be touched.
		PostNcDestroy();
		AfxRethrowPendingException();
		return FALSE;
	}

	// An exception of the initialisation goes on to the creator; the window stays for it to
	// destroy.
	AfxRethrowPendingException();

	// Ended inside OnInitDialog: the window goes at once.
	if (hWnd != NULL && !(m_nFlags & WF_CONTINUEMODAL))
	{
		::DestroyWindow(hWnd);
		return FALSE;
	}
	return hWnd != NULL;
}

HWND CDialog::PreModal()
{
	return CWnd::GetSafeOwner_(_AfxHwndOf(m_pParentWnd), &m_hWndTop);
}

void CDialog::PostModal()
{
	if (m_hWndTop != NULL && ::IsWindow(m_hWndTop))
		::EnableWindow(m_hWndTop, TRUE);
	m_hWndTop = NULL;
}

INT_PTR CDialog::DoModal()
{
	LPCDLGTEMPLATE lpDialogTemplate = m_lpDialogTemplate;
	HINSTANCE hInst = AfxGetResourceHandle();
	if (m_lpszTemplateName != NULL)
		lpDialogTemplate = FindDialogTemplate(m_lpszTemplateName, &hInst);
	else if (m_hDialogTemplate != NULL)
		lpDialogTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(m_hDialogTemplate));
	if (lpDialogTemplate == NULL)
		return -1;

	HWND hWndParent = PreModal();
	BOOL bEnableParent = FALSE;
	CWnd* pMainWnd = NULL;
	BOOL bEnableMainWnd = FALSE;
	if (hWndParent != NULL && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent))
	{
		::EnableWindow(hWndParent, FALSE);
		bEnableParent = TRUE;
		// A main frame outside the owner's tree is disabled too.
		pMainWnd = AfxGetMainWnd();
		if (pMainWnd != NULL && pMainWnd->IsFrameWnd() && pMainWnd->IsWindowEnabled())
		{
			pMainWnd->EnableWindow(FALSE);
			bEnableMainWnd = TRUE;
		}
	}

	auto cleanUp = [&]()
	{
		if (bEnableMainWnd)
			pMainWnd->EnableWindow(TRUE);
		if (bEnableParent)
			::EnableWindow(hWndParent, TRUE);
		if (hWndParent != NULL && m_hWnd != NULL && ::GetActiveWindow() == m_hWnd)
			::SetActiveWindow(hWndParent);
		DestroyWindow();
		PostModal();
		if (m_lpszTemplateName == NULL && m_hDialogTemplate != NULL)
			::GlobalUnlock(m_hDialogTemplate);
	};

	try
	{
		if (CreateDlgIndirect(lpDialogTemplate, CWnd::FromHandle(hWndParent), hInst))
		{
			if (m_nFlags & WF_CONTINUEMODAL)
			{
				DWORD dwFlags = MLF_SHOWONIDLE;
				if (GetStyle() & DS_NOIDLEMSG)
					dwFlags |= MLF_NOIDLEMSG;
				RunModalLoop(dwFlags);
			}
			// Hidden before the owner is enabled, so the owner is what gets activated.
			if (m_hWnd != NULL)
				::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE |
					SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
		}
	}
	catch (CException* e)
	{
		e->Delete();
		m_nModalResult = -1;
	}
	catch (...)
	{
		// Anything else goes on to the caller, with the owner given back first.
		cleanUp();
		throw;
	}
	cleanUp();
	return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
	if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
		EndModalLoop(nResult);
	::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
	// The dialog procedure (AfxDlgProc) calls OnInitDialog.
	return Default();
}

BOOL CDialog::OnInitDialog()
{
	if (!UpdateData(FALSE))
	{
		EndDialog(-1);
		return FALSE;
	}
	return TRUE;
}

void CDialog::OnOK()
{
	if (!UpdateData(TRUE))
		return;   // the user was told; the focus is on the control at fault
	EndDialog(IDOK);
}

void CDialog::OnCancel()
{
	EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
	if (CWnd::PreTranslateMessage(pMsg))
		return TRUE;

	// Esc in a multi-line edit would be eaten by the edit: it still cancels the dialog when
	// the dialog has no Cancel button or an enabled one.
	if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_CANCEL) &&
		(::GetWindowLong(pMsg->hwnd, GWL_STYLE) & ES_MULTILINE))
	{
		TCHAR szClass[8];
		if (::GetClassName(pMsg->hwnd, szClass, _countof(szClass)) && lstrcmpi(szClass, L"Edit") == 0)
		{
			HWND hItem = ::GetDlgItem(m_hWnd, IDCANCEL);
			if (hItem == NULL || ::IsWindowEnabled(hItem))
			{
				SendMessage(WM_COMMAND, IDCANCEL, 0);
				return TRUE;
			}
		}
	}
	return PreTranslateInput(pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
	if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
		return TRUE;

	// Menu commands (not control notifications, not system commands) go on to the owner and
	// then to the thread.
	if ((nCode != CN_COMMAND && (UINT)nCode != CN_UPDATE_COMMAND_UI) || nID < 0x8000 ||
		nID >= 0xF000)
		return FALSE;

	CWnd* pOwner = GetParent();
	if (pOwner != NULL && pOwner != this && pOwner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
		return TRUE;
	CWinThread* pThread = AfxGetThread();
	if (pThread != NULL && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
		return TRUE;
	return FALSE;
}

BOOL CDialog::CheckAutoCenter()
{
	return m_bAutoCenter;
}

void CDialog::OnSetFont(CFont*)
{
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
	::MapDialogRect(m_hWnd, lpRect);
}

void CDialog::NextDlgCtrl() const
{
	::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
	::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
	::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(_AfxHwndOf(pWndCtrl)), 1);
}

void CDialog::SetDefID(UINT nID)
{
	::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const
{
	return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0);
}

void CDialog::SetHelpID(UINT nIDR)
{
	m_nIDHelp = nIDR;
}
