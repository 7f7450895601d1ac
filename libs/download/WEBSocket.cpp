// The download socket: connection (direct or through a proxy), header and body split, send
// buffer, time limits.
#include "WEBSocket.h"
#include "BlockingProxyHandshake.h"
#include <FieldText.h>
#include <stdlib.h>
#include <string.h>

namespace {

const UINT kSocketControlID = 100;
const UINT_PTR kConnectTimer = 1;
const UINT_PTR kIdleTimer = 2;
// Body bytes taken by one receive. Under Wine every receive call and every notification
// costs a fixed time of its own, so a notification takes what is waiting in few large
// receives, and goes on receiving until nothing more is waiting (within a bound, so that the
// message loop keeps turning); the kernel's buffer is made large enough before connecting
// that much is waiting.
const int kReceiveSize = 1024 * 1024;
const int kReceivesPerNotify = 16;
const int kSocketReceiveBuffer = 4 * 1024 * 1024;
// The largest piece of body handed to the sink at a time (its size is a WORD).
const int kBodyPiece = 61440;
// Waiting data goes out in pieces of this size.
const DWORD kSendPiece = 4096;

DWORD g_dwConnectTimeOut = 10000;
DWORD g_dwIdleTimeOut = 30000;

// The number after the first blank of the status line, read up to the next blank (15
// characters at most); 0 when there is none.
INT ReadStatusCode(const BYTE* pcbHead, WORD wHeadSize)
{
	WORD i = 0;
	while (i < wHeadSize && pcbHead[i] != ' ' && pcbHead[i] != '\r') i++;
	if (i >= wHeadSize || pcbHead[i] != ' ') return 0;
	i++;
	char szCode[16];
	int n = 0;
	while (i < wHeadSize && n < 15 && pcbHead[i] != ' ' && pcbHead[i] != '\r') szCode[n++] = char(pcbHead[i++]);
	szCode[n] = 0;
	return atoi(szCode);
}

} // namespace

BEGIN_MESSAGE_MAP(CWEBSocket, CWnd)
	ON_MESSAGE(WM_WEBSOCKET_NOTIFY, &CWEBSocket::OnSocketNotify)
	ON_WM_TIMER()
END_MESSAGE_MAP()

CWEBSocket::CWEBSocket()
{
	m_wRequestID = 1;
	m_bHeadValid = false;
	m_cbSocketStatus = 0;
	m_wHeadSize = 0;
	m_pcbSendBuffer = NULL;
	m_dwSendSize = 0;
	m_dwBufferSize = 0;
	m_bNeedSend = false;
	m_pIWEBSocketSink = NULL;
	m_hSocket = INVALID_SOCKET;
	m_cbProxyType = PROXY_NONE;
	memset(&m_ProxyServer, 0, sizeof(m_ProxyServer));
	m_dwLastReceive = 0;
	m_pcbRecvBuffer = NULL;
	m_hNotifySocket = INVALID_SOCKET;
	m_lMissedEvents = 0;

	// Winsock is started for as long as a socket object lives.
	WSADATA WSAData;
	m_bWinsockStarted = WSAStartup(MAKEWORD(2, 2), &WSAData) == 0;
}

CWEBSocket::~CWEBSocket()
{
	CloseSocket(0);
	delete[] m_pcbSendBuffer;
	delete[] m_pcbRecvBuffer;
	SecureZeroMemory(&m_ProxyServer, sizeof(m_ProxyServer));
	if (m_bWinsockStarted) WSACleanup();
}

VOID CWEBSocket::SetTimeOuts(DWORD dwConnectTimeOut, DWORD dwIdleTimeOut)
{
	g_dwConnectTimeOut = dwConnectTimeOut;
	g_dwIdleTimeOut = dwIdleTimeOut;
}

bool CWEBSocket::SetWEBSocketSink(IUnknownEx* pIUnknownEx)
{
	if (pIUnknownEx == NULL)
	{
		m_pIWEBSocketSink = NULL;
		return true;
	}
	m_pIWEBSocketSink = QUERY_OBJECT_PTR_INTERFACE(pIUnknownEx, IWEBSocketSink);
	return m_pIWEBSocketSink != NULL;
}

