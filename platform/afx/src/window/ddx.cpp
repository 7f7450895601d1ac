// Dialog data exchange: UpdateData, CDataExchange and the DDX_/DDV_ functions.
#include "wndinternal.h"
#include <errno.h>
#include <wchar.h>

namespace {

const TCHAR s_szParseInt[] = L"请输入一个整数。";
const TCHAR s_szParseUInt[] = L"请输入一个非负整数。";
const TCHAR s_szIntRange[] = L"请输入一个介于 %ld 和 %ld 之间的整数。";
const TCHAR s_szStringSize[] = L"请输入不超过 %d 个字符。";

CString WindowTextOf(HWND hWnd)
{
	CString strText;
	int nLen = ::GetWindowTextLength(hWnd);
	if (nLen > 0)
	{
		LPTSTR pBuf = strText.GetBufferSetLength(nLen);
		int nGot = ::GetWindowText(hWnd, pBuf, nLen + 1);
		strText.ReleaseBuffer(nGot > 0 ? nGot : 0);
	}
	return strText;
}

// A whole number with optional blanks around it; FALSE for anything else, and for a value
// out of the type's range.
bool ParseSigned(LPCTSTR lpszText, long long nMin, long long nMax, long long* pValue)
{
	while (*lpszText == L' ' || *lpszText == L'\t')
		lpszText++;
	if (*lpszText == 0)
		return false;
	errno = 0;
	wchar_t* pEnd = NULL;
	long long nValue = wcstoll(lpszText, &pEnd, 10);
	if (pEnd == lpszText || errno == ERANGE || nValue < nMin || nValue > nMax)
		return false;
	while (*pEnd == L' ' || *pEnd == L'\t')
		pEnd++;
	if (*pEnd != 0)
		return false;
	*pValue = nValue;
	return true;
}

bool ParseUnsigned(LPCTSTR lpszText, unsigned long long nMax, unsigned long long* pValue)
{
	while (*lpszText == L' ' || *lpszText == L'\t')
		lpszText++;
	if (*lpszText == 0 || *lpszText == L'-')
		return false;
	errno = 0;
	wchar_t* pEnd = NULL;
	unsigned long long nValue = wcstoull(lpszText, &pEnd, 10);
	if (pEnd == lpszText || errno == ERANGE || nValue > nMax)
		return false;
	while (*pEnd == L' ' || *pEnd == L'\t')
		pEnd++;
	if (*pEnd != 0)
		return false;
	*pValue = nValue;
	return true;
}

void FailWithMessage(CDataExchange* pDX, LPCTSTR lpszPrompt)
{
	AfxMessageBox(lpszPrompt, MB_ICONEXCLAMATION);
	pDX->Fail();
}

template <typename T>
void ExchangeSigned(CDataExchange* pDX, int nIDC, T& value, long long nMin, long long nMax)
{
	HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
	if (pDX->m_bSaveAndValidate)
	{
		long long nValue = 0;
		if (!ParseSigned(WindowTextOf(hWndCtrl), nMin, nMax, &nValue))
			FailWithMessage(pDX, s_szParseInt);
		value = (T)nValue;
	}
	else
	{
		TCHAR szText[32];
		_snwprintf(szText, _countof(szText), L"%I64d", (long long)value);
		szText[_countof(szText) - 1] = 0;
		_AfxSetWindowText(hWndCtrl, szText);
	}
}

template <typename T>
void ExchangeUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long nMax)
{
	HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
	if (pDX->m_bSaveAndValidate)
	{
		unsigned long long nValue = 0;
		if (!ParseUnsigned(WindowTextOf(hWndCtrl), nMax, &nValue))
			FailWithMessage(pDX, s_szParseUInt);
		value = (T)nValue;
	}
	else
	{
		TCHAR szText[32];
		_snwprintf(szText, _countof(szText), L"%I64u", (unsigned long long)value);
		szText[_countof(szText) - 1] = 0;
		_AfxSetWindowText(hWndCtrl, szText);
	}
}

} // namespace

// ---------------------------------------------------------------------------------------------

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
	CDataExchange dx(this, bSaveAndValidate);

	// The controls' notifications caused by the exchange itself are not dispatched.
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	HWND hWndOldLockout = pState->m_hLockoutNotifyWindow;
	pState->m_hLockoutNotifyWindow = m_hWnd;

	BOOL bOK = FALSE;
	try
	{
		DoDataExchange(&dx);
		bOK = TRUE;
	}
	catch (CException* e)
	{
		// A failed validation has told the user already; other failures are reported.
		if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
			_AfxReportException(e, MB_ICONEXCLAMATION, _afxTextInternalFailure);
		e->Delete();
	}
	catch (...)
	{
		pState->m_hLockoutNotifyWindow = hWndOldLockout;
		throw;
	}
	pState->m_hLockoutNotifyWindow = hWndOldLockout;
	return bOK;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
	: m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_idLastControl(0),
	  m_bEditLastControl(FALSE)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
	HWND hWndCtrl = NULL;
	if (m_pDlgWnd != NULL && nIDC != 0 && nIDC != -1)
		m_pDlgWnd->GetDlgItem(nIDC, &hWndCtrl);
	if (hWndCtrl == NULL)
		AfxThrowNotSupportedException();
	m_idLastControl = (UINT)nIDC;
	m_bEditLastControl = FALSE;
	return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
	HWND hWndCtrl = PrepareCtrl(nIDC);
	m_bEditLastControl = TRUE;
	return hWndCtrl;
}

