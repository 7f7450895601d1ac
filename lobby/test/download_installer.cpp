// The installer that the download window's tests serve, signed, unsigned and changed. Started,
// it writes its whole command line (UTF-16) to "<its own path>.ran"; while a file "hold" lies
// in its folder it waits (30 s at most), so that a test can see the row in its installing
// state; then it ends with exit code 7 (the window treats any exit code as installed).
#include <windows.h>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
	wchar_t szPath[MAX_PATH] = L"";
	::GetModuleFileNameW(NULL, szPath, MAX_PATH);
	const std::wstring strPath = szPath;
	const std::wstring strFolder = strPath.substr(0, strPath.find_last_of(L'\\') + 1);

	const std::wstring strRecord = ::GetCommandLineW();
	const std::wstring strTemp = strPath + L".ran.tmp";
	HANDLE hFile = ::CreateFileW(strTemp.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
		FILE_ATTRIBUTE_NORMAL, NULL);
	if (hFile != INVALID_HANDLE_VALUE)
	{
		DWORD dwWritten = 0;
		::WriteFile(hFile, strRecord.data(), DWORD(strRecord.size() * sizeof(wchar_t)), &dwWritten, NULL);
		::CloseHandle(hFile);
		// Whole or not at all: a reader never sees half a record.
		::MoveFileExW(strTemp.c_str(), (strPath + L".ran").c_str(), MOVEFILE_REPLACE_EXISTING);
	}

	// Waits for the folder's names to change until "hold" is gone (30 s at most).
	const std::wstring strHold = strFolder + L"hold";
	HANDLE hChange = ::FindFirstChangeNotificationW(strFolder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
	const DWORD dwStart = ::GetTickCount();
	while (hChange != INVALID_HANDLE_VALUE && ::GetFileAttributesW(strHold.c_str()) != INVALID_FILE_ATTRIBUTES)
	{
		const DWORD dwElapsed = ::GetTickCount() - dwStart;
		if (dwElapsed >= 30000 || ::WaitForSingleObject(hChange, 30000 - dwElapsed) != WAIT_OBJECT_0) break;
		::FindNextChangeNotification(hChange);
	}
	if (hChange != INVALID_HANDLE_VALUE) ::FindCloseChangeNotification(hChange);
	return 7;
}
