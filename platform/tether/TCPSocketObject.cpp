#include "TCPSocketObject.h"
#include <FieldText.h>
#include "PacketHead.h"
#include "TetherHostLookup.h"
#include <string.h>

namespace tether {

namespace {

// Window messages of the hidden window.
const UINT WM_TETHER_LOOKUP = WM_USER + 1;        // wParam serial, lParam address or INADDR_NONE
const UINT WM_TETHER_FAILURE = WM_USER + 2;       // wParam serial, lParam Winsock error code
const UINT WM_TETHER_RESUME = WM_USER + 3;        // replay what was set aside during an event
// WSAAsyncSelect notifications use one of 256 message numbers, chosen by the attempt's serial,
// so that a notification of a closed socket still in the queue is never taken for one of a
// new socket (Winsock may give the new socket the old handle value).
const UINT WM_TETHER_SELECT_FIRST = WM_USER + 0x100;
const UINT WM_TETHER_SELECT_COUNT = 256;

// The time limit of an attempt: lookups, connection and proxy handshake together.
const UINT ATTEMPT_TIME_OUT = 10000;
// Bytes taken by one receive; the buffer also keeps one partial packet.
const size_t RECEIVE_CHUNK = 65536;
// Receives tried for one FD_READ notification.
const int RECEIVES_PER_NOTIFY = 4;
// Bytes that may wait for the peer before SendData refuses.
const size_t SEND_QUEUE_LIMIT = 1048576;
// Bytes given to one send call while the queue drains.
const size_t SEND_PIECE = 65536;

const WCHAR WINDOW_CLASS_NAME[] = L"TetherSocketWindow";
HINSTANCE g_hInstance = NULL;

volatile LONG g_lSocketCounter = 0;

WORD NextSocketID()
{
	for (;;)
	{
		WORD wID = WORD(InterlockedIncrement(&g_lSocketCounter));
		if (wID != 0) return wID;
	}
}

// A name in the ANSI code page, at most 255 bytes; false when it does not convert.
bool AnsiName(LPCWSTR pszName, char szName[256])
{
	szName[0] = 0;
	int nBytes = WideCharToMultiByte(CP_ACP, 0, pszName, -1, szName, 256, NULL, NULL);
	if (nBytes <= 1)
	{
		szName[0] = 0;
		return false;
	}
	return true;
}

// The address of a dotted text; INADDR_NONE both for "255.255.255.255" and for a name, which
// *pbName tells apart.
DWORD DottedAddress(const char* pszText, bool* pbName)
{
	DWORD dwAddress = inet_addr(pszText);
	*pbName = dwAddress == INADDR_NONE && strcmp(pszText, "255.255.255.255") != 0;
	return dwAddress;
}

bool IsUsableAddress(DWORD dwAddress, WORD wPort)
{
	return dwAddress != 0 && dwAddress != INADDR_NONE && wPort != 0;
}

} // namespace

bool CTCPSocket::RegisterWindowClass(HINSTANCE hInstance)
{
	g_hInstance = hInstance;
	WNDCLASSEXW WndClass;
	memset(&WndClass, 0, sizeof(WndClass));
	WndClass.cbSize = sizeof(WndClass);
	WndClass.lpfnWndProc = WindowProc;
	WndClass.hInstance = hInstance;
	WndClass.lpszClassName = WINDOW_CLASS_NAME;
	return RegisterClassExW(&WndClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

CTCPSocket::CTCPSocket()
	: m_wSocketID(NextSocketID()), m_cbStatus(SOCKET_STATUS_IDLE), m_Phase(PHASE_IDLE),
	  m_pITCPSocketSink(NULL), m_hWnd(NULL), m_hSocket(INVALID_SOCKET), m_bWinsock(false),
	  m_dwSerial(1), m_dwTargetAddr(INADDR_NONE), m_wTargetPort(0), m_cbProxyType(PROXY_NONE),
	  m_dwProxyAddr(INADDR_NONE), m_nRecvSize(0), m_nSendOffset(0), m_bSendFailed(false),
	  m_nCallbackDepth(0), m_bReleased(false), m_bResumePosted(false)
{
	m_szTargetName[0] = 0;
	m_szProxyName[0] = 0;
	memset(&m_ProxyServer, 0, sizeof(m_ProxyServer));
	m_RecvBuffer.resize(SOCKET_TCP_BUFFER + RECEIVE_CHUNK);
}

bool CTCPSocket::Initialize()
{
	WSADATA Data;
	m_bWinsock = WSAStartup(MAKEWORD(2, 2), &Data) == 0;
	if (!m_bWinsock) return false;
	m_hWnd = CreateWindowExW(0, WINDOW_CLASS_NAME, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, g_hInstance, NULL);
	if (m_hWnd == NULL) return false;
	SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
	return true;
}

CTCPSocket::~CTCPSocket()
{
	ResetConnection();
	SecureZeroMemory(&m_ProxyServer, sizeof(m_ProxyServer));
	if (m_hWnd != NULL)
	{
		// Unbind first: nothing that DestroyWindow sends may reach a half-destroyed object.
		SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
		DestroyWindow(m_hWnd);
		m_hWnd = NULL;
	}
	if (m_bWinsock) WSACleanup();
}

// ---------------------------------------------------------------------------------------------
// IUnknownEx

VOID CTCPSocket::Release()
{
	m_pITCPSocketSink = NULL;
	ResetConnection();
	if (m_nCallbackDepth > 0)
	{
		// Inside one of this socket's events: deleted once the event has returned.
		m_bReleased = true;
		return;
	}
	delete this;
}

VOID* CTCPSocket::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(ITCPSocket, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(ITCPSocket, Guid, dwQueryVer);
	return NULL;
}

// ---------------------------------------------------------------------------------------------
// ITCPSocket

WORD CTCPSocket::GetSocketID()
{
	return m_wSocketID;
}

bool CTCPSocket::SetTCPSocketSink(IUnknownEx* pIUnknownEx)
{
	m_pITCPSocketSink = NULL;
	if (pIUnknownEx == NULL) return true;
	m_pITCPSocketSink = static_cast<ITCPSocketSink*>(
		pIUnknownEx->QueryInterface(IID_ITCPSocketSink, VER_ITCPSocketSink));
	return m_pITCPSocketSink != NULL;
}

BYTE CTCPSocket::GetSocketStatus()
{
	return m_cbStatus;
}

VOID CTCPSocket::ReservedSlot5() {}
VOID CTCPSocket::ReservedSlot6() {}
VOID CTCPSocket::ReservedSlot7() {}

bool CTCPSocket::SetProxyServerInfo(BYTE cbProxyType, const tagProxyServer* pProxyServer)
{
	if (cbProxyType == PROXY_NONE)
	{
		m_cbProxyType = PROXY_NONE;
		SecureZeroMemory(&m_ProxyServer, sizeof(m_ProxyServer));
		return true;
	}
	if (cbProxyType > PROXY_SOCKS5 || pProxyServer == NULL) return false;

	tagProxyServer Proxy;
	Proxy.wProxyPort = pProxyServer->wProxyPort;
	CopyFieldText(Proxy.szUserName, pProxyServer->szUserName);
	CopyFieldText(Proxy.szPassword, pProxyServer->szPassword);
	CopyFieldText(Proxy.szProxyServer, pProxyServer->szProxyServer);
	bool bUsable = Proxy.szProxyServer[0] != 0 && Proxy.wProxyPort != 0;
	if (bUsable)
	{
		m_cbProxyType = cbProxyType;
		m_ProxyServer = Proxy;
	}
	SecureZeroMemory(&Proxy, sizeof(Proxy));
	return bUsable;
}

VOID CTCPSocket::CloseSocket()
{
	ResetConnection();
}

BYTE CTCPSocket::Connect(LPCWSTR pszServerAddr, WORD wPort)
{
	if (m_cbStatus != SOCKET_STATUS_IDLE) return CONNECT_BUSY;
	if (m_pITCPSocketSink == NULL) return CONNECT_NO_SINK;
	if (pszServerAddr == NULL || pszServerAddr[0] == 0 || wcslen(pszServerAddr) > 255) return CONNECT_BAD_ADDRESS;
	char szName[256];
	if (!AnsiName(pszServerAddr, szName)) return CONNECT_BAD_ADDRESS;
	bool bName = false;
	DWORD dwAddress = DottedAddress(szName, &bName);
	return StartAttempt(bName ? szName : NULL, dwAddress, wPort);
}

BYTE CTCPSocket::Connect(DWORD dwServerIP, WORD wPort)
{
	if (m_cbStatus != SOCKET_STATUS_IDLE) return CONNECT_BUSY;
	if (m_pITCPSocketSink == NULL) return CONNECT_NO_SINK;
	return StartAttempt(NULL, dwServerIP, wPort);
}

bool CTCPSocket::SendData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize)
{
	if (m_cbStatus != SOCKET_STATUS_CONNECT || m_bSendFailed) return false;
	if (wDataSize > SOCKET_TCP_PACKET || (wDataSize > 0 && pData == NULL)) return false;
	return QueuePacket(wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CTCPSocket::SendData(WORD wMainCmdID, WORD wSubCmdID)
{
	if (m_cbStatus != SOCKET_STATUS_CONNECT || m_bSendFailed) return false;
	return QueuePacket(wMainCmdID, wSubCmdID, NULL, 0);
}

// ---------------------------------------------------------------------------------------------
// Messages

UINT CTCPSocket::SelectMessage() const
{
	return WM_TETHER_SELECT_FIRST + (m_dwSerial % WM_TETHER_SELECT_COUNT);
}

UINT_PTR CTCPSocket::AttemptTimer() const
{
	// A new number for every attempt: a WM_TIMER of an older attempt still queued is ignored.
	return 1 + (m_dwSerial % 0x7FFF);
}

LRESULT CALLBACK CTCPSocket::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
	CTCPSocket* pSocket = reinterpret_cast<CTCPSocket*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
	bool bOwn = uMsg == WM_TIMER || uMsg == WM_TETHER_LOOKUP || uMsg == WM_TETHER_FAILURE ||
		uMsg == WM_TETHER_RESUME ||
		(uMsg >= WM_TETHER_SELECT_FIRST && uMsg < WM_TETHER_SELECT_FIRST + WM_TETHER_SELECT_COUNT);
	if (pSocket == NULL || !bOwn) return DefWindowProcW(hWnd, uMsg, wParam, lParam);
	// The object may delete itself in OnMessage: nothing of it is touched afterwards.
	pSocket->OnMessage(uMsg, wParam, lParam);
	return 0;
}

void CTCPSocket::OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
	if (m_bReleased)
	{
		// Released inside an event still running further up: drop everything until it returns.
		if (m_nCallbackDepth == 0) delete this;
		return;
	}

	if (uMsg == WM_TETHER_RESUME)
	{
		m_bResumePosted = false;
		if (m_nCallbackDepth == 0) ReplayDeferred();
	}
	else if (m_nCallbackDepth > 0 || !m_Deferred.empty())
	{
		// An event of this socket is running (a sink may run a modal loop inside it), or
		// earlier notifications wait: keep the order, handle it afterwards.
		if (uMsg == WM_TIMER) KillTimer(m_hWnd, wParam);
		Deferred Item = { uMsg, wParam, lParam };
		m_Deferred.push_back(Item);
	}
	else
	{
		Dispatch(uMsg, wParam, lParam);
	}

	if (m_bReleased)
	{
		if (m_nCallbackDepth == 0) delete this;
		return;
	}
	if (m_nCallbackDepth == 0 && !m_Deferred.empty() && !m_bResumePosted)
		m_bResumePosted = PostMessageW(m_hWnd, WM_TETHER_RESUME, 0, 0) != FALSE;
}

void CTCPSocket::ReplayDeferred()
{
	while (!m_Deferred.empty() && m_nCallbackDepth == 0 && !m_bReleased)
	{
		Deferred Item = m_Deferred.front();
		m_Deferred.erase(m_Deferred.begin());
		Dispatch(Item.uMsg, Item.wParam, Item.lParam);
	}
}

void CTCPSocket::Dispatch(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
	switch (uMsg)
	{
	case WM_TIMER:
		if (wParam != AttemptTimer()) return;
		KillTimer(m_hWnd, wParam);
		if (m_cbStatus == SOCKET_STATUS_WAIT) FailLink(WSAETIMEDOUT);
		return;
	case WM_TETHER_LOOKUP:
		OnLookup(wParam, DWORD(lParam));
		return;
	case WM_TETHER_FAILURE:
		if (DWORD(wParam) != m_dwSerial) return;
		if (m_cbStatus == SOCKET_STATUS_WAIT) FailLink(int(lParam));
		else if (m_cbStatus == SOCKET_STATUS_CONNECT) Shut(SHUT_REASON_EXCEPTION);
		return;
	default:
		if (uMsg == SelectMessage()) OnSelect(wParam, lParam);
		return;
	}
}

// ---------------------------------------------------------------------------------------------
// Attempt

BYTE CTCPSocket::StartAttempt(const char* pszHostName, DWORD dwAddress, WORD wPort)
{
	ResetConnection();
	m_cbStatus = SOCKET_STATUS_WAIT;
	CopyFieldText(m_szTargetName, pszHostName);
	m_dwTargetAddr = dwAddress;
	m_wTargetPort = wPort;

	m_dwProxyAddr = INADDR_NONE;
	m_szProxyName[0] = 0;
	if (m_cbProxyType != PROXY_NONE)
	{
		char szProxy[256];
		bool bName = false;
		if (AnsiName(m_ProxyServer.szProxyServer, szProxy)) m_dwProxyAddr = DottedAddress(szProxy, &bName);
		if (bName) CopyFieldText(m_szProxyName, szProxy);
	}

	SetTimer(m_hWnd, AttemptTimer(), ATTEMPT_TIME_OUT, NULL);
	bool bNoSocket = false;
	int nError = Advance(&bNoSocket);
	if (nError != 0)
	{
		if (bNoSocket)
		{
			ResetConnection();
			return CONNECT_NO_RESOURCE;
		}
		// The outcome of every attempt comes as an event, even when it is known at once.
		PostFailure(nError);
	}
	return 0;
}

// The next step of the attempt: a lookup, or the connection to the proxy or the target.
// A Winsock error code when the attempt cannot go on.
int CTCPSocket::Advance(bool* pbNoSocket)
{
	if (m_szTargetName[0] != 0)
	{
		m_Phase = PHASE_LOOKUP_TARGET;
		if (!StartHostLookup(m_hWnd, WM_TETHER_LOOKUP, m_dwSerial, m_szTargetName)) return WSAENOBUFS;
		return 0;
	}
	if (m_cbProxyType != PROXY_NONE && m_szProxyName[0] != 0)
	{
		m_Phase = PHASE_LOOKUP_PROXY;
		if (!StartHostLookup(m_hWnd, WM_TETHER_LOOKUP, m_dwSerial, m_szProxyName)) return WSAENOBUFS;
		return 0;
	}

	if (!IsUsableAddress(m_dwTargetAddr, m_wTargetPort)) return WSAEADDRNOTAVAIL;
	DWORD dwAddress = m_dwTargetAddr;
	WORD wPort = m_wTargetPort;
	if (m_cbProxyType != PROXY_NONE)
	{
		dwAddress = m_dwProxyAddr;
		wPort = m_ProxyServer.wProxyPort;
		if (!IsUsableAddress(dwAddress, wPort)) return WSAEADDRNOTAVAIL;
	}

	m_hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
	if (m_hSocket == INVALID_SOCKET)
	{
		if (pbNoSocket != NULL) *pbNoSocket = true;
		int nError = WSAGetLastError();
		return nError != 0 ? nError : WSAENOBUFS;
	}
	BOOL bNoDelay = TRUE;
	setsockopt(m_hSocket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay), sizeof(bNoDelay));
	// WSAAsyncSelect makes the socket non-blocking.
	if (WSAAsyncSelect(m_hSocket, m_hWnd, SelectMessage(), FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) == SOCKET_ERROR)
		return WSAGetLastError();

	sockaddr_in Address;
	memset(&Address, 0, sizeof(Address));
	Address.sin_family = AF_INET;
	Address.sin_addr.s_addr = dwAddress;
	Address.sin_port = htons(wPort);
	m_Phase = PHASE_CONNECTING;
	if (connect(m_hSocket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == SOCKET_ERROR)
	{
		int nError = WSAGetLastError();
		if (nError != WSAEWOULDBLOCK) return nError;
	}
	// Success or not, the outcome comes as FD_CONNECT (or the first FD_WRITE).
	return 0;
}

void CTCPSocket::PostFailure(int nErrorCode)
{
	// Should the post fail, the attempt's timer still ends the attempt.
	PostMessageW(m_hWnd, WM_TETHER_FAILURE, WPARAM(m_dwSerial), LPARAM(nErrorCode));
}

void CTCPSocket::OnLookup(WPARAM wSerial, DWORD dwAddress)
{
	if (DWORD(wSerial) != m_dwSerial || m_cbStatus != SOCKET_STATUS_WAIT) return;
	if (m_Phase == PHASE_LOOKUP_TARGET)
	{
		m_szTargetName[0] = 0;
		m_dwTargetAddr = dwAddress;
	}
	else if (m_Phase == PHASE_LOOKUP_PROXY)
	{
		m_szProxyName[0] = 0;
		m_dwProxyAddr = dwAddress;
	}
	else
	{
		return;
	}
	if (dwAddress == INADDR_NONE)
	{
		FailLink(WSAHOST_NOT_FOUND);
		return;
	}
	int nError = Advance(NULL);
	if (nError != 0) FailLink(nError);
}

void CTCPSocket::OnSelect(WPARAM wSocket, LPARAM lParam)
{
	if (m_hSocket == INVALID_SOCKET || SOCKET(wSocket) != m_hSocket) return;
	int nEvent = WSAGETSELECTEVENT(lParam);
	int nError = WSAGETSELECTERROR(lParam);
	switch (nEvent)
	{
	case FD_CONNECT:
		if (m_Phase != PHASE_CONNECTING) return;
		if (nError != 0) FailLink(nError);
		else OnConnected();
		return;
	case FD_WRITE:
		if (m_Phase == PHASE_CONNECTING)
		{
			// A connection made at once may show itself by FD_WRITE before FD_CONNECT.
			int nSocketError = 0, nLength = sizeof(nSocketError);
			if (getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&nSocketError), &nLength) == 0 &&
				nSocketError == 0)
				OnConnected();
			return;
		}
		if (m_Phase == PHASE_HANDSHAKE || m_Phase == PHASE_CONNECTED)
		{
			if (!FlushSendQueue())
			{
				if (m_Phase == PHASE_CONNECTED) Shut(SHUT_REASON_EXCEPTION);
				else FailLink(WSAECONNRESET);
			}
		}
		return;
	case FD_READ:
		if (m_Phase == PHASE_HANDSHAKE) OnHandshakeRead();
		else if (m_Phase == PHASE_CONNECTED) ReadPackets();
		return;
	case FD_CLOSE:
		if (m_Phase == PHASE_CONNECTING)
		{
			FailLink(nError != 0 ? nError : WSAECONNREFUSED);
		}
		else if (m_Phase == PHASE_HANDSHAKE)
		{
			// The proxy may have answered and closed at once: take the answer first.
			DWORD dwSerial = m_dwSerial;
			OnHandshakeRead();
			if (IsUsable(dwSerial) && m_Phase == PHASE_HANDSHAKE) FailLink(WSAECONNRESET);
		}
		else if (m_Phase == PHASE_CONNECTED)
		{
			OnRemoteClose(nError);
		}
		return;
	default:
		return;
	}
}

