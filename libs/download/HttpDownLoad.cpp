// The HTTP download: request, answer header, redirections and the body stream.
#include "HttpDownLoad.h"
#include <FieldText.h>
#include <wininet.h>
#include <stdio.h>
#include <string.h>
#include <string>

namespace {

// The request line and fields; the Host field carries the port when it is not 80.
const char kRequestFormat[] =
	"GET %s HTTP/1.1\r\nHost:%s\r\nAccept:*/*\r\n"
	"User-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\nConnection:Keep-Alive\r\n\r\n";
const int kMaxRequestBytes = 1023;

// The first call measures, the second converts. The measured size includes the terminator, which
// the resize takes off again. A failed conversion gives an empty string, which SendRequest
// refuses.
std::string ToThreadAnsi(LPCWSTR pszText)
{
	int nBytes = WideCharToMultiByte(CP_THREAD_ACP, 0, pszText, -1, NULL, 0, NULL, NULL);
	if (nBytes <= 0) return std::string();
	std::string text(size_t(nBytes), '\0');
	WideCharToMultiByte(CP_THREAD_ACP, 0, pszText, -1, &text[0], nBytes, NULL, NULL);
	text.resize(size_t(nBytes) - 1);
	return text;
}

} // namespace

CDownLoad::CDownLoad()
{
	m_dwTotalFileSize = 0;
	m_dwDownLoadSize = 0;
	m_DownLoadStatus = DownLoadStatus_Conclude;
	memset(&m_DownLoadInfo, 0, sizeof(m_DownLoadInfo));
	m_pIDownLoadSink = NULL;
	m_bTotalKnown = false;
	m_bSkipRedirectBody = false;
	m_dwSkipRemaining = 0;
	m_szPendingPath[0] = 0;
	m_wRedirectCount = 0;
	m_dwGeneration = 0;
	m_WEBSocket.SetWEBSocketSink(this);
}

CDownLoad::~CDownLoad()
{
	ResetState();
}

// Does nothing: the object's lifetime does not depend on this call.
VOID CDownLoad::Release()
{
}

VOID* CDownLoad::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(IWEBSocketSink, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(IWEBSocketSink, Guid, dwQueryVer);
	return NULL;
}

// Returns to idle without telling the download sink: reason 0 keeps the socket from calling
// OnSocketShut. The raised generation lets a method further up the call stack see that its
// download is over. The redirection count is left alone, because ConnectServer comes through here
// on each new connection of the same download.
void CDownLoad::ResetState()
{
	m_dwGeneration++;
	m_dwTotalFileSize = 0;
	m_dwDownLoadSize = 0;
	m_DownLoadStatus = DownLoadStatus_Conclude;
	m_bTotalKnown = false;
	m_bSkipRedirectBody = false;
	m_dwSkipRemaining = 0;
	m_HeadTranslate.CleanData();
	m_WEBSocket.CloseSocket(0);
}

void CDownLoad::FailDownLoad(enDownLoadError DownLoadError)
{
	// Idle before the sink hears of it, so that it may start again from inside the call.
	ResetState();
	if (m_pIDownLoadSink != NULL) m_pIDownLoadSink->OnDownLoadError(DownLoadError);
}

void CDownLoad::FinishDownLoad()
{
	ResetState();
	if (m_pIDownLoadSink != NULL) m_pIDownLoadSink->OnDownLoadStatus(DownLoadStatus_Conclude);
}

// Refused while a download is running. The redirection count is cleared here and not in
// ConnectServer, or a chain of redirections would never reach its limit. When the connection
// cannot be started, the sink hears an error before false is returned.
bool CDownLoad::PerformDownLoad(LPCWSTR pszUrl, IUnknownEx* pIUnknownEx)
{
	if (m_DownLoadStatus != DownLoadStatus_Conclude) return false;
	m_pIDownLoadSink = pIUnknownEx != NULL ? QUERY_OBJECT_PTR_INTERFACE(pIUnknownEx, IDownLoadSink) : NULL;
	m_wRedirectCount = 0;
	return ConnectServer(pszUrl);
}

bool CDownLoad::CloseDownLoad()
{
	ResetState();
	return true;
}