bool CWEBSocket::SetProxyServerInfo(BYTE cbProxyType, const tagProxyServer& ProxyServer)
{
	switch (cbProxyType)
	{
	case PROXY_NONE:
		m_cbProxyType = PROXY_NONE;
		SecureZeroMemory(&m_ProxyServer, sizeof(m_ProxyServer));
		return true;
	case PROXY_HTTP:
	case PROXY_SOCKS4:
	case PROXY_SOCKS5:
		m_cbProxyType = cbProxyType;
		m_ProxyServer = ProxyServer;
		return true;
	default:
		return false;
	}
}

void CWEBSocket::ResetHeadState()
{
	m_bHeadValid = false;
	m_wHeadSize = 0;
}

bool CWEBSocket::CreateSocketWindow()
{
	if (m_hWnd != NULL) return true;
	CRect rcCreate(0, 0, 0, 0);
	return Create(NULL, NULL, WS_CHILD, rcCreate, GetDesktopWindow(), kSocketControlID) != FALSE;
}

BYTE CWEBSocket::ConnectServer(LPCWSTR pszServer, WORD wPort)
{
	// One connection at a time.
	CloseSocket(0);
	ResetHeadState();
	if (!m_bWinsockStarted || pszServer == NULL) return CONNECT_FAILURE;

	DWORD dwServerIP = download::ResolveAddress(pszServer);
	if (dwServerIP == INADDR_NONE) return CONNECT_FAILURE;

	m_hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
	if (m_hSocket == INVALID_SOCKET) return CONNECT_FAILURE;
	// Set before connecting, so that the connection is opened with the large window; a
	// refusal only costs speed.
	int nReceiveBuffer = kSocketReceiveBuffer;
	setsockopt(m_hSocket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&nReceiveBuffer), sizeof(nReceiveBuffer));

	if (!CreateSocketWindow())
	{
		CloseSocket(0);
		return CONNECT_FAILURE;
	}

	const long lEvents = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;
	if (m_cbProxyType == PROXY_NONE)
	{
		if (WSAAsyncSelect(m_hSocket, m_hWnd, WM_WEBSOCKET_NOTIFY, lEvents) == SOCKET_ERROR)
		{
			CloseSocket(0);
			return CONNECT_FAILURE;
		}
		sockaddr_in Address;
		memset(&Address, 0, sizeof(Address));
		Address.sin_family = AF_INET;
		Address.sin_addr.s_addr = dwServerIP;
		Address.sin_port = htons(wPort);
		if (connect(m_hSocket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == SOCKET_ERROR
				&& WSAGetLastError() != WSAEWOULDBLOCK)
		{
			CloseSocket(0);
			return CONNECT_FAILURE;
		}
		m_cbSocketStatus = 1;
		SetTimer(kConnectTimer, g_dwConnectTimeOut, NULL);
		return CONNECT_SUCCESS;
	}

	// Through a proxy: the handshakes block this thread, each step within the time limit.
	if (!ConnectProxyServer(dwServerIP, wPort))
	{
		CloseSocket(0);
		return CONNECT_FAILURE;
	}
	WSASetLastError(0);
	m_cbSocketStatus = 2;
	PostMessage(WM_WEBSOCKET_NOTIFY, static_cast<WPARAM>(m_hSocket), WSAMAKESELECTREPLY(FD_CONNECT, 0));
	if (WSAAsyncSelect(m_hSocket, m_hWnd, WM_WEBSOCKET_NOTIFY, lEvents) == SOCKET_ERROR)
	{
		CloseSocket(0);
		return CONNECT_FAILURE;
	}
	return CONNECT_SUCCESS;
}

bool CWEBSocket::ConnectProxyServer(DWORD dwServerIP, WORD wPort)
{
	WCHAR szProxy[32];
	CopyFieldText(szProxy, m_ProxyServer.szProxyServer);

	DWORD dwProxyIP = download::ResolveAddress(szProxy);
	if (dwProxyIP == INADDR_NONE) return false;
	if (!download::ConnectWithTimeOut(m_hSocket, dwProxyIP, m_ProxyServer.wProxyPort, g_dwConnectTimeOut))
		return false;

	switch (m_cbProxyType)
	{
	case PROXY_HTTP:
		return download::RequestHttpTunnel(m_hSocket, dwServerIP, wPort);
	case PROXY_SOCKS4:
		return download::RequestSocks4(m_hSocket, dwServerIP, wPort);
	case PROXY_SOCKS5:
		return download::NegotiateSocks5(m_hSocket, m_ProxyServer)
			&& download::RequestSocks5(m_hSocket, dwServerIP, wPort);
	default:
		return false;
	}
}

