// CWEBSocket: the TCP connection under the HTTP download. A hidden window receives the
// Winsock notifications of one non-blocking socket; the incoming stream is split into the
// response header and the body behind it; outgoing data that cannot go out at once waits in a
// send buffer. The server is reached directly or through an HTTP (CONNECT), SOCKS 4 or SOCKS 5
// proxy. Everything runs on the thread that owns the window; all events reach the owner
// through IWEBSocketSink.
#pragma once
#include "DownLoadDefs.h"
#include <ProxyServer.h>
#include <SocketShutReasons.h>
#include <winsock2.h>

// {09843E16-0F5F-4997-B923-DBF10005BB46}
static const GUID IID_IWEBSocketSink =
	{ 0x09843e16, 0x0f5f, 0x4997, { 0xb9, 0x23, 0xdb, 0xf1, 0x00, 0x05, 0xbb, 0x46 } };
#define VER_IWEBSocketSink INTERFACE_VERSION(6, 1, 1, 0)

// Close reasons given to OnSocketShut: SHUT_REASON_NORMAL, _REMOTE and _EXCEPTION of
// SocketShutReasons.h.

// ConnectServer results.
#define CONNECT_SUCCESS         0
#define CONNECT_FAILURE         2

// The socket's notifications to its own window.
#define WM_WEBSOCKET_NOTIFY     (WM_USER + 100)

struct IWEBSocketSink : public IUnknownEx
{
	// The connection is made (0) or failed (a Winsock error code; WSAETIMEDOUT when the
	// connection attempt ran out of time).
	virtual bool OnSocketLink(INT nErrorCode) = 0;
	virtual bool OnSocketShut(BYTE cbShutReason) = 0;
	// Body bytes behind the header.
	virtual VOID OnSocketDataMain(VOID* pData, WORD wDataSize) = 0;
	// The whole response header (up to and with its blank line) and the status code.
	virtual VOID OnSocketDataHead(VOID* pData, WORD wDataSize, INT nStatusCode) = 0;
};

class DOWNLOAD_CLASS CWEBSocket : public CWnd
{
public:
	CWEBSocket();
	virtual ~CWEBSocket();

	// Queries IWEBSocketSink; NULL clears it; false when the query fails.
	bool SetWEBSocketSink(IUnknownEx* pIUnknownEx);
	// Type PROXY_NONE clears the proxy; PROXY_HTTP to PROXY_SOCKS5 keep it; false otherwise.
	bool SetProxyServerInfo(BYTE cbProxyType, const tagProxyServer& ProxyServer);
	// Starts a connection: CONNECT_SUCCESS when it was started (through a proxy: made),
	// CONNECT_FAILURE otherwise; a failure is not told to the sink.
	BYTE ConnectServer(LPCWSTR pszServer, WORD wPort);
	// Sends or buffers the data: its size when taken, 0 when refused or when sending failed.
	// Every request starts a new response header.
	WORD SendRequestData(VOID* pData, WORD wDataSize);
	// Closes the connection and drops waiting data; with a reason other than 0 the sink is
	// told OnSocketShut when a socket was open.
	VOID CloseSocket(BYTE cbShutReason);

	// Process-wide time limits in milliseconds: making a connection (and each step of a proxy
	// handshake), and waiting for the next received byte while connected.
	static VOID SetTimeOuts(DWORD dwConnectTimeOut, DWORD dwIdleTimeOut);

	// The largest response header.
	static const WORD HEAD_BUFFER_SIZE = 1024;

protected:
	afx_msg LRESULT OnSocketNotify(WPARAM wParam, LPARAM lParam);
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	DECLARE_MESSAGE_MAP()

private:
	void HandleSocketEvent(long lEvent, INT nErrorCode);
	void OnSocketNotifyRead();
	void OnSocketNotifyWrite();
	void OnSocketNotifyConnect(INT nErrorCode);
	bool CreateSocketWindow();
	bool AppendSendBuffer(const BYTE* pData, DWORD dwSize);
	// Opens the connection through the proxy, blocking with time limits; the target is the
	// resolved server address.
	bool ConnectProxyServer(DWORD dwServerIP, WORD wPort);
	void ResetHeadState();

	WORD m_wRequestID;
	bool m_bHeadValid;
	BYTE m_cbSocketStatus;          // 0 none, 1 connecting, 2 connected
	WORD m_wHeadSize;
	BYTE m_cbHeadData[HEAD_BUFFER_SIZE];

	BYTE* m_pcbSendBuffer;
	DWORD m_dwSendSize;
	DWORD m_dwBufferSize;
	bool m_bNeedSend;
	BYTE* m_pcbRecvBuffer;          // body receives, made at the first one
	SOCKET m_hNotifySocket;         // the socket whose notification is being handled
	long m_lMissedEvents;           // its events that came meanwhile

	IWEBSocketSink* m_pIWEBSocketSink;
	SOCKET m_hSocket;
	BYTE m_cbProxyType;
	tagProxyServer m_ProxyServer;

	DWORD m_dwLastReceive;          // tick of the last received byte while connected
	bool m_bWinsockStarted;
};