bool CDownLoad::ConnectServer(LPCWSTR pszUrl)
{
	ResetState();

	// Canonical form as a browser gives it: nothing escaped but blanks, meta sequences left.
	WCHAR szCanonical[260] = L"";
	// In characters, one less than the array holds.
	DWORD dwLength = 259;
	bool bParsed = pszUrl != NULL && InternetCanonicalizeUrlW(pszUrl, szCanonical, &dwLength,
		ICU_BROWSER_MODE | ICU_NO_ENCODE | ICU_ENCODE_SPACES_ONLY | ICU_NO_META) != FALSE;

	WCHAR szHost[260] = L"", szPath[260] = L"", szExtra[260] = L"";
	URL_COMPONENTSW Components;
	memset(&Components, 0, sizeof(Components));
	Components.dwStructSize = sizeof(Components);
	Components.lpszHostName = szHost;
	Components.dwHostNameLength = 260;
	Components.lpszUrlPath = szPath;
	Components.dwUrlPathLength = 260;
	Components.lpszExtraInfo = szExtra;
	Components.dwExtraInfoLength = 260;
	if (bParsed) bParsed = InternetCrackUrlW(szCanonical, 0, 0, &Components) != FALSE;
	if (bParsed) bParsed = Components.nScheme == INTERNET_SCHEME_HTTP && szHost[0] != 0;

	// The query is split off by the parser and joined again here: "/a.zip" and "?v=2" give
	// "/a.zip?v=2". A URL without a path asks for "/".
	std::wstring path = szPath[0] != 0 ? szPath : L"/";
	path += szExtra;
	if (bParsed) bParsed = path[0] == L'/' && path.size() < 260 && wcslen(szHost) < 260;

	if (bParsed)
	{
		// Kept in the object because the request is built later, when OnSocketLink reports the
		// connection.
		m_DownLoadInfo.wHostPort = Components.nPort != 0 ? Components.nPort : INTERNET_DEFAULT_HTTP_PORT;
		CopyFieldText(m_DownLoadInfo.szHostName, szHost);
		CopyFieldText(m_DownLoadInfo.szUrlPath, path.c_str());
		bParsed = m_WEBSocket.ConnectServer(m_DownLoadInfo.szHostName, m_DownLoadInfo.wHostPort) == CONNECT_SUCCESS;
	}

	if (!bParsed)
	{
		FailDownLoad(DownLoadError_Server);
		return false;
	}

	// Set before the link notification can arrive through the message queue, as OnSocketLink
	// ignores it in any other state.
	m_DownLoadStatus = DownLoadStatus_Connect;
	if (m_pIDownLoadSink != NULL) m_pIDownLoadSink->OnDownLoadStatus(DownLoadStatus_Connect);
	return true;
}

bool CDownLoad::SendRequest()
{
	std::string path = ToThreadAnsi(m_DownLoadInfo.szUrlPath);
	std::string host = ToThreadAnsi(m_DownLoadInfo.szHostName);
	if (m_DownLoadInfo.wHostPort != INTERNET_DEFAULT_HTTP_PORT)
		host += ":" + std::to_string(m_DownLoadInfo.wHostPort);

	char szRequest[kMaxRequestBytes + 1];
	int nLength = _snprintf(szRequest, sizeof(szRequest), kRequestFormat, path.c_str(), host.c_str());
	// A text that does not fit gives a negative length, and one of exactly 1024 characters would
	// fill the array without a terminator; both are refused.
	if (path.empty() || host.empty() || nLength <= 0 || nLength > kMaxRequestBytes)
	{
		FailDownLoad(DownLoadError_Server);
		return false;
	}

	// The sink may start a new download from inside the nested error call. The status would then
	// look active again, and only the generation shows that it is not this one.
	DWORD dwGeneration = m_dwGeneration;
	if (m_WEBSocket.SendRequestData(szRequest, WORD(nLength)) == 0)
	{
		// A failed send may have closed the connection and told us already.
		if (dwGeneration == m_dwGeneration && m_DownLoadStatus != DownLoadStatus_Conclude)
			FailDownLoad(DownLoadError_Server);
		return false;
	}
	return true;
}

bool CDownLoad::OnSocketLink(INT nErrorCode)
{
	if (m_DownLoadStatus != DownLoadStatus_Connect) return false;
	if (nErrorCode != 0)
	{
		// The socket has already closed itself without a shutdown call, so this is where a refused
		// or timed-out connection is reported.
		FailDownLoad(DownLoadError_Connect);
		return false;
	}
	return SendRequest();
}

bool CDownLoad::OnSocketShut(BYTE cbShutReason)
{
	if (cbShutReason == SHUT_REASON_NORMAL) return true;
	if (m_DownLoadStatus == DownLoadStatus_Conclude) return true;

	// An answer without a usable length ends with the connection.
	if (m_DownLoadStatus == DownLoadStatus_Service && !m_bTotalKnown && !m_bSkipRedirectBody
			&& cbShutReason == SHUT_REASON_REMOTE)
	{
		FinishDownLoad();
		return true;
	}
	// With a known length the download finishes as soon as the last byte arrives, so a close seen
	// here means that the body is incomplete.
	FailDownLoad(DownLoadError_Server);
	return true;
}