WORD CWEBSocket::SendRequestData(VOID* pData, WORD wDataSize)
{
	if (pData == NULL || wDataSize == 0) return 0;
	if (m_hSocket == INVALID_SOCKET || m_cbSocketStatus != 2) return 0;

	ResetHeadState();
	m_wRequestID++;
	m_dwLastReceive = GetTickCount();

	const BYTE* pcbData = static_cast<const BYTE*>(pData);
	if (m_bNeedSend)
	{
		if (!AppendSendBuffer(pcbData, wDataSize))
		{
			CloseSocket(SHUT_REASON_EXCEPTION);
			return 0;
		}
		return wDataSize;
	}

	DWORD dwSent = 0;
	while (dwSent < wDataSize)
	{
		int nSent = send(m_hSocket, reinterpret_cast<const char*>(pcbData + dwSent), int(wDataSize - dwSent), 0);
		if (nSent == SOCKET_ERROR)
		{
			if (WSAGetLastError() == WSAEWOULDBLOCK)
			{
				if (!AppendSendBuffer(pcbData + dwSent, wDataSize - dwSent))
				{
					CloseSocket(SHUT_REASON_EXCEPTION);
					return 0;
				}
				m_bNeedSend = true;
				return wDataSize;
			}
			CloseSocket(SHUT_REASON_EXCEPTION);
			return 0;
		}
		dwSent += DWORD(nSent);
	}
	return wDataSize;
}

bool CWEBSocket::AppendSendBuffer(const BYTE* pData, DWORD dwSize)
{
	if (m_dwSendSize + dwSize > m_dwBufferSize)
	{
		DWORD dwNeed = m_dwSendSize + dwSize;
		DWORD dwNewSize = m_dwBufferSize * 2 > dwNeed ? m_dwBufferSize * 2 : dwNeed;
		BYTE* pcbNew = new (std::nothrow) BYTE[dwNewSize];
		if (pcbNew == NULL) return false;
		if (m_dwSendSize > 0) memcpy(pcbNew, m_pcbSendBuffer, m_dwSendSize);
		delete[] m_pcbSendBuffer;
		m_pcbSendBuffer = pcbNew;
		m_dwBufferSize = dwNewSize;
	}
	memcpy(m_pcbSendBuffer + m_dwSendSize, pData, dwSize);
	m_dwSendSize += dwSize;
	return true;
}

VOID CWEBSocket::CloseSocket(BYTE cbShutReason)
{
	bool bSocketOpen = m_hSocket != INVALID_SOCKET;

	// Destroying the window drops every notification still queued for the old socket.
	if (m_hWnd != NULL) DestroyWindow();
	m_dwSendSize = 0;
	m_bNeedSend = false;
	m_wRequestID++;
	if (bSocketOpen)
	{
		closesocket(m_hSocket);
		m_hSocket = INVALID_SOCKET;
	}
	m_cbSocketStatus = 0;
	ResetHeadState();

	if (bSocketOpen && cbShutReason != 0 && m_pIWEBSocketSink != NULL)
		m_pIWEBSocketSink->OnSocketShut(cbShutReason);
}