void CDataExchange::Fail()
{
	if (m_bSaveAndValidate && m_idLastControl != 0)
	{
		HWND hWndLastControl = NULL;
		m_pDlgWnd->GetDlgItem((int)m_idLastControl, &hWndLastControl);
		if (hWndLastControl != NULL)
		{
			::SetFocus(hWndLastControl);
			if (m_bEditLastControl)
				::SendMessage(hWndLastControl, EM_SETSEL, 0, -1);
		}
	}
	AfxThrowUserException();
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
	if (rControl.m_hWnd != NULL)
		return;   // bound already
	HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
	if (!rControl.SubclassWindow(hWndCtrl))
		AfxThrowNotSupportedException();   // the control belongs to another object
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
	HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
	if (pDX->m_bSaveAndValidate)
		value = WindowTextOf(hWndCtrl);
	else
		_AfxSetWindowText(hWndCtrl, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
	ExchangeSigned(pDX, nIDC, value, INT_MIN, INT_MAX);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
	ExchangeSigned(pDX, nIDC, value, LONG_MIN, LONG_MAX);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
	ExchangeUnsigned(pDX, nIDC, value, UINT_MAX);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value)
{
	ExchangeUnsigned(pDX, nIDC, value, ULONG_MAX);
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
	HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
	if (pDX->m_bSaveAndValidate)
	{
		value = (int)::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0);
	}
	else
	{
		if (value < 0 || value > 2)
			value = 0;   // not a check state
		::SendMessage(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0);
	}
}

void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
	HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
	if (pDX->m_bSaveAndValidate)
		value = -1;
	// The group runs from the first button up to the next control with WS_GROUP; controls in
	// it that are not radio buttons are skipped.
	int iButton = 0;
	do
	{
		if (::SendMessage(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
		{
			if (pDX->m_bSaveAndValidate)
			{
				if (::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0) != 0 && value == -1)
					value = iButton;
			}
			else
			{
				::SendMessage(hWndCtrl, BM_SETCHECK, (iButton == value), 0);
			}
			iButton++;
		}
		hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
	} while (hWndCtrl != NULL && !(::GetWindowLong(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
	HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
	if (pDX->m_bSaveAndValidate)
		index = (int)::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0);
	else
		::SendMessage(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
	HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
	if ((::GetWindowLong(hWndCtrl, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST)
		pDX->PrepareEditCtrl(nIDC);
	if (pDX->m_bSaveAndValidate)
	{
		// The edit's text, or for a drop-down list the selected item's.
		value = WindowTextOf(hWndCtrl);
		if (value.IsEmpty())
		{
			int nSel = (int)::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0);
			int nLen = nSel != CB_ERR ? (int)::SendMessage(hWndCtrl, CB_GETLBTEXTLEN, nSel, 0) : CB_ERR;
			if (nLen > 0)
			{
				LPTSTR pBuf = value.GetBufferSetLength(nLen);
				LRESULT nGot = ::SendMessage(hWndCtrl, CB_GETLBTEXT, nSel, reinterpret_cast<LPARAM>(pBuf));
				value.ReleaseBuffer(nGot > 0 && nGot <= nLen ? (int)nGot : 0);
			}
		}
	}
	else
	{
		// Select the item that starts with the text; otherwise the edit shows the text (a
		// drop-down list ignores it).
		if (::SendMessage(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1,
				reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) == CB_ERR)
			_AfxSetWindowText(hWndCtrl, value);
	}
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
	HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
	if (pDX->m_bSaveAndValidate)
		index = (int)::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0);
	else
		::SendMessage(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
	if (pDX->m_bSaveAndValidate && value.GetLength() > nChars)
	{
		TCHAR szPrompt[128];
		_snwprintf(szPrompt, _countof(szPrompt), s_szStringSize, nChars);
		szPrompt[_countof(szPrompt) - 1] = 0;
		FailWithMessage(pDX, szPrompt);
	}
	else if (!pDX->m_bSaveAndValidate && pDX->m_idLastControl != 0 && pDX->m_bEditLastControl)
	{
		// The control itself takes no more than nChars (an edit or a combo box's edit).
		HWND hWndLastControl = NULL;
		pDX->m_pDlgWnd->GetDlgItem((int)pDX->m_idLastControl, &hWndLastControl);
		if (hWndLastControl != NULL)
		{
			::SendMessage(hWndLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
			::SendMessage(hWndLastControl, CB_LIMITTEXT, (WPARAM)nChars, 0);
		}
	}
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
	if (!pDX->m_bSaveAndValidate)
		return;   // data out of range on the way in are shown as they are
	if (value < minVal || value > maxVal)
	{
		TCHAR szPrompt[128];
		_snwprintf(szPrompt, _countof(szPrompt), s_szIntRange, (long)minVal, (long)maxVal);
		szPrompt[_countof(szPrompt) - 1] = 0;
		FailWithMessage(pDX, szPrompt);
	}
}
