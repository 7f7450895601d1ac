// A stand-in for the launcher, copied by the lobby's tests into a folder as "Vorlo.exe". It
// writes how it was started into "launcher_record.txt" of its own folder (UTF-16, one line
// each: the whole command line, then the working folder) and ends with the exit code that
// "launcher_exit.txt" of its folder holds (0 when there is none).
#include <windows.h>
#include <cstdio>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
	wchar_t szFolder[MAX_PATH] = L"";
	::GetModuleFileNameW(NULL, szFolder, MAX_PATH);
	wchar_t* pSlash = wcsrchr(szFolder, L'\\');
	if (pSlash != NULL)
		pSlash[1] = 0;
	wchar_t szCurrent[MAX_PATH] = L"";
	::GetCurrentDirectoryW(MAX_PATH, szCurrent);

	std::wstring strRecord = std::wstring(::GetCommandLineW()) + L"\n" + szCurrent + L"\n";
	std::wstring strPath = std::wstring(szFolder) + L"launcher_record.txt";
	HANDLE hFile = ::CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
		FILE_ATTRIBUTE_NORMAL, NULL);
	if (hFile != INVALID_HANDLE_VALUE)
	{
		DWORD dwWritten = 0;
		::WriteFile(hFile, strRecord.data(), (DWORD)(strRecord.size() * sizeof(wchar_t)),
			&dwWritten, NULL);
		::CloseHandle(hFile);
	}

	int nExitCode = 0;
	FILE* pExit = _wfopen((std::wstring(szFolder) + L"launcher_exit.txt").c_str(), L"r");
	if (pExit != NULL)
	{
		if (fscanf(pExit, "%d", &nExitCode) != 1)
			nExitCode = 0;
		fclose(pExit);
	}
	return nExitCode;
}