LRESULT CWEBSocket::OnSocketNotify(WPARAM wParam, LPARAM lParam)
{
	// A notification of a socket closed before is dropped.
	SOCKET hSocket = static_cast<SOCKET>(wParam);
	if (hSocket != m_hSocket || m_hSocket == INVALID_SOCKET) return 0;

	// A sink that pumps messages from inside a call of this socket's notification must not
	// see later bytes before the rest of the receive it is being handed: a read, write or
	// close of the same socket that arrives meanwhile is taken once that notification is done.
	if (hSocket == m_hNotifySocket)
	{
		m_lMissedEvents |= WSAGETSELECTEVENT(lParam) & (FD_READ | FD_WRITE | FD_CLOSE);
		return 0;
	}
	SOCKET hOuterSocket = m_hNotifySocket;
	m_hNotifySocket = hSocket;
	m_lMissedEvents = 0;
	HandleSocketEvent(WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
	while (m_hSocket == hSocket && m_lMissedEvents != 0)
	{
		long lEvent = (m_lMissedEvents & FD_READ) != 0 ? FD_READ : (m_lMissedEvents & FD_WRITE) != 0 ? FD_WRITE : FD_CLOSE;
		m_lMissedEvents &= ~lEvent;
		HandleSocketEvent(lEvent, 0);
	}
	m_hNotifySocket = hOuterSocket;
	return 0;
}

void CWEBSocket::HandleSocketEvent(long lEvent, INT nErrorCode)
{
	switch (lEvent)
	{
	case FD_CONNECT:
		OnSocketNotifyConnect(nErrorCode);
		break;
	case FD_READ:
		OnSocketNotifyRead();
		break;
	case FD_WRITE:
		OnSocketNotifyWrite();
		break;
	case FD_CLOSE:
	{
		// The peer may have sent its last bytes with its close: take them first.
		SOCKET hSocket = m_hSocket;
		for (int i = 0; i < 4096 && m_hSocket == hSocket; i++)
		{
			u_long ulPending = 0;
			if (ioctlsocket(m_hSocket, FIONREAD, &ulPending) != 0 || ulPending == 0) break;
			OnSocketNotifyRead();
		}
		if (m_hSocket == hSocket) CloseSocket(SHUT_REASON_REMOTE);
		break;
	}
	}
}

void CWEBSocket::OnSocketNotifyConnect(INT nErrorCode)
{
	KillTimer(kConnectTimer);
	if (nErrorCode != 0)
	{
		CloseSocket(0);
	}
	else
	{
		m_cbSocketStatus = 2;
		m_dwLastReceive = GetTickCount();
		DWORD dwPeriod = g_dwIdleTimeOut / 4;
		if (dwPeriod > 1000) dwPeriod = 1000;
		if (dwPeriod < 50) dwPeriod = 50;
		SetTimer(kIdleTimer, dwPeriod, NULL);
	}
	if (m_pIWEBSocketSink != NULL) m_pIWEBSocketSink->OnSocketLink(nErrorCode);
}

void CWEBSocket::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent == kConnectTimer)
	{
		KillTimer(kConnectTimer);
		if (m_hSocket != INVALID_SOCKET && m_cbSocketStatus == 1) OnSocketNotifyConnect(WSAETIMEDOUT);
		return;
	}
	if (nIDEvent == kIdleTimer)
	{
		if (m_hSocket != INVALID_SOCKET && m_cbSocketStatus == 2
				&& GetTickCount() - m_dwLastReceive >= g_dwIdleTimeOut)
			CloseSocket(SHUT_REASON_EXCEPTION);
		return;
	}
	CWnd::OnTimer(nIDEvent);
}

