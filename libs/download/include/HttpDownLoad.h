// CDownLoad: fetches one file over HTTP/1.1 and streams its body to the caller's
// IDownLoadSink. It follows redirections (301, 302, 303) and runs on the UI thread, driven by
// the notifications of its CWEBSocket.
#pragma once
#include "DownLoadDefs.h"
#include "WEBSocket.h"
#include "HeadTranslate.h"

// A parsed URL.
struct tagDownLoadInfo
{
	WORD wHostPort;
	WCHAR szUrlPath[260];     // the path with its leading slash (and query)
	WCHAR szHostName[260];
};

enum enDownLoadStatus
{
	DownLoadStatus_Connect = 0,   // connecting
	DownLoadStatus_Service = 1,   // receiving the body
	DownLoadStatus_Conclude = 2,  // idle; also told when a download has finished
};

enum enDownLoadError
{
	DownLoadError_Server = 0,     // refused request, connection lost or unusable answer
	DownLoadError_Connect = 1,    // the connection could not be made
};

// {B98886A0-3B99-401D-9BF9-5604A8597B76}
static const GUID IID_IDownLoadSink =
	{ 0xb98886a0, 0x3b99, 0x401d, { 0x9b, 0xf9, 0x56, 0x04, 0xa8, 0x59, 0x7b, 0x76 } };
#define VER_IDownLoadSink INTERFACE_VERSION(6, 1, 1, 0)

struct IDownLoadSink : public IUnknownEx
{
	virtual bool OnDownLoadError(enDownLoadError DownLoadError) = 0;
	virtual bool OnDownLoadStatus(enDownLoadStatus DownLoadStatus) = 0;
	virtual bool OnDataStream(const VOID* pcbMailData, WORD wStreamSize) = 0;
	// The expected size (0 when the answer gave none), the entity tag and the request path.
	virtual bool OnDataInformation(DWORD dwTotalFileSize, LPCWSTR pszEntityTag, LPCWSTR pszLocation) = 0;
};

class DOWNLOAD_CLASS CDownLoad : public IWEBSocketSink
{
public:
	CDownLoad();
	virtual ~CDownLoad();

	// IUnknownEx: the object belongs to its owner; Release does nothing.
	virtual VOID Release();
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);

	// Starts a download while idle; false when busy or the connection cannot be started (the
	// sink has then been told OnDownLoadError).
	bool PerformDownLoad(LPCWSTR pszUrl, IUnknownEx* pIUnknownEx);
	// Cancels without telling anybody.
	bool CloseDownLoad();

	enDownLoadStatus GetDownLoadStatus() const { return m_DownLoadStatus; }
	DWORD GetDownLoadSize() const { return m_dwDownLoadSize; }
	DWORD GetTotalSize() const { return m_dwTotalFileSize; }

	// The longest redirection chain that is followed.
	static const WORD MAX_REDIRECTS = 8;

protected:
	// IWEBSocketSink
	virtual bool OnSocketLink(INT nErrorCode);
	virtual bool OnSocketShut(BYTE cbShutReason);
	virtual VOID OnSocketDataMain(VOID* pData, WORD wDataSize);
	virtual VOID OnSocketDataHead(VOID* pData, WORD wDataSize, INT nStatusCode);

private:
	// Parses the URL (http only) and connects; tells the sink the start or the failure.
	bool ConnectServer(LPCWSTR pszUrl);
	bool SendRequest();
	// Back to idle: sizes 0, header forgotten, connection closed without telling anybody.
	void ResetState();
	// Ends the download with an error for the sink.
	void FailDownLoad(enDownLoadError DownLoadError);
	// Ends the download as finished.
	void FinishDownLoad();
	// Follows a redirection answer.
	void FollowRedirect();

	CWEBSocket m_WEBSocket;
	CHeadTranslate m_HeadTranslate;
	DWORD m_dwTotalFileSize;
	DWORD m_dwDownLoadSize;
	enDownLoadStatus m_DownLoadStatus;
	tagDownLoadInfo m_DownLoadInfo;
	IDownLoadSink* m_pIDownLoadSink;

	bool m_bTotalKnown;           // the answer gave a usable length
	bool m_bSkipRedirectBody;     // the body of a relative redirection is being read away
	DWORD m_dwSkipRemaining;
	WCHAR m_szPendingPath[260];   // the path requested once that body is gone
	WORD m_wRedirectCount;
	DWORD m_dwGeneration;         // changes with every start and reset
};
