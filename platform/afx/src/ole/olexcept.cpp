// COleException and COleDispatchException, and their throwers.
#include "afxdisp.h"

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

COleException::COleException() : m_sc(S_OK)
{
}

COleException::~COleException()
{
}

SCODE PASCAL COleException::Process(const CException* pAnyException)
{
	if (pAnyException == NULL)
		return E_UNEXPECTED;
	if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
		return static_cast<const COleException*>(pAnyException)->m_sc;
	// COleDispatchException derives from CException directly, so the test above does not catch it.
	// A zero m_scError, as left when the server gave a wCode, becomes DISP_E_EXCEPTION to keep the
	// result a failure.
	if (pAnyException->IsKindOf(RUNTIME_CLASS(COleDispatchException)))
	{
		const COleDispatchException* p = static_cast<const COleDispatchException*>(pAnyException);
		return p->m_scError != 0 ? p->m_scError : DISP_E_EXCEPTION;
	}
	if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException)))
		return E_OUTOFMEMORY;
	if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
		return E_NOTIMPL;
	return E_UNEXPECTED;
}

namespace {

// FALSE means there is no text, and a usable buffer then holds an empty string. Long text is cut:
// nMaxError 10 leaves 9 characters and the terminator.
BOOL CopyMessage(LPCTSTR lpszText, LPTSTR lpszError, UINT nMaxError)
{
	if (lpszError == NULL || nMaxError == 0)
		return FALSE;
	lpszError[0] = 0;
	if (lpszText == NULL || lpszText[0] == 0)
		return FALSE;
	lstrcpyn(lpszError, lpszText, (int)nMaxError);
	return TRUE;
}

} // namespace

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
	if (pnHelpContext != NULL)
		*pnHelpContext = 0;
	LPTSTR lpBuffer = NULL;
	// The system allocates lpBuffer, hence the LocalFree below. Inserts are ignored because no
	// arguments are supplied for them.
	DWORD n = ::FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
		FORMAT_MESSAGE_IGNORE_INSERTS, NULL, (DWORD)m_sc, 0, reinterpret_cast<LPTSTR>(&lpBuffer),
		0, NULL);
	CString strText;
	if (n != 0 && lpBuffer != NULL)
	{
		strText = lpBuffer;
		strText.TrimRight();
	}
	else
	{
		// Without a system text, an m_sc of 0x80041234 gives "OLE error 0x80041234".
		strText.Format(_T("OLE error 0x%08lX"), (unsigned long)m_sc);
	}
	if (lpBuffer != NULL)
		::LocalFree(lpBuffer);
	return CopyMessage(strText, lpszError, nMaxError);
}

COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode)
	: m_wCode(wCode), m_scError(0), m_strDescription(lpszDescription != NULL ? lpszDescription : _T("")),
	  m_dwHelpContext(nHelpID)
{
}

COleDispatchException::~COleDispatchException()
{
}

BOOL COleDispatchException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
	PUINT pnHelpContext) const
{
	if (pnHelpContext != NULL)
		*pnHelpContext = m_dwHelpContext;
	return CopyMessage(m_strDescription, lpszError, nMaxError);
}

void AFXAPI AfxThrowOleException(SCODE sc)
{
	// Thrown as a heap pointer, so whoever catches it for good has to delete it.
	COleException* pException = new COleException;
	pException->m_sc = sc;
	throw pException;
}

void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID)
{
	throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

void AFXAPI AfxThrowOleDispatchException(EXCEPINFO* pInfo)
{
	EXCEPINFO info = {};
	if (pInfo != NULL)
	{
		// A server may put off filling in the strings until they are wanted, so this must precede
		// the copy.
		if (pInfo->pfnDeferredFillIn != NULL)
			(*pInfo->pfnDeferredFillIn)(pInfo);
		// The strings now belong to info; clearing *pInfo keeps the caller from freeing them a
		// second time.
		info = *pInfo;
		*pInfo = EXCEPINFO();
	}
	COleDispatchException* pException =
		new COleDispatchException(info.bstrDescription, info.dwHelpContext, info.wCode);
	// A wCode of 1001 gives 0, wCode 0 with scode E_FAIL gives E_FAIL, and both zero give
	// DISP_E_EXCEPTION.
	pException->m_scError = info.wCode != 0 ? 0 : (info.scode != 0 ? info.scode : DISP_E_EXCEPTION);
	if (info.bstrSource != NULL)
		pException->m_strSource = info.bstrSource;
	if (info.bstrHelpFile != NULL)
		pException->m_strHelpFile = info.bstrHelpFile;
	::SysFreeString(info.bstrDescription);
	::SysFreeString(info.bstrSource);
	::SysFreeString(info.bstrHelpFile);
	throw pException;
}