void CTCPSocket::OnConnected()
{
	if (m_cbProxyType == PROXY_NONE)
	{
		OnTunnelOpen();
		return;
	}
	m_Phase = PHASE_HANDSHAKE;
	if (!m_Handshake.Begin(m_cbProxyType, m_ProxyServer.szUserName, m_ProxyServer.szPassword,
		m_dwTargetAddr, m_wTargetPort))
	{
		FailLink(WSAEACCES);
		return;
	}
	std::vector<BYTE> Output;
	m_Handshake.TakeOutput(Output);
	m_SendQueue.insert(m_SendQueue.end(), Output.begin(), Output.end());
	SecureZeroMemory(Output.data(), Output.size());
	if (!FlushSendQueue()) FailLink(WSAECONNRESET);
}

void CTCPSocket::OnHandshakeRead()
{
	BYTE cbBuffer[4096];
	int nRead = recv(m_hSocket, reinterpret_cast<char*>(cbBuffer), sizeof(cbBuffer), 0);
	if (nRead == 0)
	{
		FailLink(WSAECONNRESET);
		return;
	}
	if (nRead < 0)
	{
		int nError = WSAGetLastError();
		if (nError != WSAEWOULDBLOCK) FailLink(WSAECONNRESET);
		return;
	}
	HandshakeResult Result = m_Handshake.Feed(cbBuffer, size_t(nRead));
	SecureZeroMemory(cbBuffer, sizeof(cbBuffer));

	std::vector<BYTE> Output;
	m_Handshake.TakeOutput(Output);
	if (!Output.empty())
	{
		m_SendQueue.insert(m_SendQueue.end(), Output.begin(), Output.end());
		SecureZeroMemory(Output.data(), Output.size());
		if (!FlushSendQueue())
		{
			FailLink(WSAECONNRESET);
			return;
		}
	}

	if (Result == HANDSHAKE_FAILED)
	{
		FailLink(m_Handshake.GetErrorCode());
	}
	else if (Result == HANDSHAKE_GRANTED)
	{
		// Bytes the proxy relayed right behind its answer already belong to the packet stream.
		const std::vector<BYTE>& Remainder = m_Handshake.GetRemainder();
		if (!Remainder.empty())
		{
			memcpy(m_RecvBuffer.data(), Remainder.data(), Remainder.size());
			m_nRecvSize = Remainder.size();
		}
		m_Handshake.Reset();
		OnTunnelOpen();
	}
}

