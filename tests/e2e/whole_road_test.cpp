// The whole road of a player, with real programs and servers: a fresh installation holding only
// the launcher is brought up to date by Vorlo.exe from the update server (nginx), the launcher
// starts the lobby it installed, the player types the demo account and password into the real
// logon dialog, the lobby signs in on the scripted lobby server, the main frame shows the
// signed-in player and the server's game list, and a game opened there shows its rooms. A
// screenshot of each step is kept beside the test program.
//
// KIVO_ROAD_BY_HAND=1 (the main job's hand mode) leaves the logon to a person at the display and
// waits up to ten minutes for it.
#include <windows.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>
#include <MessagePump.h>
#include <user_input.h>
#include <screenshot.h>
#include <dib_target.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kivo_test::PumpUntil;

// The logon dialog's fields (the ids of the lobby's dialog resource).
const int kAccountsField = 1057;
const int kPasswordField = 1059;
const WCHAR kLobbyClass[] = L"KivoLobby";
// The main frame's own-user panel and game tree (their child window ids), and the tree's row
// height.
const int kUserPanel = 311;
const int kGameTree = 300;
const int kTreeRowHeight = 26;

std::wstring ProgramFolder()
{
	WCHAR szPath[MAX_PATH] = L"";
	::GetModuleFileNameW(NULL, szPath, MAX_PATH);
	std::wstring s = szPath;
	return s.substr(0, s.find_last_of(L'\\') + 1);
}

std::wstring PeersFolder() { return ProgramFolder() + L"e2e_peers\\"; }

WORD Port(LPCWSTR pszKey)
{
	return WORD(::GetPrivateProfileIntW(L"Ports", pszKey, 0, (PeersFolder() + L"ports.ini").c_str()));
}

std::string ReadFile(const std::wstring& strPath)
{
	std::ifstream f(strPath.c_str(), std::ios::binary);
	std::stringstream s;
	s << f.rdbuf();
	return s.str();
}

bool CopyInto(const std::wstring& strFrom, const std::wstring& strFolder, LPCWSTR pszName)
{
	return ::CopyFileW((strFrom + pszName).c_str(), (strFolder + pszName).c_str(), FALSE) != FALSE;
}

// Removes a folder of earlier runs with everything in it.
void RemoveTree(const std::wstring& strFolder)
{
	WIN32_FIND_DATAW Data;
	HANDLE hFind = ::FindFirstFileW((strFolder + L"*").c_str(), &Data);
	if (hFind != INVALID_HANDLE_VALUE)
	{
		do
		{
			std::wstring strName = Data.cFileName;
			if (strName == L"." || strName == L"..") continue;
			std::wstring strPath = strFolder + strName;
			if (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
				RemoveTree(strPath + L"\\");
			else
			{
				::SetFileAttributesW(strPath.c_str(), FILE_ATTRIBUTE_NORMAL);
				::DeleteFileW(strPath.c_str());
			}
		} while (::FindNextFileW(hFind, &Data));
		::FindClose(hFind);
	}
	::RemoveDirectoryW(strFolder.c_str());
}

// The process ids of the running programs with this file name.
std::vector<DWORD> ProcessesNamed(LPCWSTR pszName)
{
	std::vector<DWORD> Ids;
	HANDLE hSnap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
	if (hSnap == INVALID_HANDLE_VALUE) return Ids;
	PROCESSENTRY32W Entry = { sizeof(Entry) };
	for (BOOL b = ::Process32FirstW(hSnap, &Entry); b; b = ::Process32NextW(hSnap, &Entry))
		if (_wcsicmp(Entry.szExeFile, pszName) == 0) Ids.push_back(Entry.th32ProcessID);
	::CloseHandle(hSnap);
	return Ids;
}

void EndProcessesNamed(LPCWSTR pszName)
{
	for (DWORD dwId : ProcessesNamed(pszName))
	{
		HANDLE hProcess = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, dwId);
		if (hProcess == NULL) continue;
		::TerminateProcess(hProcess, 1);
		::WaitForSingleObject(hProcess, 10000);
		::CloseHandle(hProcess);
	}
}