VOID CDownLoad::OnSocketDataHead(VOID* pData, WORD wDataSize, INT nStatusCode)
{
	if (m_DownLoadStatus == DownLoadStatus_Conclude || m_bSkipRedirectBody) return;

	// The bytes stay in the socket's header buffer, which FollowRedirect still reads within this
	// same call.
	m_HeadTranslate.SetHeadData(static_cast<BYTE*>(pData), wDataSize);
	switch (nStatusCode)
	{
	case 200:
	{
		// Chunk framing must not end up in the caller's file.
		if (m_HeadTranslate.IsChunked())
		{
			FailDownLoad(DownLoadError_Server);
			return;
		}
		m_DownLoadStatus = DownLoadStatus_Service;
		m_bTotalKnown = m_HeadTranslate.HasTotalFileSize();
		m_dwTotalFileSize = m_HeadTranslate.GetTotalFileSize();
		m_dwDownLoadSize = 0;

		// The sink may close or restart the download from either call below. A changed generation
		// means that the fields now belong to another state, so nothing more may be done for this
		// answer.
		DWORD dwGeneration = m_dwGeneration;
		if (m_pIDownLoadSink != NULL)
		{
			m_pIDownLoadSink->OnDownLoadStatus(DownLoadStatus_Service);
			if (dwGeneration != m_dwGeneration) return;
			m_pIDownLoadSink->OnDataInformation(m_dwTotalFileSize, m_HeadTranslate.GetFileEntityTag(),
				m_DownLoadInfo.szUrlPath);
			if (dwGeneration != m_dwGeneration) return;
		}
		// No body bytes will follow to trigger the end in OnSocketDataMain.
		if (m_bTotalKnown && m_dwTotalFileSize == 0) FinishDownLoad();
		return;
	}
	case 301:
	case 302:
	case 303:
		FollowRedirect();
		return;
	default:
		FailDownLoad(DownLoadError_Server);
		return;
	}
}

void CDownLoad::FollowRedirect()
{
	WCHAR szLocation[260];
	// Counted before the test, so MAX_REDIRECTS redirections are followed and the next one fails.
	if (++m_wRedirectCount > MAX_REDIRECTS || !m_HeadTranslate.GetLocation(szLocation, 260))
	{
		FailDownLoad(DownLoadError_Server);
		return;
	}

	// Taken as a full URL; ConnectServer reports an error if it does not parse as an http one.
	if (szLocation[0] != L'/')
	{
		m_WEBSocket.CloseSocket(0);
		ConnectServer(szLocation);
		return;
	}

	// A path on the same server. The answer's own body is read away first, so that none of
	// it is taken for the next answer's header; without a usable length, or when the server
	// closes after this answer, the path is asked for on a new connection.
	CopyFieldText(m_szPendingPath, szLocation);
	bool bSameConnection = m_HeadTranslate.HasTotalFileSize() && !m_HeadTranslate.IsChunked()
		&& !m_HeadTranslate.IsConnectionClose();
	if (!bSameConnection)
	{
		// Large enough for the longest parts: 7 for the scheme, 259 for the host, 6 for colon and
		// port, 259 for the path, 531 in all.
		WCHAR szUrl[600];
		_snwprintf(szUrl, 600, L"http://%s:%u%s", m_DownLoadInfo.szHostName, m_DownLoadInfo.wHostPort, m_szPendingPath);
		szUrl[599] = 0;
		m_WEBSocket.CloseSocket(0);
		ConnectServer(szUrl);
		return;
	}

	// Read before CleanData sets it to 0.
	m_dwSkipRemaining = m_HeadTranslate.GetTotalFileSize();
	m_HeadTranslate.CleanData();
	// Without a body no data call would come to send the request, so it goes out now.
	if (m_dwSkipRemaining == 0)
	{
		CopyFieldText(m_DownLoadInfo.szUrlPath, m_szPendingPath);
		SendRequest();
		return;
	}
	// OnSocketDataMain counts the body down and then sends the request. A close before that ends
	// in an error.
	m_bSkipRedirectBody = true;
}

VOID CDownLoad::OnSocketDataMain(VOID* pData, WORD wDataSize)
{
	if (m_bSkipRedirectBody)
	{
		// Bytes past the announced body are dropped with it.
		m_dwSkipRemaining = wDataSize >= m_dwSkipRemaining ? 0 : m_dwSkipRemaining - wDataSize;
		if (m_dwSkipRemaining > 0) return;
		// Cleared before the request goes out, because OnSocketDataHead ignores headers while it
		// is set.
		m_bSkipRedirectBody = false;
		CopyFieldText(m_DownLoadInfo.szUrlPath, m_szPendingPath);
		SendRequest();
		return;
	}
	if (m_DownLoadStatus != DownLoadStatus_Service) return;

	// A body longer than announced is cut at the total.
	WORD wTake = wDataSize;
	// The count never passes the total, so the subtraction cannot wrap. With 900 of 1000 bytes
	// received, a piece of 300 is cut to 100.
	if (m_bTotalKnown && DWORD(wTake) > m_dwTotalFileSize - m_dwDownLoadSize)
		wTake = WORD(m_dwTotalFileSize - m_dwDownLoadSize);

	m_dwDownLoadSize += wTake;
	if (wTake > 0 && m_pIDownLoadSink != NULL)
	{
		DWORD dwGeneration = m_dwGeneration;
		m_pIDownLoadSink->OnDataStream(pData, wTake);
		// After a close or restart by the sink, the test below would compare the counts of a
		// different download.
		if (dwGeneration != m_dwGeneration) return;
	}
	// Without a known length the end comes from OnSocketShut instead.
	if (m_bTotalKnown && m_dwDownLoadSize >= m_dwTotalFileSize) FinishDownLoad();
}