void CTCPSocket::OnTunnelOpen()
{
	KillTimer(m_hWnd, AttemptTimer());
	m_Phase = PHASE_CONNECTED;
	m_cbStatus = SOCKET_STATUS_CONNECT;
	DWORD dwSerial = m_dwSerial;
	CallLink(0);
	if (!IsUsable(dwSerial)) return;
	if (m_nRecvSize > 0) DeliverPackets();
}

// ---------------------------------------------------------------------------------------------
// Connection

void CTCPSocket::ReadPackets()
{
	// A few receives per notification, until the network has nothing more: a large packet
	// often comes in several pieces. The bound leaves other messages of the thread their turn
	// during a flood; Winsock posts FD_READ again while data is left.
	for (int nReceive = 0; nReceive < RECEIVES_PER_NOTIFY; nReceive++)
	{
		int nRead = recv(m_hSocket, reinterpret_cast<char*>(m_RecvBuffer.data() + m_nRecvSize),
			int(m_RecvBuffer.size() - m_nRecvSize), 0);
		if (nRead == 0)
		{
			// The end of the stream: FD_CLOSE follows and tells whether it was orderly.
			return;
		}
		if (nRead < 0)
		{
			if (WSAGetLastError() != WSAEWOULDBLOCK) Shut(SHUT_REASON_EXCEPTION);
			return;
		}
		m_nRecvSize += size_t(nRead);
		if (!DeliverPackets()) return;
	}
}