// A visible top-level window of the lobby that has both logon fields.
HWND FindLogonDialog()
{
	for (HWND hWnd = ::GetTopWindow(NULL); hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
		if (::IsWindowVisible(hWnd) && ::GetDlgItem(hWnd, kAccountsField) != NULL && ::GetDlgItem(hWnd, kPasswordField) != NULL)
			return hWnd;
	return NULL;
}

HWND FindVisibleFrame()
{
	HWND hFrame = ::FindWindowW(kLobbyClass, NULL);
	return hFrame != NULL && ::IsWindowVisible(hFrame) ? hFrame : NULL;
}

// The edit of a combo box field, or the field itself.
HWND EditOf(HWND hField)
{
	HWND hChild = ::GetWindow(hField, GW_CHILD);
	WCHAR szClass[32] = L"";
	if (hChild != NULL && ::GetClassNameW(hChild, szClass, 32) && _wcsicmp(szClass, L"Edit") == 0) return hChild;
	return hField;
}

POINT CentreOf(HWND hWnd)
{
	RECT rc;
	::GetWindowRect(hWnd, &rc);
	return { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
}

// A click on another process's field; true once the field has the focus of its thread. The
// next click waits out the double-click time.
bool FocusByClick(HWND hField)
{
	kivo_test::Click(CentreOf(hField));
	const bool bFocused = PumpUntil([&] {
		GUITHREADINFO Info = { sizeof(Info) };
		return ::GetGUIThreadInfo(::GetWindowThreadProcessId(hField, NULL), &Info) && Info.hwndFocus == hField;
	}, 5000);
	const DWORD dwClick = ::GetTickCount();
	PumpUntil([&] { return ::GetTickCount() - dwClick > ::GetDoubleClickTime() + 50; }, 2000);
	return bFocused;
}

// The password control's edit (the control's child 200).
HWND PasswordEdit(HWND hControl)
{
	HWND hEdit = ::GetDlgItem(hControl, 200);
	return hEdit != NULL ? hEdit : hControl;
}

// What a capture shows (below its top quarter: the system's tray window lies over the screen's
// top-left corner): how many distinct colours (up to 16) and which share of the samples is pure
// black, the colour of a window part that has not drawn yet.
struct Drawn
{
	int nColours = 0;
	int nBlackPercent = 100;
	unsigned long long nChecksum = 0;   // of the samples, to see the picture settle
};

Drawn DrawnIn(const DibTarget& picture)
{
	Drawn d;
	std::vector<COLORREF> seen;
	int nSamples = 0, nBlack = 0;
	for (int y = picture.height() / 4; y < picture.height(); y += 5)
		for (int x = 0; x < picture.width(); x += 5)
		{
			const COLORREF cr = picture.At(x, y);
			nSamples++;
			if (cr == RGB(0, 0, 0)) nBlack++;
			d.nChecksum = d.nChecksum * 1000003ull + cr;
			bool bKnown = false;
			for (COLORREF k : seen) bKnown = bKnown || k == cr;
			if (!bKnown && seen.size() < 16) seen.push_back(cr);
		}
	d.nColours = int(seen.size());
	d.nBlackPercent = nSamples > 0 ? nBlack * 100 / nSamples : 100;
	return d;
}

// The screen under a window (or the whole screen) once it has drawn (more than a few colours,
// under a tenth of it black, and the same in two captures in a row; waiting up to fifteen
// seconds, since another process paints it), kept as a picture beside the program; its number
// of colours, 0 when it never drew.
int KeepScreen(HWND hWnd, LPCWSTR pszName)
{
	RECT rc = { 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN) };
	if (hWnd != NULL)
	{
		RECT rcWindow;
		::GetWindowRect(hWnd, &rcWindow);
		::IntersectRect(&rc, &rc, &rcWindow);
	}
	DibTarget picture(rc.right - rc.left, rc.bottom - rc.top);
	Drawn d, last;
	const bool bDrawn = PumpUntil([&] {
		kivo_test::CaptureScreen(rc, picture);
		last = d;
		d = DrawnIn(picture);
		return d.nColours > 3 && d.nBlackPercent < 10 && d.nChecksum == last.nChecksum;
	}, 15000);
	kivo_test::SaveBitmap(picture, kivo_test::BesideProgram(pszName));
	return bDrawn ? d.nColours : 0;
}

// The rows of the game tree that carry text (dark pixels), as the screen shows them.
int TreeRowsWithText(HWND hTree)
{
	RECT rc;
	::GetWindowRect(hTree, &rc);
	DibTarget picture(rc.right - rc.left, rc.bottom - rc.top);
	kivo_test::CaptureScreen(rc, picture);
	int nRows = 0;
	for (int nTop = 0; nTop + kTreeRowHeight <= picture.height(); nTop += kTreeRowHeight)
	{
		int nDark = 0;
		for (int y = nTop + 1; y < nTop + kTreeRowHeight; y++)
			for (int x = 0; x < picture.width(); x++)
			{
				const COLORREF cr = picture.At(x, y);
				if (GetRValue(cr) < 120 && GetGValue(cr) < 120 && GetBValue(cr) < 120) nDark++;
			}
		if (nDark > 10) nRows++;
	}
	return nRows;
}

bool ByHand()
{
	WCHAR szValue[8] = L"";
	return ::GetEnvironmentVariableW(L"KIVO_ROAD_BY_HAND", szValue, 8) > 0 && szValue[0] == L'1';
}

class WholeRoad : public ::testing::Test
{
protected:
	void SetUp() override
	{
		EndProcessesNamed(L"Lobby.exe");
		EndProcessesNamed(L"Vorlo.exe");
		m_strInstall = ProgramFolder() + L"e2e_install\\";
		RemoveTree(m_strInstall);
		ASSERT_TRUE(::CreateDirectoryW(m_strInstall.c_str(), NULL));
	}
	void TearDown() override
	{
		EndProcessesNamed(L"Lobby.exe");
		EndProcessesNamed(L"Vorlo.exe");
		if (m_hLauncher != NULL) ::CloseHandle(m_hLauncher);
	}

	// A fresh installation: the launcher, its runtime and the update address, nothing else.
	void MakeFreshInstallation()
	{
		const std::wstring strContent = PeersFolder() + L"content\\";
		for (LPCWSTR pszName : { L"Vorlo.exe", L"libgcc_s_dw2-1.dll", L"libstdc++-6.dll", L"libwinpthread-1.dll" })
			ASSERT_TRUE(CopyInto(strContent, m_strInstall, pszName)) << "missing from the update content";
		std::string strUrl = ReadFile(PeersFolder() + L"update_url.txt");
		while (!strUrl.empty() && (strUrl.back() == '\n' || strUrl.back() == '\r')) strUrl.pop_back();
		ASSERT_FALSE(strUrl.empty());
		std::ofstream ini((m_strInstall + L"Launcher.ini").c_str(), std::ios::binary);
		ini << "[Update]\r\nDefaultUrl=" << strUrl << "\r\n";
	}

	void StartLauncher()
	{
		std::wstring strCommand = L"\"" + m_strInstall + L"Vorlo.exe\"";
		STARTUPINFOW si = { sizeof(si) };
		PROCESS_INFORMATION pi = {};
		ASSERT_TRUE(::CreateProcessW(NULL, &strCommand[0], NULL, NULL, FALSE, 0, NULL, m_strInstall.c_str(), &si, &pi));
		::CloseHandle(pi.hThread);
		m_hLauncher = pi.hProcess;
	}

	std::string ServerLog() { return ReadFile(PeersFolder() + L"server\\packets.log"); }

	std::wstring m_strInstall;
	HANDLE m_hLauncher = NULL;
};

TEST_F(WholeRoad, UpdateStartLogonAndTheSignedInFrame)
{
	ASSERT_NE(0, Port(L"Http")) << "the e2e servers are not running";
	MakeFreshInstallation();
	StartLauncher();

	// The update: the launcher's window while it works (it may be quick), then the lobby it
	// installed and started, showing its logon dialog.
	HWND hLauncher = NULL;
	PumpUntil([&] {
		hLauncher = NULL;
		for (HWND h = ::GetTopWindow(NULL); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
		{
			DWORD dwId = 0;
			::GetWindowThreadProcessId(h, &dwId);
			if (dwId == ::GetProcessId(m_hLauncher) && ::IsWindowVisible(h)) { hLauncher = h; break; }
		}
		return hLauncher != NULL || FindLogonDialog() != NULL;
	}, 60000);
	if (hLauncher != NULL)
		KeepScreen(hLauncher, L"road_1_update.bmp");
	HWND hDialog = NULL;
	ASSERT_TRUE(PumpUntil([&] { return (hDialog = FindLogonDialog()) != NULL; }, 180000))
		<< "no logon dialog; the launcher's log:\n" << ReadFile(m_strInstall + L"LauncherLog.txt");
	// Every file of the suite arrived.
	for (LPCWSTR pszName : { L"Lobby.exe", L"Commons.dll", L"Veneer.dll", L"Visage.dll", L"Roster.dll",
		L"ServerInfo.INI", L"ClientConnection.ini" })
		EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((m_strInstall + pszName).c_str())) << pszName;
	// The launcher ends by itself once the lobby runs.
	EXPECT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(m_hLauncher, 0) == WAIT_OBJECT_0; }, 30000));
	::SetForegroundWindow(hDialog);
	PumpUntil([&] { return ::GetForegroundWindow() == hDialog; }, 5000);
	EXPECT_GT(KeepScreen(hDialog, L"road_2_logon.bmp"), 3) << "the logon dialog drew nothing";
	EXPECT_EQ(std::string::npos, ServerLog().find("recv main=1")) << "no logon before the player asked";

	if (ByHand())
	{
		std::printf("Log in by hand: account \"demo\", password \"demo123\" (waiting up to ten minutes).\n");
		std::fflush(stdout);
		ASSERT_TRUE(PumpUntil([&] { return FindVisibleFrame() != NULL && FindLogonDialog() == NULL; }, 600000));
	}
	else
	{
		// The account and the password typed as a player types them, then Enter.
		HWND hAccounts = EditOf(::GetDlgItem(hDialog, kAccountsField));
		ASSERT_TRUE(FocusByClick(hAccounts));
		::SendMessageW(hAccounts, EM_SETSEL, 0, -1);
		kivo_test::PressKey(VK_DELETE);
		kivo_test::TypeKeys(L"demo");
		WCHAR szText[64] = L"";
		ASSERT_TRUE(PumpUntil([&] {
			// Another process's edit answers WM_GETTEXT; GetWindowText would read its caption.
			::SendMessageW(hAccounts, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(szText));
			return wcscmp(szText, L"demo") == 0;
		}, 5000)) << "the account field holds " << wcslen(szText) << " characters";
		HWND hPassword = PasswordEdit(::GetDlgItem(hDialog, kPasswordField));
		ASSERT_TRUE(FocusByClick(hPassword));
		kivo_test::TypeKeys(L"demo123");
		ASSERT_TRUE(PumpUntil([&] { return ::SendMessageW(hPassword, EM_LINELENGTH, 0, 0) == 7; }, 5000));
		KeepScreen(hDialog, L"road_2_logon_typed.bmp");
		kivo_test::PressKey(VK_RETURN);
		ASSERT_TRUE(PumpUntil([&] { return FindVisibleFrame() != NULL && FindLogonDialog() == NULL; }, 60000))
			<< "not signed in; the server saw:\n" << ServerLog();
	}

	// Signed in on the scripted server: a logon by account, the success and the finish sent.
	const std::string strLog = ServerLog();
	EXPECT_NE(std::string::npos, strLog.find("recv main=1 sub=2 size=240"));
	EXPECT_NE(std::string::npos, strLog.find("send main=1 sub=100"));
	EXPECT_NE(std::string::npos, strLog.find("send main=1 sub=102"));
	EXPECT_EQ(std::string::npos, strLog.find("demo123")) << "the password never reaches the server's log";
	HWND hFrame = FindVisibleFrame();
	ASSERT_NE((HWND)NULL, hFrame);
	::SetForegroundWindow(hFrame);
	PumpUntil([&] { return ::GetForegroundWindow() == hFrame; }, 5000);
	// The own-user panel shows the signed-in player: the name line and the id line carry dark
	// text (the signed-out panel is only its light background; the font is smoothed, so the
	// text's pixels are greys).
	HWND hPanel = ::GetDlgItem(hFrame, kUserPanel);
	ASSERT_NE((HWND)NULL, hPanel);
	EXPECT_TRUE(::IsWindowVisible(hPanel));
	RECT rcPanel;
	::GetWindowRect(hPanel, &rcPanel);
	DibTarget panel(rcPanel.right - rcPanel.left, rcPanel.bottom - rcPanel.top);
	int nNamePixels = 0, nIdPixels = 0;
	EXPECT_TRUE(PumpUntil([&] {
		kivo_test::CaptureScreen(rcPanel, panel);
		nNamePixels = nIdPixels = 0;
		for (int y = 25; y < 54 && y < panel.height(); y++)
			for (int x = 76; x < panel.width() - 15; x++)
			{
				const COLORREF cr = panel.At(x, y);
				if (GetRValue(cr) < 160 && GetGValue(cr) < 160 && GetBValue(cr) < 160) (y < 39 ? nNamePixels : nIdPixels)++;
			}
		return nNamePixels > 50 && nIdPixels > 15;
	}, 10000)) << nNamePixels << " dark pixels on the name line, " << nIdPixels << " on the id line";
	kivo_test::SaveBitmap(panel, kivo_test::BesideProgram(L"road_3_user_panel.bmp"));
	// The whole frame once it has drawn (the panel in it has).
	EXPECT_GT(KeepScreen(hFrame, L"road_3_signed_in.bmp"), 3) << "the frame drew nothing";

	// The game list came with the logon and the tree shows it: the root, the type and its two
	// games at least.
	EXPECT_NE(std::string::npos, ServerLog().find("gamelist sent list types=1 kinds=2"));
	HWND hTree = ::GetDlgItem(hFrame, kGameTree);
	ASSERT_NE((HWND)NULL, hTree);
	int nRows = 0;
	EXPECT_TRUE(PumpUntil([&] { return (nRows = TreeRowsWithText(hTree)) >= 4; }, 10000)) << nRows << " rows";
	// Every entry expanded from the keyboard (Home, then "*" and Down in turn): a game expanded
	// asks for its rooms, and the rooms that arrive are added below it.
	kivo_test::Click(CentreOf(hTree));
	kivo_test::PressKey(VK_HOME);
	for (int i = 0; i < 8; i++)
		kivo_test::SendKeys({ VK_MULTIPLY, VK_DOWN });
	EXPECT_TRUE(PumpUntil([&] { return ServerLog().find("gamelist request servers kinds=10") != std::string::npos; }, 10000))
		<< "no request for the rooms of the first game; the server saw:\n" << ServerLog();
	const int nBefore = nRows;
	EXPECT_TRUE(PumpUntil([&] { return (nRows = TreeRowsWithText(hTree)) >= nBefore + 2; }, 10000))
		<< nRows << " rows after the rooms, " << nBefore << " before";
	KeepScreen(hTree, L"road_4_game_list.bmp");
}

} // namespace
