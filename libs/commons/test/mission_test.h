// What the mission-connection tests share: the servers' ports, the work-directory files (server
// list, connection file, logon trace), a bounded message pump and a mission that records its
// events.
#pragma once
#include <winsock2.h>
#include <Commons.h>
#include <GlobalServer.h>
#include <ParameterGlobal.h>
#include <QXEncrypt.h>
#include <QXService.h>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <MessagePump.h>

namespace mission_test {

inline std::wstring WorkFile(LPCWSTR pszName)
{
	WCHAR szDirectory[MAX_PATH] = L"";
	CQXService::GetWorkDirectory(szDirectory, MAX_PATH);
	return std::wstring(szDirectory) + L"\\" + pszName;
}

// A port from commons_peers\ports.ini in the work directory; 0 when the servers are missing.
inline WORD PeerPort(LPCWSTR pszName)
{
	return WORD(GetPrivateProfileIntW(L"Ports", pszName, 0, WorkFile(L"commons_peers\\ports.ini").c_str()));
}

inline std::wstring Text(unsigned n) { return std::to_wstring(n); }

inline std::string Utf8(const std::wstring& text)
{
	int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), NULL, 0, NULL, NULL);
	std::string s(size_t(n > 0 ? n : 0), '\0');
	if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &s[0], n, NULL, NULL);
	return s;
}

inline std::wstring Wide(const std::string& text)
{
	int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), int(text.size()), NULL, 0);
	std::wstring s(size_t(n > 0 ? n : 0), L'\0');
	if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), int(text.size()), &s[0], n);
	return s;
}

// The digest form of a password, as the requests carry it.
inline std::wstring Digest(LPCWSTR pszPassword)
{
	WCHAR szDigest[LEN_MD5] = L"";
	CQXEncrypt::MD5Encrypt(pszPassword, szDigest);
	return szDigest;
}

// One line of a scripted server's packet log: "PORT CONN recv main=M sub=S size=N" (or send).
struct LoggedPacket
{
	int nPort;
	int nConnection;
	std::string strWay;   // recv, send
	int nMain, nSub, nSize;
};