// Hands every whole packet of the buffer to the sink; false when the connection ended or the
// socket was closed, released or reconnected by the sink.
bool CTCPSocket::DeliverPackets()
{
	DWORD dwSerial = m_dwSerial;
	BYTE* pcbBuffer = m_RecvBuffer.data();
	size_t nOffset = 0;
	while (m_nRecvSize - nOffset >= sizeof(TCP_Head))
	{
		TCP_Head Head;
		memcpy(&Head, pcbBuffer + nOffset, sizeof(Head));
		if (!IsPacketHeadValid(Head))
		{
			Shut(SHUT_REASON_BAD_PACKET);
			return false;
		}
		size_t nPacketSize = Head.TCPInfo.wPacketSize;
		if (m_nRecvSize - nOffset < nPacketSize) break;
		BYTE* pData = pcbBuffer + nOffset + sizeof(TCP_Head);
		WORD wDataSize = WORD(nPacketSize - sizeof(TCP_Head));
		nOffset += nPacketSize;
		CallRead(Head.CommandInfo, pData, wDataSize);
		// CloseSocket, Connect or Release inside the event reset the buffer: stop here.
		if (!IsUsable(dwSerial)) return false;
	}
	if (nOffset > 0)
	{
		memmove(pcbBuffer, pcbBuffer + nOffset, m_nRecvSize - nOffset);
		m_nRecvSize -= nOffset;
	}
	return true;
}