void CWEBSocket::OnSocketNotifyRead()
{
	if (!m_bHeadValid)
	{
		if (m_wHeadSize >= HEAD_BUFFER_SIZE)
		{
			// No blank line within the header buffer: the answer cannot be used.
			CloseSocket(SHUT_REASON_EXCEPTION);
			return;
		}
		int nRead = recv(m_hSocket, reinterpret_cast<char*>(m_cbHeadData + m_wHeadSize),
			HEAD_BUFFER_SIZE - m_wHeadSize, 0);
		if (nRead == 0)
		{
			CloseSocket(SHUT_REASON_REMOTE);
			return;
		}
		if (nRead == SOCKET_ERROR)
		{
			if (WSAGetLastError() != WSAEWOULDBLOCK) CloseSocket(SHUT_REASON_EXCEPTION);
			return;
		}
		m_dwLastReceive = GetTickCount();

		WORD wSearchFrom = m_wHeadSize > 3 ? WORD(m_wHeadSize - 3) : 0;
		m_wHeadSize = WORD(m_wHeadSize + nRead);
		WORD wHeadEnd = 0;
		for (WORD i = wSearchFrom; i + 3 < m_wHeadSize; i++)
		{
			if (m_cbHeadData[i] == '\r' && m_cbHeadData[i + 1] == '\n' && m_cbHeadData[i + 2] == '\r'
					&& m_cbHeadData[i + 3] == '\n')
			{
				wHeadEnd = WORD(i + 4);
				break;
			}
		}
		if (wHeadEnd == 0)
		{
			if (m_wHeadSize >= HEAD_BUFFER_SIZE) CloseSocket(SHUT_REASON_EXCEPTION);
			return;
		}

		WORD wBodySize = WORD(m_wHeadSize - wHeadEnd);
		m_bHeadValid = true;
		m_wHeadSize = wHeadEnd;
		INT nStatusCode = ReadStatusCode(m_cbHeadData, wHeadEnd);

		// The body bytes that came with the header belong to this answer only while the sink
		// has neither sent a new request nor closed the connection meanwhile.
		WORD wRequestID = m_wRequestID;
		BYTE cbBody[HEAD_BUFFER_SIZE];
		if (wBodySize > 0) memcpy(cbBody, m_cbHeadData + wHeadEnd, wBodySize);
		if (m_pIWEBSocketSink != NULL) m_pIWEBSocketSink->OnSocketDataHead(m_cbHeadData, wHeadEnd, nStatusCode);
		if (wBodySize > 0 && wRequestID == m_wRequestID && m_pIWEBSocketSink != NULL)
			m_pIWEBSocketSink->OnSocketDataMain(cbBody, wBodySize);
		return;
	}

	// Large receives, each handed on in pieces the sink can take; the sink may close the
	// connection or send a new request from any piece, and then hears nothing more of it.
	if (m_pcbRecvBuffer == NULL)
	{
		m_pcbRecvBuffer = new (std::nothrow) BYTE[kReceiveSize];
		if (m_pcbRecvBuffer == NULL)
		{
			CloseSocket(SHUT_REASON_EXCEPTION);
			return;
		}
	}
	SOCKET hSocket = m_hSocket;
	WORD wRequestID = m_wRequestID;
	for (int i = 0; i < kReceivesPerNotify && hSocket == m_hSocket && wRequestID == m_wRequestID; i++)
	{
		int nRead = recv(m_hSocket, reinterpret_cast<char*>(m_pcbRecvBuffer), kReceiveSize, 0);
		if (nRead == 0)
		{
			CloseSocket(SHUT_REASON_REMOTE);
			return;
		}
		if (nRead == SOCKET_ERROR)
		{
			if (WSAGetLastError() != WSAEWOULDBLOCK) CloseSocket(SHUT_REASON_EXCEPTION);
			return;
		}
		m_dwLastReceive = GetTickCount();
		for (int nDone = 0; nDone < nRead && hSocket == m_hSocket && wRequestID == m_wRequestID; )
		{
			int nPiece = nRead - nDone < kBodyPiece ? nRead - nDone : kBodyPiece;
			if (m_pIWEBSocketSink != NULL) m_pIWEBSocketSink->OnSocketDataMain(m_pcbRecvBuffer + nDone, WORD(nPiece));
			nDone += nPiece;
		}
	}
}

void CWEBSocket::OnSocketNotifyWrite()
{
	if (!m_bNeedSend || m_dwSendSize == 0)
	{
		m_bNeedSend = false;
		return;
	}
	DWORD dwSent = 0;
	while (dwSent < m_dwSendSize)
	{
		DWORD dwPiece = m_dwSendSize - dwSent;
		if (dwPiece > kSendPiece) dwPiece = kSendPiece;
		int nSent = send(m_hSocket, reinterpret_cast<const char*>(m_pcbSendBuffer + dwSent), int(dwPiece), 0);
		if (nSent == SOCKET_ERROR)
		{
			if (WSAGetLastError() == WSAEWOULDBLOCK) break;
			CloseSocket(SHUT_REASON_EXCEPTION);
			return;
		}
		dwSent += DWORD(nSent);
	}
	if (dwSent < m_dwSendSize)
	{
		memmove(m_pcbSendBuffer, m_pcbSendBuffer + dwSent, m_dwSendSize - dwSent);
		m_dwSendSize -= dwSent;
		return;
	}
	m_dwSendSize = 0;
	m_bNeedSend = false;
}