// A whole file's bytes (empty when it cannot be read).
inline std::string ReadFile(const std::wstring& path)
{
	std::ifstream in(path.c_str(), std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

// The packet lines of a scripted server's log from byte nFrom on (what a test has caused since
// it marked the log's length).
inline std::vector<LoggedPacket> LoggedPackets(const std::wstring& path, size_t nFrom = 0)
{
	std::vector<LoggedPacket> Packets;
	const std::string text = ReadFile(path);
	std::istringstream in(text.size() > nFrom ? text.substr(nFrom) : std::string());
	std::string line;
	while (std::getline(in, line))
	{
		LoggedPacket p = {};
		char szWay[8] = "";
		if (sscanf(line.c_str(), "%d %d %7s main=%d sub=%d size=%d", &p.nPort, &p.nConnection, szWay, &p.nMain, &p.nSub, &p.nSize) == 6)
		{
			p.strWay = szWay;
			Packets.push_back(p);
		}
	}
	return Packets;
}

inline DWORD Loopback() { return inet_addr("127.0.0.1"); }

// The server list and the connection file, written as the installation delivers them.
class CServerFiles
{
public:
	CServerFiles() { Clear(); }
	~CServerFiles() { Clear(); }

	static void Clear()
	{
		DeleteFileW(WorkFile(L"ServerInfo.INI").c_str());
		DeleteFileW(WorkFile(L"ClientConnection.ini").c_str());
	}

	// A server's section (port, address as its decimal DWORD, scrambled host name); a NULL
	// domain leaves the host name out.
	static void Entry(LPCWSTR pszName, WORD wPort, DWORD dwAddress, LPCWSTR pszDomain = L"localhost")
	{
		WCHAR szSection[LEN_MD5];
		CQXEncrypt::MD5Encrypt(pszName, szSection);
		std::wstring strList = WorkFile(L"ServerInfo.INI");
		WritePrivateProfileStringW(szSection, L"ServerPort", Text(wPort).c_str(), strList.c_str());
		WritePrivateProfileStringW(szSection, L"ServerAddr", Text(dwAddress).c_str(), strList.c_str());
		if (pszDomain != NULL)
			WritePrivateProfileStringW(szSection, L"ServerDomain", Scrambled(pszDomain).c_str(), strList.c_str());
	}

	// The list's names in index order.
	static void List(const std::vector<std::wstring>& Names)
	{
		std::wstring strList = WorkFile(L"ServerInfo.INI");
		WritePrivateProfileStringW(L"ServerInfo", L"ItemCount", Text(unsigned(Names.size())).c_str(), strList.c_str());
		for (size_t i = 0; i < Names.size(); i++)
			WritePrivateProfileStringW(L"ServerInfo", (L"ItemDescribe" + Text(unsigned(i + 1))).c_str(),
				Scrambled(Names[i].c_str()).c_str(), strList.c_str());
	}

	static void LastServer(LPCWSTR pszName)
	{
		CGlobalServer GlobalServer;
		GlobalServer.SetLastServerName(pszName);
	}

	// The default lobby-server address setting.
	static void DefaultServer(LPCWSTR pszName)
	{
		WritePrivateProfileStringW(L"Server", L"DefaultServer", pszName, WorkFile(L"ClientConnection.ini").c_str());
	}

private:
	static std::wstring Scrambled(LPCWSTR pszText)
	{
		WCHAR szForm[1024] = L"";
		CQXEncrypt::XorEncrypt(pszText, szForm, _countof(szForm));
		return szForm;
	}
};

// The logon trace of this process, line by line.
inline void ClearTrace()
{
	DeleteFileW(WorkFile(L"LogonTrace.log").c_str());
}

inline std::vector<std::wstring> TraceLines()
{
	std::vector<std::wstring> Lines;
	HANDLE hFile = CreateFileW(WorkFile(L"LogonTrace.log").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
		NULL, OPEN_EXISTING, 0, NULL);
	if (hFile == INVALID_HANDLE_VALUE) return Lines;
	std::string Bytes;
	char szBuffer[65536];
	DWORD dwRead = 0;
	while (::ReadFile(hFile, szBuffer, sizeof(szBuffer), &dwRead, NULL) && dwRead > 0) Bytes.append(szBuffer, dwRead);
	CloseHandle(hFile);
	int nChars = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Bytes.data(), int(Bytes.size()), NULL, 0);
	if (nChars <= 0) return Lines;
	std::wstring Text(size_t(nChars), L'\0');
	MultiByteToWideChar(CP_UTF8, 0, Bytes.data(), int(Bytes.size()), &Text[0], nChars);
	size_t nStart = 0;
	for (;;)
	{
		size_t nEnd = Text.find(L"\r\n", nStart);
		if (nEnd == std::wstring::npos) break;
		Lines.push_back(Text.substr(nStart, nEnd - nStart));
		nStart = nEnd + 2;
	}
	return Lines;
}

// "server:port" of every connection attempt, in order, from the trace.
inline std::vector<std::wstring> TracedAttempts()
{
	std::vector<std::wstring> Attempts;
	for (const std::wstring& Line : TraceLines())
	{
		size_t nAt = Line.find(L"发起连接 server=");
		if (nAt == std::wstring::npos) nAt = Line.find(L"连接失败，切换到 server=");
		if (nAt == std::wstring::npos) continue;
		size_t nServer = Line.find(L"server=", nAt) + 7;
		std::wstring Server = Line.substr(nServer, Line.find(L" ip=", nServer) - nServer);
		size_t nPort = Line.find(L"port=", nServer) + 5;
		size_t nPortEnd = Line.find_first_not_of(L"0123456789", nPort);
		Attempts.push_back(Server + L":" + Line.substr(nPort, nPortEnd == std::wstring::npos ? std::wstring::npos : nPortEnd - nPort));
	}
	return Attempts;
}

inline size_t CountTrace(LPCWSTR pszPiece)
{
	size_t n = 0;
	for (const std::wstring& Line : TraceLines()) n += Line.find(pszPiece) != std::wstring::npos;
	return n;
}

using kivo_test::PumpUntil;
using kivo_test::PumpFor;

struct MissionEvent
{
	enum Kind { LINK, SHUT, READ } kind;
	int nCode;
	TCP_Command Command;
	std::vector<BYTE> Data;
	bool bActive;      // the mission's active flag while the event ran
};

// A mission that records its events; an optional hook runs inside each one.
class CTestMission : public CMissionItem
{
public:
	std::vector<MissionEvent> m_Events;
	std::function<void(CTestMission&, const MissionEvent&)> m_Hook;

	bool OnEventMissionLink(INT nErrorCode) override
	{
		MissionEvent e = { MissionEvent::LINK, nErrorCode, { 0, 0 }, {}, GetActiveStatus() };
		return Record(e);
	}
	bool OnEventMissionShut(BYTE cbShutReason) override
	{
		MissionEvent e = { MissionEvent::SHUT, cbShutReason, { 0, 0 }, {}, GetActiveStatus() };
		return Record(e);
	}
	bool OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize) override
	{
		const BYTE* pcb = static_cast<const BYTE*>(pData);
		MissionEvent e = { MissionEvent::READ, 0, Command, std::vector<BYTE>(pcb, pcb + wDataSize), GetActiveStatus() };
		return Record(e);
	}

	size_t Count(MissionEvent::Kind kind) const
	{
		size_t n = 0;
		for (const MissionEvent& e : m_Events) n += e.kind == kind;
		return n;
	}
	const MissionEvent* Last(MissionEvent::Kind kind) const
	{
		for (size_t i = m_Events.size(); i-- > 0;)
			if (m_Events[i].kind == kind) return &m_Events[i];
		return NULL;
	}

private:
	bool Record(const MissionEvent& e)
	{
		m_Events.push_back(e);
		if (m_Hook)
		{
			// The hook may delete this mission: copy what it needs first.
			auto Hook = m_Hook;
			MissionEvent Copy = e;
			Hook(*this, Copy);
		}
		return true;
	}
};

// The lobby options every test starts from: no proxy, no close delay.
inline void ResetOptions()
{
	CParameterGlobal* pParameterGlobal = CParameterGlobal::GetInstance();
	pParameterGlobal->m_cbProxyType = PROXY_NONE;
	memset(&pParameterGlobal->m_ProxyServer, 0, sizeof(pParameterGlobal->m_ProxyServer));
	pParameterGlobal->m_wCloseDelay = 0;
}

} // namespace mission_test