void CTCPSocket::OnRemoteClose(int nErrorCode)
{
	// What arrived before the end is delivered first.
	for (;;)
	{
		int nRead = recv(m_hSocket, reinterpret_cast<char*>(m_RecvBuffer.data() + m_nRecvSize),
			int(m_RecvBuffer.size() - m_nRecvSize), 0);
		if (nRead > 0)
		{
			m_nRecvSize += size_t(nRead);
			if (!DeliverPackets()) return;
			continue;
		}
		if (nRead < 0)
		{
			int nError = WSAGetLastError();
			if (nError != WSAEWOULDBLOCK && nErrorCode == 0) nErrorCode = nError;
		}
		break;
	}
	BYTE cbReason = SHUT_REASON_REMOTE;
	if (nErrorCode != 0) cbReason = SHUT_REASON_EXCEPTION;
	else if (m_nRecvSize > 0) cbReason = SHUT_REASON_TRUNCATED;
	Shut(cbReason);
}

bool CTCPSocket::QueuePacket(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize)
{
	size_t nWaiting = m_SendQueue.size() - m_nSendOffset;
	size_t nPacketSize = sizeof(TCP_Head) + wDataSize;
	if (nWaiting + nPacketSize > SEND_QUEUE_LIMIT) return false;

	TCP_Head Head = MakePacketHead(wMainCmdID, wSubCmdID, wDataSize);
	size_t nSent = 0;
	if (nWaiting == 0)
	{
		// Head and data in one call, without copying the data first.
		WSABUF Buffers[2];
		Buffers[0].len = sizeof(Head);
		Buffers[0].buf = reinterpret_cast<char*>(&Head);
		Buffers[1].len = wDataSize;
		Buffers[1].buf = static_cast<char*>(const_cast<VOID*>(pData));
		DWORD dwSent = 0;
		if (WSASend(m_hSocket, Buffers, wDataSize > 0 ? 2 : 1, &dwSent, 0, NULL, NULL) == 0)
		{
			nSent = dwSent;
			if (nSent >= nPacketSize) return true;
		}
		else if (int nError = WSAGetLastError(); nError != WSAEWOULDBLOCK)
		{
			// Nothing of it went out: the packet is refused and the connection ends by a
			// posted notification (no event inside the caller's own call).
			m_bSendFailed = true;
			PostFailure(nError);
			return false;
		}
	}

	// The rest waits in order behind what waits already.
	const BYTE* pcbHead = reinterpret_cast<const BYTE*>(&Head);
	const BYTE* pcbData = static_cast<const BYTE*>(pData);
	for (size_t i = nSent; i < nPacketSize; i++)
		m_SendQueue.push_back(i < sizeof(Head) ? pcbHead[i] : pcbData[i - sizeof(Head)]);
	if (nWaiting == 0 && nSent > 0 && !FlushSendQueue())
	{
		// Part of the packet is on the wire already: the connection cannot go on.
		m_bSendFailed = true;
		PostFailure(WSAECONNRESET);
	}
	return true;
}

