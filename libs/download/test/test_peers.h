// What the download tests share: the servers' ports, a bounded message pump and the body
// patterns of the served files.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include <MessagePump.h>

namespace download_test {

// A port from core_peers\ports.ini beside the test program; 0 when the servers are missing.
inline UINT PeerPort(LPCWSTR pszName)
{
	WCHAR szPath[MAX_PATH];
	GetModuleFileNameW(NULL, szPath, MAX_PATH);
	wcscpy(wcsrchr(szPath, L'\\') + 1, L"core_peers\\ports.ini");
	return GetPrivateProfileIntW(L"Ports", pszName, 0, szPath);
}

inline std::wstring Url(LPCWSTR pszServer, LPCWSTR pszPath)
{
	return L"http://127.0.0.1:" + std::to_wstring(PeerPort(pszServer)) + pszPath;
}

using kivo_test::PumpUntil;

// files/a.exe, new/a.exe and the generated bodies of the fault server.
inline std::vector<BYTE> FileA() { std::vector<BYTE> v(40000); for (size_t i = 0; i < v.size(); i++) v[i] = BYTE((i * 7 + 3) % 256); return v; }
inline std::vector<BYTE> FileB() { std::vector<BYTE> v(12345); for (size_t i = 0; i < v.size(); i++) v[i] = BYTE((i * 11 + 5) % 256); return v; }
inline std::vector<BYTE> Generated(size_t n) { std::vector<BYTE> v(n); for (size_t i = 0; i < n; i++) v[i] = BYTE(i % 251); return v; }

} // namespace download_test
