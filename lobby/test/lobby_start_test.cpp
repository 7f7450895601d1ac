// Lobby.exe as a whole program under Wine: each case copies the program with the suite's
// libraries into a folder of its own (with or without the stand-in launcher as "Vorlo.exe",
// "Launcher.ini", "Visage.dll" and "Roster.dll"), starts it with a command line and watches
// how start-up ends: the launcher's record, the main window of the lobby's class, the exit
// code, and the registry values written. One picture of the main window after start-up is kept
// beside the test programs ("lobby_start_frame.bmp") and checked.
#include "lobby_test_util.h"
#include <LobbyApp.h>
#include <dib_target.h>
#include <screenshot.h>
#include <vector>

using namespace lobby_test;

namespace {

const DWORD kStartTimeOut = 30000;

// The lobby program and the libraries it loads, copied from the build's program folder.
std::wstring BinFolder()
{
	return ProgramFolder() + L"..\\..\\bin\\";
}

std::vector<std::wstring> ProgramFiles()
{
	std::vector<std::wstring> files;
	WIN32_FIND_DATAW data;
	HANDLE hFind = ::FindFirstFileW((BinFolder() + L"*").c_str(), &data);
	if (hFind == INVALID_HANDLE_VALUE)
		return files;
	do
	{
		std::wstring name = data.cFileName;
		if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
			continue;
		size_t n = name.size();
		bool bDll = n > 4 && _wcsicmp(name.c_str() + n - 4, L".dll") == 0;
		if (bDll || _wcsicmp(name.c_str(), L"Lobby.exe") == 0)
			files.push_back(name);
	} while (::FindNextFileW(hFind, &data));
	::FindClose(hFind);
	return files;
}

// A folder with the lobby as a case sets it up.
struct Install
{
	bool bLauncher = false;
	int nAllowMultiple = -1;       // -1: no Launcher.ini
	bool bVisage = true;
	bool bRoster = true;
};

std::wstring MakeInstall(const wchar_t* pszName, const Install& install)
{
	std::wstring folder = ProgramFolder() + pszName + L"\\";
	::CreateDirectoryW(folder.c_str(), NULL);
	for (const wchar_t* pszFile : { L"launcher_record.txt", L"Vorlo.exe", L"Launcher.ini",
			L"launcher_exit.txt" })
		::DeleteFileW((folder + pszFile).c_str());
	for (const std::wstring& file : ProgramFiles())
	{
		if ((!install.bVisage && file == L"Visage.dll") || (!install.bRoster && file == L"Roster.dll"))
		{
			::DeleteFileW((folder + file).c_str());
			continue;
		}
		EXPECT_TRUE(::CopyFileW((BinFolder() + file).c_str(), (folder + file).c_str(), FALSE))
			<< "copy of " << std::string(file.begin(), file.end());
	}
	if (install.bLauncher)
	{
		EXPECT_TRUE(::CopyFileW((ProgramFolder() + L"lobbytest_launcher.exe").c_str(),
			(folder + L"Vorlo.exe").c_str(), FALSE));
	}
	if (install.nAllowMultiple >= 0)
	{
		EXPECT_TRUE(WriteText(folder + L"Launcher.ini",
			"[Launcher]\r\nAllowMultipleInstances=" + std::to_string(install.nAllowMultiple) + "\r\n"));
	}
	return folder;
}

// A running or ended Lobby.exe.
class LobbyProcess
{
public:
	LobbyProcess(const std::wstring& folder, const wchar_t* pszArgs)
	{
		std::wstring program = folder + L"Lobby.exe";
		std::wstring line = L"\"" + program + L"\"";
		if (pszArgs != NULL && pszArgs[0] != 0)
			line += std::wstring(L" ") + pszArgs;
		STARTUPINFOW si = { sizeof(si) };
		// Started from another folder: the lobby must find its files by its own path.
		if (!::CreateProcessW(program.c_str(), &line[0], NULL, NULL, FALSE, 0, NULL,
				ProgramFolder().c_str(), &si, &m_pi))
			ADD_FAILURE() << "Lobby.exe could not be started: " << ::GetLastError();
	}
	~LobbyProcess()
	{
		if (m_pi.hProcess != NULL)
		{
			if (::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT)
			{
				Close();
				if (!WaitForExit(15000))
					::TerminateProcess(m_pi.hProcess, 99);
			}
			::CloseHandle(m_pi.hProcess);
			::CloseHandle(m_pi.hThread);
		}
	}
	bool WaitForExit(DWORD dwTimeOut = kStartTimeOut)
	{
		return m_pi.hProcess != NULL && kivo_test::PumpUntil([&] {
			return ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0;
		}, dwTimeOut);
	}
	DWORD ExitCode()
	{
		DWORD dwCode = 1000;
		if (m_pi.hProcess != NULL)
			::GetExitCodeProcess(m_pi.hProcess, &dwCode);
		return dwCode;
	}
	bool Running() { return m_pi.hProcess != NULL && ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT; }
	// The main window of this process, NULL when there is none.
	HWND MainWindow()
	{
		struct Search { DWORD dwPid; HWND hWnd; } search = { m_pi.dwProcessId, NULL };
		// Every window of the lobby's class; the one of this process.
		HWND hWnd = NULL;
		while ((hWnd = ::FindWindowExW(NULL, hWnd, LOBBY_WINDOW_CLASS, NULL)) != NULL)
		{
			DWORD dwPid = 0;
			::GetWindowThreadProcessId(hWnd, &dwPid);
			if (dwPid == search.dwPid)
				return hWnd;
		}
		return search.hWnd;
	}
	// Whether the process has any visible top-level window (a message box, say).
	bool AnyVisibleWindow()
	{
		struct Search { DWORD dwPid; bool bFound; } search = { m_pi.dwProcessId, false };
		HWND hWnd = NULL;
		while ((hWnd = ::FindWindowExW(NULL, hWnd, NULL, NULL)) != NULL)
		{
			DWORD dwPid = 0;
			::GetWindowThreadProcessId(hWnd, &dwPid);
			if (dwPid == search.dwPid && ::IsWindowVisible(hWnd))
				return true;
		}
		return search.bFound;
	}
	HWND WaitForMainWindow()
	{
		HWND hWnd = NULL;
		kivo_test::PumpUntil([&] {
			hWnd = MainWindow();
			return hWnd != NULL || !Running();
		}, kStartTimeOut);
		return hWnd;
	}
	void Close()
	{
		HWND hWnd = MainWindow();
		if (hWnd != NULL)
			::PostMessageW(hWnd, WM_CLOSE, 0, 0);
	}

private:
	PROCESS_INFORMATION m_pi = {};
};

// Ends either with a main window or with the process's end; watches for any window meanwhile.
struct StartOutcome
{
	HWND hMainWnd = NULL;
	bool bEnded = false;
	DWORD dwExitCode = 0;
	bool bSawWindow = false;
};

StartOutcome WatchStart(LobbyProcess& lobby)
{
	StartOutcome outcome;
	kivo_test::PumpUntil([&] {
		if (lobby.AnyVisibleWindow())
			outcome.bSawWindow = true;
		// The main window counts once it exists: the lobby's frame stays hidden until a logon.
		outcome.hMainWnd = lobby.MainWindow();
		return outcome.hMainWnd != NULL || !lobby.Running();
	}, kStartTimeOut);
	if (!lobby.Running())
	{
		outcome.bEnded = true;
		outcome.dwExitCode = lobby.ExitCode();
	}
	return outcome;
}

DWORD ReadDword(HKEY hRoot, const wchar_t* pszKey, const wchar_t* pszValue)
{
	DWORD dwValue = 0, dwSize = sizeof(dwValue), dwType = 0;
	if (::RegGetValueW(hRoot, pszKey, pszValue, RRF_RT_REG_DWORD, &dwType, &dwValue, &dwSize) != ERROR_SUCCESS)
		return 0xFFFFFFFF;
	return dwValue;
}

std::wstring ReadString(HKEY hRoot, const wchar_t* pszKey, const wchar_t* pszValue)
{
	wchar_t szValue[MAX_PATH] = L"";
	DWORD dwSize = sizeof(szValue);
	if (::RegGetValueW(hRoot, pszKey, pszValue, RRF_RT_REG_SZ, NULL, szValue, &dwSize) != ERROR_SUCCESS)
		return L"<none>";
	return szValue;
}

const wchar_t kEmulationKey[] =
	L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
const wchar_t kLobbyKey[] = L"Software\\KivoQPGame\\Lobby";
const wchar_t kOptionKey[] = L"Software\\KivoQPGame\\Lobby\\Option\\Golbal";

void ClearRegistry()
{
	::RegDeleteKeyValueW(HKEY_CURRENT_USER, kEmulationKey, L"Lobby.exe");
	::RegDeleteKeyValueW(HKEY_CURRENT_USER, kLobbyKey, L"InstallPath");
}

enum Expect { Runs, HandedOver, NoComponent };

// One start of a lobby in a folder of its own, no other lobby running.
TEST(LobbyStart, CommandLinesAndFiles)
{
	struct Case
	{
		const char* pszName;
		Install install;
		const wchar_t* pszArgs;
		Expect expect;
		const wchar_t* pszLauncherArgs;   // the launcher's arguments when it must be started
	};
	const Case cases[] = {
		{ "no flag, launcher present", { true, -1 }, L"", HandedOver, L"/wait" },
		{ "no flag, launcher present, several allowed", { true, 1 }, L"", HandedOver, L"/wait" },
		{ "flag", { true, 0 }, L"/fromlauncher", Runs, NULL },
		{ "flag inside another argument", { true, -1 }, L"x/fromlauncherY", Runs, NULL },
		{ "flag in another case", { true, -1 }, L"/FromLauncher", HandedOver, L"/wait" },
		{ "no flag, no launcher", { false, -1 }, L"", Runs, NULL },
		{ "no Visage.dll", { false, -1, false, true }, L"/fromlauncher", NoComponent, NULL },
		{ "no Roster.dll", { false, -1, true, false }, L"/fromlauncher", NoComponent, NULL },
		{ "neither component", { false, -1, false, false }, L"", NoComponent, NULL },
	};
	int nCase = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		ClearRegistry();
		std::wstring folder = MakeInstall((L"start_" + std::to_wstring(nCase++)).c_str(), c.install);
		LobbyProcess lobby(folder, c.pszArgs);
		StartOutcome outcome = WatchStart(lobby);
		switch (c.expect)
		{
		case Runs:
			EXPECT_NE(outcome.hMainWnd, (HWND)NULL);
			EXPECT_FALSE(outcome.bEnded);
			break;
		case HandedOver:
			EXPECT_TRUE(outcome.bEnded);
			EXPECT_EQ(outcome.dwExitCode, (DWORD)LobbyStart_HandedOver);
			EXPECT_FALSE(outcome.bSawWindow);
			break;
		case NoComponent:
			EXPECT_TRUE(outcome.bEnded);
			EXPECT_EQ(outcome.dwExitCode, (DWORD)LobbyStart_NoComponent);
			EXPECT_FALSE(outcome.bSawWindow);   // no window and no message
			break;
		}
		if (c.pszLauncherArgs != NULL)
		{
			LauncherRecord record = WaitForLauncherRecord(folder);
			ASSERT_TRUE(record.bStarted);
			std::wstring tail = std::wstring(L" ") + c.pszLauncherArgs;
			ASSERT_GE(record.strCommandLine.size(), tail.size());
			EXPECT_EQ(record.strCommandLine.substr(record.strCommandLine.size() - tail.size()), tail);
			EXPECT_NE(record.strCommandLine.find(L"Vorlo.exe"), std::wstring::npos);
			EXPECT_EQ(WithoutSlash(record.strFolder), WithoutSlash(folder));
		}
		else
		{
			EXPECT_FALSE(ReadLauncherRecord(folder).bStarted);
		}
		// The values are written on every start that gets past the single-instance check.
		bool bWritten = c.expect != HandedOver;
		EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kEmulationKey, L"Lobby.exe"),
			bWritten ? 11001u : 0xFFFFFFFFu);
		EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kLobbyKey, L"InstallPath"),
			bWritten ? WithoutSlash(folder) : std::wstring(L"<none>"));
		if (c.expect == Runs)
		{
			lobby.Close();
			EXPECT_TRUE(lobby.WaitForExit());
			EXPECT_EQ(lobby.ExitCode(), 0u);
		}
	}
}