// Sends what waits until it is gone or the network takes no more (FD_WRITE follows then).
bool CTCPSocket::FlushSendQueue()
{
	while (m_nSendOffset < m_SendQueue.size())
	{
		size_t nPiece = m_SendQueue.size() - m_nSendOffset;
		if (nPiece > SEND_PIECE) nPiece = SEND_PIECE;
		int nSent = send(m_hSocket, reinterpret_cast<const char*>(m_SendQueue.data() + m_nSendOffset), int(nPiece), 0);
		if (nSent > 0)
		{
			m_nSendOffset += size_t(nSent);
			continue;
		}
		if (nSent < 0 && WSAGetLastError() == WSAEWOULDBLOCK) break;
		return false;
	}
	if (m_nSendOffset == m_SendQueue.size())
	{
		m_SendQueue.clear();
		m_nSendOffset = 0;
	}
	else if (m_nSendOffset >= SEND_PIECE && m_nSendOffset * 2 >= m_SendQueue.size())
	{
		m_SendQueue.erase(m_SendQueue.begin(), m_SendQueue.begin() + m_nSendOffset);
		m_nSendOffset = 0;
	}
	return true;
}

void CTCPSocket::ResetConnection()
{
	if (m_hWnd != NULL) KillTimer(m_hWnd, AttemptTimer());
	if (m_hSocket != INVALID_SOCKET)
	{
		WSAAsyncSelect(m_hSocket, m_hWnd, 0, 0);
		closesocket(m_hSocket);
		m_hSocket = INVALID_SOCKET;
	}
	m_Handshake.Reset();
	m_nRecvSize = 0;
	if (!m_SendQueue.empty()) SecureZeroMemory(m_SendQueue.data(), m_SendQueue.size());
	m_SendQueue.clear();
	m_nSendOffset = 0;
	m_bSendFailed = false;
	m_Deferred.clear();
	m_szTargetName[0] = 0;
	m_szProxyName[0] = 0;
	m_cbStatus = SOCKET_STATUS_IDLE;
	m_Phase = PHASE_IDLE;
	m_dwSerial++;
}

