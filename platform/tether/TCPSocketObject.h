// CTCPSocket: the socket object behind ITCPSocket.
//
// A hidden message-only window of the creating thread receives every notification (Winsock's
// WSAAsyncSelect messages, host-name answers, the attempt's timer, failures found inside a
// call), so every sink event runs on that thread from its message loop and never inside one
// of the object's own operations. While a sink event runs, notifications that arrive (a sink
// may run a modal loop) are set aside and handled, in order, after it returns. Release inside
// an event only marks the object; it is deleted once the event has returned.
#pragma once
#include <winsock2.h>
#include "TCPSocket.h"
#include "ProxyHandshake.h"
#include <vector>

namespace tether {

class CTCPSocket final : public ITCPSocket
{
public:
	// The window class of the hidden windows; registered once by the module.
	static bool RegisterWindowClass(HINSTANCE hInstance);

	// False when Winsock or the window cannot be had.
	bool Initialize();

	// IUnknownEx
	VOID Release() override;
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override;

	// ITCPSocket
	WORD GetSocketID() override;
	bool SetTCPSocketSink(IUnknownEx* pIUnknownEx) override;
	BYTE GetSocketStatus() override;
	VOID ReservedSlot5() override;
	VOID ReservedSlot6() override;
	VOID ReservedSlot7() override;
	bool SetProxyServerInfo(BYTE cbProxyType, const tagProxyServer* pProxyServer) override;
	VOID CloseSocket() override;
	BYTE Connect(LPCWSTR pszServerAddr, WORD wPort) override;
	BYTE Connect(DWORD dwServerIP, WORD wPort) override;
	bool SendData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) override;
	bool SendData(WORD wMainCmdID, WORD wSubCmdID) override;

	CTCPSocket();

private:
	~CTCPSocket();
	CTCPSocket(const CTCPSocket&) = delete;
	CTCPSocket& operator=(const CTCPSocket&) = delete;

	// What the attempt under way waits for.
	enum Phase
	{
		PHASE_IDLE,
		PHASE_LOOKUP_TARGET,
		PHASE_LOOKUP_PROXY,
		PHASE_CONNECTING,
		PHASE_HANDSHAKE,
		PHASE_CONNECTED,
	};

	// A notification set aside while a sink event ran.
	struct Deferred
	{
		UINT uMsg;
		WPARAM wParam;
		LPARAM lParam;
	};

	static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
	void OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
	void Dispatch(UINT uMsg, WPARAM wParam, LPARAM lParam);
	void ReplayDeferred();

	// Attempt.
	BYTE StartAttempt(const char* pszHostName, DWORD dwAddress, WORD wPort);
	int Advance(bool* pbNoSocket);
	void PostFailure(int nErrorCode);
	void OnLookup(WPARAM wSerial, DWORD dwAddress);
	void OnSelect(WPARAM wSocket, LPARAM lParam);
	void OnConnected();
	void OnHandshakeRead();
	void OnTunnelOpen();

	// Connection.
	void ReadPackets();
	bool DeliverPackets();
	void OnRemoteClose(int nErrorCode);
	bool FlushSendQueue();
	bool QueuePacket(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize);

	// Ends the connection or attempt without an event; the status is idle afterwards.
	void ResetConnection();
	// Ends it and tells the sink (the status is idle before the sink is called).
	void FailLink(int nErrorCode);
	void Shut(BYTE cbReason);

	// Sink calls, counted so that nothing nests and Release waits for them.
	void CallLink(int nErrorCode);
	void CallShut(BYTE cbReason);
	bool CallRead(const TCP_Command& Command, VOID* pData, WORD wDataSize);
	bool IsUsable(DWORD dwSerial) const { return !m_bReleased && m_dwSerial == dwSerial; }

	UINT SelectMessage() const;
	UINT_PTR AttemptTimer() const;

	WORD m_wSocketID;
	BYTE m_cbStatus;
	Phase m_Phase;
	ITCPSocketSink* m_pITCPSocketSink;
	HWND m_hWnd;
	SOCKET m_hSocket;
	bool m_bWinsock;

	// Changes with every attempt and every close: notifications of an older one are dropped.
	DWORD m_dwSerial;

	// Target and proxy of the attempt.
	char m_szTargetName[256];    // a host name still to look up, else empty
	DWORD m_dwTargetAddr;
	WORD m_wTargetPort;
	BYTE m_cbProxyType;
	tagProxyServer m_ProxyServer;
	DWORD m_dwProxyAddr;
	char m_szProxyName[256];     // the proxy's host name still to look up, else empty
	CProxyHandshake m_Handshake;

	// Received bytes not yet delivered (at most one partial packet after each delivery).
	std::vector<BYTE> m_RecvBuffer;
	size_t m_nRecvSize;

	// Packets taken but not yet sent.
	std::vector<BYTE> m_SendQueue;
	size_t m_nSendOffset;
	bool m_bSendFailed;

	// Event state.
	int m_nCallbackDepth;
	bool m_bReleased;
	bool m_bResumePosted;
	std::vector<Deferred> m_Deferred;
};

} // namespace tether
