// What the lobby's tests share: folders beside the test programs, the stand-in launcher's
// record, and files written and read whole.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <gtest/gtest.h>
#include <MessagePump.h>
#include <string>

namespace lobby_test {

// The folder of the running test program, with a trailing backslash.
inline std::wstring ProgramFolder()
{
	wchar_t szPath[MAX_PATH] = L"";
	::GetModuleFileNameW(NULL, szPath, MAX_PATH);
	wchar_t* pSlash = wcsrchr(szPath, L'\\');
	if (pSlash != NULL)
		pSlash[1] = 0;
	return szPath;
}

inline bool FileExists(const std::wstring& path)
{
	DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
	return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

inline bool WriteText(const std::wstring& path, const std::string& text)
{
	HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
		FILE_ATTRIBUTE_NORMAL, NULL);
	if (hFile == INVALID_HANDLE_VALUE)
		return false;
	DWORD dwWritten = 0;
	BOOL bOk = ::WriteFile(hFile, text.data(), (DWORD)text.size(), &dwWritten, NULL);
	::CloseHandle(hFile);
	return bOk && dwWritten == text.size();
}

// How the stand-in launcher was started: its command line and its working folder.
struct LauncherRecord
{
	bool bStarted = false;
	std::wstring strCommandLine;
	std::wstring strFolder;
};

inline LauncherRecord ReadLauncherRecord(const std::wstring& folder)
{
	LauncherRecord record;
	HANDLE hFile = ::CreateFileW((folder + L"launcher_record.txt").c_str(), GENERIC_READ,
		FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
	if (hFile == INVALID_HANDLE_VALUE)
		return record;
	std::wstring text(4096, L'\0');
	DWORD dwRead = 0;
	::ReadFile(hFile, &text[0], (DWORD)(text.size() * sizeof(wchar_t)), &dwRead, NULL);
	::CloseHandle(hFile);
	text.resize(dwRead / sizeof(wchar_t));
	size_t nLine = text.find(L'\n');
	if (nLine == std::wstring::npos)
		return record;
	record.bStarted = true;
	record.strCommandLine = text.substr(0, nLine);
	size_t nEnd = text.find(L'\n', nLine + 1);
	record.strFolder = text.substr(nLine + 1, nEnd == std::wstring::npos ? std::wstring::npos : nEnd - nLine - 1);
	return record;
}

// Waits (bounded) for the stand-in launcher's record in the folder.
inline LauncherRecord WaitForLauncherRecord(const std::wstring& folder, DWORD dwTimeOut = 20000)
{
	LauncherRecord record;
	kivo_test::PumpUntil([&] {
		record = ReadLauncherRecord(folder);
		return record.bStarted;
	}, dwTimeOut);
	return record;
}

// The folder without its trailing backslash, as the lobby names its work folder.
inline std::wstring WithoutSlash(std::wstring folder)
{
	if (!folder.empty() && folder.back() == L'\\')
		folder.pop_back();
	return folder;
}

} // namespace lobby_test