// A start that hands over to the launcher keeps the player's options: they are saved at the
// end only by a lobby that loaded them.
TEST(LobbyStart, AHandOverKeepsTheOptions)
{
	HKEY hKey = NULL;
	ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kOptionKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL,
		&hKey, NULL), ERROR_SUCCESS);
	DWORD dwOff = 0;
	::RegSetValueExW(hKey, L"WriteCookie", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwOff), sizeof(dwOff));
	::RegCloseKey(hKey);
	std::wstring folder = MakeInstall(L"options", { true, -1 });
	{
		LobbyProcess lobby(folder, L"");
		ASSERT_TRUE(lobby.WaitForExit());
		EXPECT_EQ(lobby.ExitCode(), (DWORD)LobbyStart_HandedOver);
	}
	EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kOptionKey, L"WriteCookie"), 0u);
	// A lobby that ran saves them as it loaded them.
	{
		LobbyProcess lobby(folder, L"/fromlauncher");
		ASSERT_NE(lobby.WaitForMainWindow(), (HWND)NULL);
		lobby.Close();
		ASSERT_TRUE(lobby.WaitForExit());
	}
	EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kOptionKey, L"WriteCookie"), 0u);
}

// A second lobby beside a running one.
TEST(LobbyStart, SecondInstance)
{
	struct Case
	{
		const char* pszName;
		int nAllowMultiple;
		const wchar_t* pszSecondArgs;
		bool bSecondRuns;
		DWORD dwSecondExit;
		const wchar_t* pszLauncherLine;   // the launcher's whole line's end, NULL: not started
	};
	const Case cases[] = {
		{ "one allowed, with flag", 0, L"/fromlauncher", false, LobbyStart_OtherActivated, NULL },
		{ "one allowed, no ini", -1, L"/fromlauncher", false, LobbyStart_OtherActivated, NULL },
		{ "several allowed, with flag", 1, L"/fromlauncher", true, 0, NULL },
		{ "several allowed, no flag", 1, L"", false, LobbyStart_HandedOver, L"Vorlo.exe\"" },
	};
	int nCase = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		std::wstring folder = MakeInstall((L"second_" + std::to_wstring(nCase++)).c_str(),
			{ true, c.nAllowMultiple });
		LobbyProcess first(folder, L"/fromlauncher");
		HWND hFirst = first.WaitForMainWindow();
		ASSERT_NE(hFirst, (HWND)NULL);
		::ShowWindow(hFirst, SW_MINIMIZE);
		ASSERT_TRUE(kivo_test::PumpUntil([&] { return ::IsIconic(hFirst) != FALSE; }, 5000));

		LobbyProcess second(folder, c.pszSecondArgs);
		StartOutcome outcome = WatchStart(second);
		if (c.bSecondRuns)
		{
			EXPECT_NE(outcome.hMainWnd, (HWND)NULL);
			EXPECT_NE(outcome.hMainWnd, hFirst);
			EXPECT_TRUE(::IsIconic(hFirst));   // left as it was
		}
		else
		{
			EXPECT_TRUE(outcome.bEnded);
			EXPECT_EQ(outcome.dwExitCode, c.dwSecondExit);
			EXPECT_FALSE(outcome.bSawWindow);
			if (c.dwSecondExit == LobbyStart_OtherActivated)
			{
				// The first lobby brought forward: restored and shown, nothing of it lost.
				EXPECT_TRUE(kivo_test::PumpUntil([&] { return !::IsIconic(hFirst); }, 5000));
				EXPECT_TRUE(::IsWindowVisible(hFirst));
			}
		}
		if (c.pszLauncherLine != NULL)
		{
			LauncherRecord record = WaitForLauncherRecord(folder);
			ASSERT_TRUE(record.bStarted);
			// No parameters: the line ends with the program's name.
			std::wstring tail = c.pszLauncherLine;
			ASSERT_GE(record.strCommandLine.size(), tail.size());
			EXPECT_EQ(record.strCommandLine.substr(record.strCommandLine.size() - tail.size()), tail);
		}
		EXPECT_TRUE(first.Running());
		EXPECT_EQ(first.MainWindow(), hFirst);
	}
}