void CTCPSocket::FailLink(int nErrorCode)
{
	ResetConnection();
	CallLink(nErrorCode);
}

void CTCPSocket::Shut(BYTE cbReason)
{
	ResetConnection();
	CallShut(cbReason);
}

// An exception must not unwind through the system's message dispatch: the sink's own
// failures end at its event.
void CTCPSocket::CallLink(int nErrorCode)
{
	ITCPSocketSink* pSink = m_pITCPSocketSink;
	if (pSink == NULL) return;
	m_nCallbackDepth++;
	try
	{
		pSink->OnEventTCPSocketLink(m_wSocketID, nErrorCode);
	}
	catch (...)
	{
	}
	m_nCallbackDepth--;
}

void CTCPSocket::CallShut(BYTE cbReason)
{
	ITCPSocketSink* pSink = m_pITCPSocketSink;
	if (pSink == NULL) return;
	m_nCallbackDepth++;
	try
	{
		pSink->OnEventTCPSocketShut(m_wSocketID, cbReason);
	}
	catch (...)
	{
	}
	m_nCallbackDepth--;
}

bool CTCPSocket::CallRead(const TCP_Command& Command, VOID* pData, WORD wDataSize)
{
	ITCPSocketSink* pSink = m_pITCPSocketSink;
	if (pSink == NULL) return false;
	bool bResult = false;
	m_nCallbackDepth++;
	try
	{
		bResult = pSink->OnEventTCPSocketRead(m_wSocketID, Command, pData, wDataSize);
	}
	catch (...)
	{
	}
	m_nCallbackDepth--;
	return bResult;
}

} // namespace tether
