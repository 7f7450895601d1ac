// What the socket component's tests share: the servers' ports, a bounded message pump, a sink
// that records every event, and the packet pattern of the scripted lobby server.
#pragma once
#include <winsock2.h>
#include <TCPSocket.h>
#include <functional>
#include <string>
#include <vector>
#include <MessagePump.h>

namespace tether_test {

// A port from tether_peers\ports.ini beside the test program; 0 when the servers are missing.
inline WORD PeerPort(LPCWSTR pszName)
{
	WCHAR szPath[MAX_PATH];
	GetModuleFileNameW(NULL, szPath, MAX_PATH);
	wcscpy(wcsrchr(szPath, L'\\') + 1, L"tether_peers\\ports.ini");
	return WORD(GetPrivateProfileIntW(L"Ports", pszName, 0, szPath));
}

// The lobby server's packet log.
inline std::string PacketLog()
{
	WCHAR szPath[MAX_PATH];
	GetModuleFileNameW(NULL, szPath, MAX_PATH);
	wcscpy(wcsrchr(szPath, L'\\') + 1, L"tether_peers\\server\\packets.log");
	HANDLE hFile = CreateFileW(szPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
		OPEN_EXISTING, 0, NULL);
	std::string Text;
	if (hFile == INVALID_HANDLE_VALUE) return Text;
	char szBuffer[65536];
	DWORD dwRead = 0;
	while (ReadFile(hFile, szBuffer, sizeof(szBuffer), &dwRead, NULL) && dwRead > 0) Text.append(szBuffer, dwRead);
	CloseHandle(hFile);
	return Text;
}

inline DWORD Loopback() { return inet_addr("127.0.0.1"); }

using kivo_test::PumpUntil;
using kivo_test::PumpFor;

// Byte j of lobby-server packet k (scenarios send, burst, drip, limits).
inline std::vector<BYTE> Pattern(unsigned k, size_t nSize)
{
	std::vector<BYTE> Data(nSize);
	for (size_t j = 0; j < nSize; j++) Data[j] = BYTE((k + j) % 251);
	return Data;
}

struct Event
{
	enum Kind { LINK, SHUT, READ } kind;
	WORD wSocketID;
	int nCode;              // link error or shut reason
	TCP_Command Command;
	std::vector<BYTE> Data;
	BYTE cbStatus;          // the socket's status while the event ran
	DWORD dwThreadID;
	int nDepth;             // events of this sink running at the time, this one included
};

// Records every event; an optional hook runs inside each event after it was recorded.
class CRecordingSink : public ITCPSocketSink
{
public:
	ITCPSocket* m_pSocket = NULL;
	std::vector<Event> m_Events;
	std::function<void(const Event&)> m_Hook;
	int m_nDepth = 0;
	int m_nMaxDepth = 0;

	VOID Release() override {}
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE(ITCPSocketSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(ITCPSocketSink, Guid, dwQueryVer);
		return NULL;
	}

	bool OnEventTCPSocketLink(WORD wSocketID, INT nErrorCode) override
	{
		Event e = Make(Event::LINK, wSocketID);
		e.nCode = nErrorCode;
		return Record(e);
	}
	bool OnEventTCPSocketShut(WORD wSocketID, BYTE cbShutReason) override
	{
		Event e = Make(Event::SHUT, wSocketID);
		e.nCode = cbShutReason;
		return Record(e);
	}
	bool OnEventTCPSocketRead(WORD wSocketID, TCP_Command Command, VOID* pData, WORD wDataSize) override
	{
		Event e = Make(Event::READ, wSocketID);
		e.Command = Command;
		const BYTE* pcb = static_cast<const BYTE*>(pData);
		e.Data.assign(pcb, pcb + wDataSize);
		return Record(e);
	}

	size_t Count(Event::Kind kind) const
	{
		size_t n = 0;
		for (const Event& e : m_Events) n += e.kind == kind;
		return n;
	}
	const Event* Last(Event::Kind kind) const
	{
		for (size_t i = m_Events.size(); i-- > 0;)
			if (m_Events[i].kind == kind) return &m_Events[i];
		return NULL;
	}
	std::vector<const Event*> Reads() const
	{
		std::vector<const Event*> Result;
		for (const Event& e : m_Events)
			if (e.kind == Event::READ) Result.push_back(&e);
		return Result;
	}

private:
	Event Make(Event::Kind kind, WORD wSocketID)
	{
		Event e;
		e.kind = kind;
		e.wSocketID = wSocketID;
		e.nCode = 0;
		e.Command.wMainCmdID = 0;
		e.Command.wSubCmdID = 0;
		e.cbStatus = m_pSocket != NULL ? m_pSocket->GetSocketStatus() : 0xFF;
		e.dwThreadID = GetCurrentThreadId();
		e.nDepth = m_nDepth + 1;
		return e;
	}
	bool Record(const Event& e)
	{
		m_nDepth++;
		if (m_nDepth > m_nMaxDepth) m_nMaxDepth = m_nDepth;
		m_Events.push_back(e);
		Event Copy = e;
		if (m_Hook) m_Hook(Copy);
		m_nDepth--;
		return true;
	}
};

// A socket made by the creation function with its sink set.
inline ITCPSocket* NewSocket(CRecordingSink& Sink)
{
	ITCPSocket* pSocket = static_cast<ITCPSocket*>(CreateTCPSocket(IID_ITCPSocket, VER_ITCPSocket));
	if (pSocket == NULL) return NULL;
	Sink.m_pSocket = pSocket;
	pSocket->SetTCPSocketSink(static_cast<IUnknownEx*>(static_cast<ITCPSocketSink*>(&Sink)));
	return pSocket;
}

} // namespace tether_test