// The main window after start-up: the lobby's class and caption, on the screen, drawn.
TEST(LobbyStart, TheMainWindowAfterStartUp)
{
	std::wstring folder = MakeInstall(L"window", { false, -1 });
	LobbyProcess lobby(folder, L"/fromlauncher");
	HWND hWnd = lobby.WaitForMainWindow();
	ASSERT_NE(hWnd, (HWND)NULL);
	wchar_t szCaption[64] = L"";
	::GetWindowTextW(hWnd, szCaption, 64);
	EXPECT_STREQ(szCaption, LOBBY_MAIN_CAPTION);
	EXPECT_EQ((DWORD)::GetWindowLongW(hWnd, GWL_STYLE) & (WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS),
		(DWORD)(WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
	EXPECT_EQ(::GetClassLongPtrW(hWnd, GCL_STYLE) & CS_DBLCLKS, (ULONG_PTR)CS_DBLCLKS);
	// The class's icon is the program's icon group 128 (another process's class icon cannot be
	// read here, so the program file is asked for it).
	HMODULE hProgram = ::LoadLibraryExW((folder + L"Lobby.exe").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
	ASSERT_NE(hProgram, (HMODULE)NULL);
	HICON hIcon = (HICON)::LoadImageW(hProgram, MAKEINTRESOURCEW(128), IMAGE_ICON, 32, 32, 0);
	EXPECT_NE(hIcon, (HICON)NULL);
	if (hIcon != NULL)
		::DestroyIcon(hIcon);
	::FreeLibrary(hProgram);
	RECT rc;
	::GetWindowRect(hWnd, &rc);
	EXPECT_GT(rc.right - rc.left, 0);
	EXPECT_GT(rc.bottom - rc.top, 0);

	// The program's UI thread answers (nothing made during the frame's creation holds it).
	DWORD_PTR dwResult = 0;
	EXPECT_NE(::SendMessageTimeoutW(hWnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &dwResult), (LRESULT)0);
	if (!::IsWindowVisible(hWnd))
		::ShowWindow(hWnd, SW_SHOWNORMAL);
	::SetForegroundWindow(hWnd);
	RECT rcClient;
	::GetClientRect(hWnd, &rcClient);
	ASSERT_GT(rcClient.right, 20);
	ASSERT_GT(rcClient.bottom, 20);
	// The frame's border colour: its left border piece (bitmap 176) in the program's resources.
	COLORREF crBorder = CLR_INVALID;
	hProgram = ::LoadLibraryExW((folder + L"Lobby.exe").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
	ASSERT_NE(hProgram, (HMODULE)NULL);
	HBITMAP hBorder = (HBITMAP)::LoadImageW(hProgram, MAKEINTRESOURCEW(176), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
	if (hBorder != NULL)
	{
		HDC hMemDC = ::CreateCompatibleDC(NULL);
		HGDIOBJ hOld = ::SelectObject(hMemDC, hBorder);
		crBorder = ::GetPixel(hMemDC, 0, 4);
		::SelectObject(hMemDC, hOld);
		::DeleteDC(hMemDC);
		::DeleteObject(hBorder);
	}
	::FreeLibrary(hProgram);
	ASSERT_NE(crBorder, CLR_INVALID);
	// The frame maximised by itself reaches 2 pixels past every side of the work area: only the
	// part of the client area on the screen can be read back (a read beyond the screen's edge
	// gives nothing at all).
	RECT rcOnScreen = rcClient;
	::MapWindowPoints(hWnd, NULL, reinterpret_cast<POINT*>(&rcOnScreen), 2);
	const POINT ptOrigin = { rcOnScreen.left, rcOnScreen.top };
	const RECT rcScreen = { 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN) };
	ASSERT_TRUE(::IntersectRect(&rcOnScreen, &rcOnScreen, &rcScreen));
	DibTarget picture(rcOnScreen.right - rcOnScreen.left, rcOnScreen.bottom - rcOnScreen.top);
	// A pixel of the client area by its client coordinates.
	auto At = [&](int x, int y) { return picture.At(x + ptOrigin.x - rcOnScreen.left, y + ptOrigin.y - rcOnScreen.top); };
	// Drawn once the window has painted: wait for the left border and the bottom border to show
	// the frame's border colour.
	const int cx = rcClient.right, cy = rcClient.bottom;
	bool bDrawn = kivo_test::PumpUntil([&] {
		::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
		kivo_test::CaptureScreen(rcOnScreen, picture);
		return At(2, cy / 2) == crBorder && At(cx / 2, cy - 3) == crBorder;
	}, 10000);
	kivo_test::SaveBitmap(picture, kivo_test::BesideProgram(L"lobby_start_frame.bmp"));
	EXPECT_TRUE(bDrawn);
	EXPECT_EQ(At(2, cy / 2), crBorder);
	EXPECT_EQ(At(cx - 3, cy / 2), crBorder);
	// Not one plain colour: the caption band with the logo and the views are drawn too.
	EXPECT_NE(At(cx / 2, cy / 2), crBorder);
	// The logo's lower rows (the system's tray window may lie over the screen's top-left corner).
	int nLogoPixels = 0;
	for (int y = 46; y < 67; y += 3)
		for (int x = 10; x < 203; x += 3)
			if (At(x, y) != At(260, 100) && At(x, y) != crBorder) nLogoPixels++;
	EXPECT_GT(nLogoPixels, 20);
}

} // namespace
