// The client download window against nginx and the scripted fault server (download_peers.py):
// installers served signed, unsigned, changed and signed by a stranger; a missing file, a cut
// and a slow download; the rows as drawn, the pages, real clicks and keys, and cancelling all.
// The tests' own installer (download_installer.cpp) records that it ran beside itself.
#include <DlgDownLoad.h>
#include <PlatformEvent.h>
#include <GlobalUserInfo.h>
#include <QXRegKey.h>
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <wintrust.h>
#include <wincrypt.h>
#include <MessagePump.h>
#include <dib_target.h>
#include <screenshot.h>
#include <user_input.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

std::wstring ProgramFolder()
{
	WCHAR szPath[MAX_PATH] = L"";
	::GetModuleFileNameW(NULL, szPath, MAX_PATH);
	std::wstring path = szPath;
	return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring DownLoadFolder() { return ProgramFolder() + L"DownLoad\\"; }
std::wstring WwwFile(const std::wstring& rel) { return ProgramFolder() + L"download_www\\" + rel; }

int Port(LPCWSTR pszKey)
{
	const std::wstring ini = ProgramFolder() + L"download_peers\\ports.ini";
	return (int)::GetPrivateProfileIntW(L"Ports", pszKey, 0, ini.c_str());
}

bool FileExists(const std::wstring& path)
{
	const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
	return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ReadBytes(const std::wstring& path)
{
	HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
		OPEN_EXISTING, 0, NULL);
	if (hFile == INVALID_HANDLE_VALUE) return std::string();
	std::string bytes;
	char buffer[65536];
	DWORD dwRead = 0;
	while (::ReadFile(hFile, buffer, sizeof(buffer), &dwRead, NULL) && dwRead > 0) bytes.append(buffer, dwRead);
	::CloseHandle(hFile);
	return bytes;
}

// The installer's record: its command line (UTF-16), "<none>" when it did not run.
std::wstring InstallerRecord(const std::wstring& installer)
{
	if (!FileExists(installer + L".ran")) return L"<none>";
	const std::string bytes = ReadBytes(installer + L".ran");
	return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

void EmptyDownLoadFolder()
{
	::CreateDirectoryW(DownLoadFolder().c_str(), NULL);
	WIN32_FIND_DATAW Find;
	HANDLE hFind = ::FindFirstFileW((DownLoadFolder() + L"*").c_str(), &Find);
	if (hFind == INVALID_HANDLE_VALUE) return;
	do
	{
		if ((Find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
			::DeleteFileW((DownLoadFolder() + Find.cFileName).c_str());
	} while (::FindNextFileW(hFind, &Find));
	::FindClose(hFind);
}

void WriteFileText(const std::wstring& path, const char* pszText)
{
	HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
	ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
	DWORD dwWritten = 0;
	::WriteFile(hFile, pszText, (DWORD)strlen(pszText), &dwWritten, NULL);
	::CloseHandle(hFile);
}

void SetWebServer(const std::wstring& address)
{
	CQXRegKey key;
	ASSERT_TRUE(key.OpenRegKey(L"Option\\Web", true));
	ASSERT_TRUE(key.WriteString(L"WebServer", address.c_str()));
}

// The web site of a case of download_peers.py: its download page is on the fault server.
std::wstring CaseSite(LPCWSTR pszCase)
{
	return L"http://127.0.0.1:" + std::to_wstring(Port(L"Fault")) + L"/" + pszCase;
}

// Adds the fixture's trusted code-signing authority to this Wine prefix's Root store.
bool TrustTestAuthority()
{
	const std::string der = ReadBytes(ProgramFolder() + L"download_peers\\sign\\trusted-ca.der");
	if (der.empty()) return false;
	HCERTSTORE hStore = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
	if (hStore == NULL) return false;
	const BOOL bAdded = ::CertAddEncodedCertificateToStore(hStore, X509_ASN_ENCODING,
		reinterpret_cast<const BYTE*>(der.data()), (DWORD)der.size(), CERT_STORE_ADD_REPLACE_EXISTING, NULL);
	::CertCloseStore(hStore, 0);
	return bAdded != FALSE;
}

void SignIn(bool bSignedIn)
{
	static CGlobalUserInfo* pUserInfo = new CGlobalUserInfo;
	pUserInfo->GetGlobalUserData()->dwUserID = bSignedIn ? 10086 : 0;
}

void SkinManagers()
{
	static CSkinRenderManager* pRender = new CSkinRenderManager;
	static CSkinResourceManager* pResources = [] {
		CSkinResourceManager* p = new CSkinResourceManager;
		tagSkinRenderInfo info;
		info.wColorH = 203;
		info.dRectifyS = 0.0;
		info.dRectifyB = 0.0;
		p->SetSkinResource(info);
		return p;
	}();
	static CPlatformEvent* pEvents = new CPlatformEvent;
	(void)pRender;
	(void)pResources;
	(void)pEvents;
}

// Dispatches as the lobby's loop does (PreTranslateMessage first), counting released buttons
// and keys, until the condition holds.
LONG g_nButtonUps = 0;
LONG g_nKeyUps = 0;
bool Pump(const std::function<bool()>& condition, DWORD dwTimeOut = 15000)
{
	const DWORD dwStart = ::GetTickCount();
	while (!condition())
	{
		if (::GetTickCount() - dwStart > dwTimeOut) return false;
		MSG msg;
		while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
		{
			if (msg.message == WM_LBUTTONUP) ++g_nButtonUps;
			if (msg.message == WM_KEYUP) ++g_nKeyUps;
			if (!CWnd::WalkPreTranslateTree(NULL, &msg))
			{
				::TranslateMessage(&msg);
				::DispatchMessageW(&msg);
			}
			if (condition()) return true;
		}
		if (!condition()) ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
	}
	return true;
}

void MoveMouse(POINT pt) { kivo_test::MoveMouse(pt, Pump); }

bool ClickAndWait(POINT pt)
{
	const LONG nBefore = g_nButtonUps;
	kivo_test::Click(pt, Pump);
	return Pump([&] { return g_nButtonUps > nBefore; }, 3000);
}

// Two clicks at one point queued together: one double click.
bool DoubleClickAndWait(POINT pt)
{
	MoveMouse(pt);
	const LONG nBefore = g_nButtonUps;
	INPUT inputs[4] = {};
	for (INPUT& input : inputs) input.type = INPUT_MOUSE;
	inputs[0].mi.dwFlags = inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
	inputs[1].mi.dwFlags = inputs[3].mi.dwFlags = MOUSEEVENTF_LEFTUP;
	::SendInput(4, inputs, sizeof(INPUT));
	return Pump([&] { return g_nButtonUps >= nBefore + 2; }, 3000);
}

// The lobby's main window as the download window sees it: its owner, the window that hears
// platform events and the one that a cancel without a player closes.
class CMainWindow : public CWnd
{
public:
	std::vector<LPARAM> m_Installed;      // lParam of every "client installed" event
	int m_nCloses = 0;
	BOOL CreateMain()
	{
		return CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0);
	}
protected:
	virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
	{
		if (message == WM_PLATFORM_EVENT && wParam == EVENT_DOWN_LOAD_FINISH)
		{
			m_Installed.push_back(lParam);
			return 0;
		}
		if (message == WM_CLOSE)
		{
			++m_nCloses;
			return 0;
		}
		return CWnd::WindowProc(message, wParam, lParam);
	}
};

// The window with its message boxes answered by the test (or shown for real) and the progress
// text of the item at every item notice recorded.
class CTestDlgDownLoad : public CDlgDownLoad
{
public:
	struct Box { std::wstring strText; UINT uType; };
	std::vector<Box> m_Boxes;
	INT m_nAnswer = IDNO;
	bool m_bRealBox = false;
	std::vector<std::wstring> m_Notices;
	using CDlgDownLoad::HitTestItem;
protected:
	virtual INT ShowDownLoadMessage(LPCTSTR pszText, UINT uType)
	{
		m_Boxes.push_back({ pszText, uType });
		return m_bRealBox ? CDlgDownLoad::ShowDownLoadMessage(pszText, uType) : m_nAnswer;
	}
	virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
	{
		if (message == WM_DOWNLOAD_ITEM_NOTICE)
		{
			for (INT_PTR i = 0; i < GetItemCount(); i++)
				if (GetItem(i) == reinterpret_cast<CDownLoadSink*>(wParam))
					m_Notices.push_back((LPCWSTR)GetItem(i)->GetProgressText());
		}
		return CDlgDownLoad::WindowProc(message, wParam, lParam);
	}
};

class DownLoadWindowTest : public ::testing::Test
{
public:
	static void SetUpTestSuite()
	{
		SkinManagers();
		ASSERT_NE(0, Port(L"Http")) << "the fixture's servers are not running";
		ASSERT_TRUE(TrustTestAuthority());
	}
	void SetUp() override
	{
		SignIn(true);
		EmptyDownLoadFolder();
		m_pMain = new CMainWindow;
		ASSERT_TRUE(m_pMain->CreateMain());
		CPlatformEvent::GetInstance()->RegisterEventWnd(m_pMain->GetSafeHwnd());
		m_pDlg = new CTestDlgDownLoad;
		ASSERT_TRUE(m_pDlg->Create(IDD_DLG_DOWNLOAD, m_pMain));
	}
	void TearDown() override
	{
		if (m_pDlg != NULL)
		{
			if (m_pDlg->GetSafeHwnd() != NULL) m_pDlg->DestroyWindow();
			delete m_pDlg;
			m_pDlg = NULL;
		}
		if (m_pMain != NULL)
		{
			CPlatformEvent::GetInstance()->UnRegisterEventWnd(m_pMain->GetSafeHwnd());
			m_pMain->DestroyWindow();
			delete m_pMain;
			m_pMain = NULL;
		}
		Pump([] { return false; }, 0);
	}
	// A download of the case's installer for the kind.
	void Start(LPCWSTR pszCase, WORD wKindID, WORD wServerID, LPCWSTR pszName = L"斗地主")
	{
		SetWebServer(CaseSite(pszCase));
		ASSERT_TRUE(m_pDlg->DownLoadClient(pszName, wKindID, wServerID));
		ASSERT_NE(nullptr, m_pDlg->SearchItem(wKindID));
	}
	BYTE StatusOf(WORD wKindID)
	{
		CDownLoadSink* pItem = m_pDlg->SearchItem(wKindID);
		return pItem != NULL ? pItem->GetStatus() : BYTE(0xFF);
	}
	std::wstring TextOf(WORD wKindID)
	{
		CDownLoadSink* pItem = m_pDlg->SearchItem(wKindID);
		return pItem != NULL ? std::wstring(pItem->GetProgressText()) : L"<gone>";
	}
	POINT RowPoint(int nRow, int x = 100)
	{
		return kivo_test::ScreenPoint(m_pDlg->GetSafeHwnd(), x, 3 + nRow * m_pDlg->GetRowHeight() + 30);
	}

	CMainWindow* m_pMain = NULL;
	CTestDlgDownLoad* m_pDlg = NULL;
};

} // namespace

// The check itself, on the files the servers hand out.
TEST_F(DownLoadWindowTest, SignatureCheckOfTheServedFiles)
{
	struct Case { LPCWSTR pszFile; LONG lExpected; };
	const Case kCases[] = {
		{ L"signed\\files\\KivoSetup.exe", 0 },
		{ L"lobby\\files\\LobbySetup.exe", 0 },
		{ L"unsigned\\files\\KivoSetup.exe", TRUST_E_NOSIGNATURE },
		{ L"tampered\\files\\KivoSetup.exe", TRUST_E_BAD_DIGEST },
		{ L"stranger\\files\\KivoSetup.exe", CERT_E_CHAINING },
		{ L"signed\\faults.json", TRUST_E_SUBJECT_FORM_UNKNOWN },
	};
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << "file " << testing::PrintToString(std::wstring(c.pszFile)));
		const std::wstring path = WwwFile(c.pszFile);
		HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
		ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
		EXPECT_EQ(c.lExpected, VerifyInstallerSignature(hFile, path.c_str())) << std::hex;
		::CloseHandle(hFile);
	}
}

// A signed installer is downloaded, moved to its name, started with the right command line and
// watched; the row stays "installing" while it runs and goes when it has ended, and the lobby
// hears that the client was installed.
TEST_F(DownLoadWindowTest, SignedInstallerRunsAndTheRowGoesWhenItEnds)
{
	struct Case { LPCWSTR pszCase; WORD wKindID; WORD wServerID; LPCWSTR pszFile; LPCWSTR pszArguments; };
	const Case kCases[] = {
		{ L"signed", 7, 70, L"KivoSetup.exe", L" /VERYSILENT" },
		{ L"query", 11, 110, L"KivoSetup.exe", L" /VERYSILENT" },   // the name ends before "?"
		{ L"lobby", 0, 0, L"LobbySetup.exe", L"" },      // the lobby's own update: no arguments
	};
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << "case " << testing::PrintToString(std::wstring(c.pszCase)));
		if (m_pDlg->GetSafeHwnd() == NULL) { ASSERT_TRUE(m_pDlg->Create(IDD_DLG_DOWNLOAD, m_pMain)); }
		m_pMain->m_Installed.clear();
		EmptyDownLoadFolder();
		const std::wstring installer = DownLoadFolder() + c.pszFile;
		WriteFileText(DownLoadFolder() + L"hold", "the installer waits while this file is here");

		Start(c.pszCase, c.wKindID, c.wServerID);
		ASSERT_TRUE(Pump([&] { return InstallerRecord(installer) != L"<none>"; }));
		EXPECT_EQ(L"\"" + installer + L"\"" + c.pszArguments, InstallerRecord(installer));
		EXPECT_EQ(DOWNLOAD_STATUS_INSTALL, StatusOf(c.wKindID));
		EXPECT_EQ(L"完成 100% 正在安装", TextOf(c.wKindID));
		EXPECT_FALSE(FileExists(installer + L".QXD"));
		EXPECT_EQ(0, m_pDlg->SearchItem(c.wKindID)->GetTrustResult());
		EXPECT_TRUE(m_pMain->m_Installed.empty());

		ASSERT_TRUE(::DeleteFileW((DownLoadFolder() + L"hold").c_str()));
		ASSERT_TRUE(Pump([&] { return !m_pMain->m_Installed.empty(); }));
		EXPECT_EQ(std::vector<LPARAM>{ MAKELPARAM(c.wKindID, c.wServerID) }, m_pMain->m_Installed);
		// The last row gone, the window goes with it.
		EXPECT_EQ(nullptr, m_pDlg->GetSafeHwnd());
		EXPECT_EQ(0, m_pDlg->GetItemCount());
		EXPECT_TRUE(m_pDlg->m_Boxes.empty());
	}
}

// An installer that does not verify never runs: the player is told why, the file is removed
// and the row stays as failed.
TEST_F(DownLoadWindowTest, InstallerThatDoesNotVerifyIsRemovedAndNeverRuns)
{
	struct Case { LPCWSTR pszCase; LONG lTrust; LPCWSTR pszReason; };
	const Case kCases[] = {
		{ L"unsigned", TRUST_E_NOSIGNATURE, L"没有数字签名" },
		{ L"tampered", TRUST_E_BAD_DIGEST, L"与它的数字签名不符" },
		{ L"stranger", CERT_E_CHAINING, L"的数字签名不可信" },
	};
	WORD wKindID = 20;
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << "case " << testing::PrintToString(std::wstring(c.pszCase)));
		m_pDlg->m_Boxes.clear();
		const std::wstring installer = DownLoadFolder() + L"KivoSetup.exe";
		Start(c.pszCase, ++wKindID, 5, L"中国象棋");
		ASSERT_TRUE(Pump([&] { return !m_pDlg->m_Boxes.empty(); }));

		EXPECT_EQ(DOWNLOAD_STATUS_FAILED, StatusOf(wKindID));
		EXPECT_EQ(L"完成 100% 下载失败", TextOf(wKindID));
		EXPECT_EQ(c.lTrust, m_pDlg->SearchItem(wKindID)->GetTrustResult());
		ASSERT_EQ(1u, m_pDlg->m_Boxes.size());
		EXPECT_EQ(UINT(MB_OK | MB_ICONWARNING), m_pDlg->m_Boxes[0].uType);
		const std::wstring& text = m_pDlg->m_Boxes[0].strText;
		EXPECT_NE(std::wstring::npos, text.find(L"“中国象棋”的安装程序")) << testing::PrintToString(text);
		EXPECT_NE(std::wstring::npos, text.find(c.pszReason)) << testing::PrintToString(text);
		EXPECT_NE(std::wstring::npos, text.find(L"已被删除，没有运行")) << testing::PrintToString(text);
		EXPECT_FALSE(FileExists(installer));
		EXPECT_FALSE(FileExists(installer + L".QXD"));
		EXPECT_EQ(L"<none>", InstallerRecord(installer));
		EXPECT_TRUE(m_pMain->m_Installed.empty());
	}
	// Every refused row is still listed, for a retry.
	EXPECT_EQ(3, m_pDlg->GetItemCount());
	EXPECT_NE(nullptr, m_pDlg->GetSafeHwnd());
}

// A missing file, a cut connection and a name that is a device: the row shows the failure, no
// box, nothing runs.
TEST_F(DownLoadWindowTest, FailedDownloadsShowTheFailureInTheRow)
{
	struct Case { LPCWSTR pszCase; bool bPartial; };
	const Case kCases[] = {
		{ L"missing", false },   // 404
		{ L"cut", true },        // dropped halfway
		{ L"device", false },    // the server's file name is "CON"
	};
	WORD wKindID = 30;
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << "case " << testing::PrintToString(std::wstring(c.pszCase)));
		Start(c.pszCase, ++wKindID, 5);
		ASSERT_TRUE(Pump([&] { return StatusOf(wKindID) == DOWNLOAD_STATUS_FAILED; }));
		CDownLoadSink* pItem = m_pDlg->SearchItem(wKindID);
		if (c.bPartial)
		{
			// Half of it came: the row says how far it got.
			ASSERT_GT(pItem->GetTotalBytes(), 0u);
			const DWORD dwPercent = DWORD(ULONGLONG(pItem->GetReceivedBytes()) * 100 / pItem->GetTotalBytes());
			EXPECT_GT(dwPercent, 0u);
			EXPECT_LT(dwPercent, 100u);
			EXPECT_EQ(L"完成 " + std::to_wstring(dwPercent) + L"% 下载失败", TextOf(wKindID));
			EXPECT_TRUE(FileExists(DownLoadFolder() + L"KivoSetup.exe.QXD"));
		}
		else
		{
			EXPECT_EQ(L"完成 0% 下载失败", TextOf(wKindID));
			EXPECT_EQ(std::wstring(), std::wstring(pItem->GetFilePath()));
		}
		EXPECT_FALSE(FileExists(DownLoadFolder() + L"KivoSetup.exe"));
		EXPECT_TRUE(m_pDlg->m_Boxes.empty());
	}
	EXPECT_EQ(3, m_pDlg->GetItemCount());
	EXPECT_TRUE(m_pMain->m_Installed.empty());
}

// With real input: the hand over a row, a click selects, a double click on a failed row starts
// it again from 0, and this time the installer arrives whole and runs.
TEST_F(DownLoadWindowTest, DoubleClickStartsAFailedRowAgainFromZero)
{
	const std::wstring rules = WwwFile(L"cutretry\\files\\faults.json");
	const std::string savedRules = ReadBytes(rules);
	ASSERT_FALSE(savedRules.empty());
	Start(L"cutretry", 9, 90);
	ASSERT_TRUE(Pump([&] { return StatusOf(9) == DOWNLOAD_STATUS_FAILED; }));
	ASSERT_GT(m_pDlg->SearchItem(9)->GetReceivedBytes(), 0u);
	ASSERT_TRUE(::DeleteFileW(rules.c_str()));

	MoveMouse(RowPoint(0, 60));
	ASSERT_TRUE(Pump([&] { return m_pDlg->GetHoverItem() == 0; }, 3000));
	EXPECT_EQ(::LoadCursorW(::GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDC_DOWNLOAD_HAND)), ::GetCursor());

	// One click only selects.
	ASSERT_TRUE(ClickAndWait(RowPoint(0, 60)));
	EXPECT_EQ(0, m_pDlg->GetSelectedItem());
	EXPECT_EQ(DOWNLOAD_STATUS_FAILED, StatusOf(9));

	// A double click elsewhere on the row (far enough from the click not to pair with it).
	m_pDlg->m_Notices.clear();
	ASSERT_TRUE(DoubleClickAndWait(RowPoint(0, 200)));
	ASSERT_TRUE(Pump([&] { return !m_pMain->m_Installed.empty(); }));
	WriteFileText(rules, savedRules.c_str());

	ASSERT_FALSE(m_pDlg->m_Notices.empty());
	EXPECT_EQ(L"完成 0% 正在连接", m_pDlg->m_Notices[0]);
	EXPECT_NE(m_pDlg->m_Notices.end(),
		std::find(m_pDlg->m_Notices.begin(), m_pDlg->m_Notices.end(), std::wstring(L"完成 0% 正在下载")));
	EXPECT_EQ(L"\"" + DownLoadFolder() + L"KivoSetup.exe\" /VERYSILENT", InstallerRecord(DownLoadFolder() + L"KivoSetup.exe"));
	EXPECT_EQ(std::vector<LPARAM>{ MAKELPARAM(9, 90) }, m_pMain->m_Installed);
}

// The rows as the window draws them while one download is on its way and another has failed:
// the frame from bitmap 213, the names, the progress texts and the animated strip; the same
// on the screen.
TEST_F(DownLoadWindowTest, RowsAndProgressAsDrawn)
{
	Start(L"slow", 7, 70, L"斗地主");
	Start(L"missing", 8, 80, L"中国象棋");
	ASSERT_TRUE(Pump([&] {
		CDownLoadSink* p = m_pDlg->SearchItem(7);
		return p != NULL && p->GetStatus() == DOWNLOAD_STATUS_RECEIVE && p->GetTotalBytes() > 0
			&& p->GetReceivedBytes() > p->GetTotalBytes() / 10 && StatusOf(8) == DOWNLOAD_STATUS_FAILED;
	}));
	CDownLoadSink* pSlow = m_pDlg->SearchItem(7);
	const DWORD dwPercent = DWORD(ULONGLONG(pSlow->GetReceivedBytes()) * 100 / pSlow->GetTotalBytes());
	EXPECT_LT(dwPercent, 100u);
	EXPECT_EQ(L"完成 " + std::to_wstring(dwPercent) + L"% 正在下载", std::wstring(pSlow->GetProgressText()));
	EXPECT_EQ(L"完成 0% 下载失败", TextOf(8));

	// Two rows: 380 x (2 x 86 + 6).
	EXPECT_EQ(2, m_pDlg->GetRowsPerPage());
	CRect rcWindow;
	m_pDlg->GetWindowRect(&rcWindow);
	ASSERT_EQ(380, rcWindow.Width());
	ASSERT_EQ(178, rcWindow.Height());

	CBitImage Row;
	Row.LoadFromResource(::GetModuleHandleW(NULL), IDB_DOWNLOAD_ROW);
	ASSERT_FALSE(Row.IsNull());
	CSkinRenderManager::GetInstance()->RenderImage(Row);
	auto RowPixel = [&](int x, int y) {
		HDC hDC = Row.GetDC();
		const COLORREF cr = ::GetPixel(hDC, x, y);
		Row.ReleaseDC();
		return cr;
	};
	// Text: pixels clearly darker than the frame beneath them (the frame's middle part repeats
	// for every row).
	auto Sum = [](COLORREF cr) { return GetRValue(cr) + GetGValue(cr) + GetBValue(cr); };
	auto DarkPixels = [&](const DibTarget& t, int x0, int y0, int x1, int y1) {
		int n = 0;
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++)
				if (Sum(t.At(x, y)) + 150 < Sum(RowPixel(x, 3 + (y - 3) % 86))) n++;
		return n;
	};

	DibTarget First(380, 178);
	m_pDlg->DrawDownLoadWindow(CDC::FromHandle(First.dc()));
	const int nFrame = m_pDlg->GetAnimationFrame();
	// The frame: top rows, each row's middle part, bottom rows.
	const struct { int x, y, xRow, yRow; } kFramePoints[] = {
		{ 1, 1, 1, 1 }, { 200, 0, 200, 0 }, { 1, 3 + 10, 1, 3 + 10 }, { 1, 3 + 86 + 10, 1, 3 + 10 },
		{ 378, 3 + 86 + 60, 378, 3 + 60 }, { 1, 176, 1, 90 }, { 200, 177, 200, 91 },
	};
	for (const auto& p : kFramePoints)
	{
		SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
		EXPECT_EQ(RowPixel(p.xRow, p.yRow), First.At(p.x, p.y));
	}
	for (int nRow = 0; nRow < 2; nRow++)
	{
		SCOPED_TRACE(testing::Message() << "row " << nRow);
		const int y = 3 + nRow * 86;
		EXPECT_GT(DarkPixels(First, 38, y + 19, 175, y + 32), 20) << "the name";
		EXPECT_GT(DarkPixels(First, 260, y + 19, 376, y + 33), 20) << "the progress text";
		EXPECT_EQ(0, DarkPixels(First, 180, y + 19, 255, y + 32)) << "nothing between them";
	}

	// The strip moves on by itself.
	ASSERT_TRUE(Pump([&] { return m_pDlg->GetAnimationFrame() != nFrame; }, 3000));
	DibTarget Second(380, 178);
	m_pDlg->DrawDownLoadWindow(CDC::FromHandle(Second.dc()));
	int nChanged = 0;
	for (int y = 3 + 40; y < 3 + 51; y++)
		for (int x = 20; x < 360; x++)
			if (First.At(x, y) != Second.At(x, y)) nChanged++;
	EXPECT_GT(nChanged, 0) << "the strip of row 0 drew another frame";

	// On the screen: the window shows the same frame, with the cancel button over the bottom.
	m_pDlg->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
	DibTarget Screen(380, 178);
	kivo_test::Capture(m_pDlg->GetSafeHwnd(), Screen);
	kivo_test::SaveBitmap(Screen, kivo_test::BesideProgram(L"download_window.bmp"));
	EXPECT_EQ(RowPixel(1, 1), Screen.At(1, 1));
	EXPECT_EQ(RowPixel(1, 3 + 10), Screen.At(1, 3 + 86 + 10));
	EXPECT_GT(DarkPixels(Screen, 38, 3 + 19, 175, 3 + 32), 20);

	// The slow one arrives, verifies and runs; its row goes and the failed one moves up.
	ASSERT_TRUE(Pump([&] { return !m_pMain->m_Installed.empty(); }, 30000));
	EXPECT_EQ(std::vector<LPARAM>{ MAKELPARAM(7, 70) }, m_pMain->m_Installed);
	ASSERT_EQ(1, m_pDlg->GetItemCount());
	EXPECT_EQ(8, m_pDlg->GetItem(0)->GetKindID());
	m_pDlg->GetWindowRect(&rcWindow);
	EXPECT_EQ(92, rcWindow.Height());
}

// Rows, pages and the window's size by the number of rows; the same kind asked for twice; the
// name cut; the button's place and the hidden buttons. Every download fails at once here (the
// download library takes no https address), so nothing goes out.
TEST_F(DownLoadWindowTest, PagesAndSizeFollowTheRows)
{
	SetWebServer(L"https://127.0.0.1:1/none");
	WCHAR szTitle[32] = L"";
	::GetWindowTextW(m_pDlg->GetSafeHwnd(), szTitle, 32);
	EXPECT_EQ(std::wstring(L"游戏下载："), szTitle);

	struct Case { int nItems; WORD wRows; WORD wPages; };
	const Case kCases[] = { { 1, 1, 1 }, { 3, 3, 1 }, { 100, 100, 1 }, { 101, 100, 2 } };
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << c.nItems << " items");
		if (m_pDlg->GetSafeHwnd() != NULL) m_pDlg->DestroyWindow();
		ASSERT_TRUE(m_pDlg->Create(IDD_DLG_DOWNLOAD, m_pMain));
		for (int i = 1; i <= c.nItems; i++) ASSERT_TRUE(m_pDlg->DownLoadClient(L"游戏", WORD(i), WORD(i + 1000)));
		EXPECT_EQ(c.nItems, m_pDlg->GetItemCount());
		EXPECT_EQ(c.wRows, m_pDlg->GetRowsPerPage());
		EXPECT_EQ(c.wPages, m_pDlg->GetPageCount());
		CRect rcWindow;
		m_pDlg->GetWindowRect(&rcWindow);
		EXPECT_EQ(380, rcWindow.Width());
		EXPECT_EQ(c.wRows * 86 + 6, rcWindow.Height());
		// A failed download with nothing known of its size: 0 %.
		EXPECT_EQ(L"完成 0% 下载失败", std::wstring(m_pDlg->GetItem(c.nItems - 1)->GetProgressText()));

		// The button: centred, its bottom 7 pixels above the client area's bottom.
		CRect rcClient, rcButton;
		m_pDlg->GetClientRect(&rcClient);
		CWnd* pButton = m_pDlg->GetDlgItem(IDCANCEL);
		ASSERT_NE(nullptr, pButton);
		pButton->GetWindowRect(&rcButton);
		m_pDlg->ScreenToClient(&rcButton);
		EXPECT_EQ(rcClient.bottom - 7, rcButton.bottom);
		EXPECT_LE(std::abs(rcButton.left + rcButton.right - rcClient.Width()), 1);
		EXPECT_TRUE(pButton->IsWindowVisible());
		WCHAR szButton[16] = L"";
		::GetWindowTextW(pButton->GetSafeHwnd(), szButton, 16);
		EXPECT_EQ(std::wstring(L"取消"), szButton);
	}
	// The 101st row is on the second page: the first page's hit test ends at row 100.
	EXPECT_EQ(99, m_pDlg->HitTestItem(CPoint(100, 3 + 99 * 86 + 40)));
	EXPECT_EQ(0xFFFF, m_pDlg->HitTestItem(CPoint(100, 3 + 100 * 86 + 2)));

	// The same kind again: nothing added.
	ASSERT_TRUE(m_pDlg->DownLoadClient(L"游戏", 5, 2000));
	EXPECT_EQ(101, m_pDlg->GetItemCount());
	EXPECT_EQ(1005, m_pDlg->SearchItem(5)->GetServerID());

	// A name of more than 31 characters is cut.
	ASSERT_TRUE(m_pDlg->DownLoadClient(L"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三", 500, 1));
	EXPECT_EQ(std::wstring(L"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"), m_pDlg->SearchItem(500)->GetName());

	for (UINT nID : { IDC_DOWNLOAD_PAGE_UP, IDC_DOWNLOAD_PAGE_DOWN, IDC_DOWNLOAD_STOP, IDC_DOWNLOAD_RETRY })
	{
		SCOPED_TRACE(testing::Message() << "button " << nID);
		CWnd* pButton = m_pDlg->GetDlgItem(nID);
		ASSERT_NE(nullptr, pButton);
		EXPECT_FALSE(pButton->IsWindowVisible());
		EXPECT_FALSE(pButton->IsWindowEnabled());
	}
}

// "取消" clicked: the box asks; Yes closes the window, and the lobby too when nobody is signed
// in; No leaves everything. The window object makes its window again for the next download.
TEST_F(DownLoadWindowTest, CancelAllClosesTheLobbyOnlyWithoutAPlayer)
{
	SetWebServer(L"https://127.0.0.1:1/none");
	struct Case { const char* pszName; bool bSignedIn; INT nAnswer; bool bClosed; int nLobbyCloses; };
	const Case kCases[] = {
		{ "no, keep them", false, IDNO, false, 0 },
		{ "yes, signed in", true, IDYES, true, 0 },
		{ "yes, nobody signed in", false, IDYES, true, 1 },
	};
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(c.pszName);
		if (m_pDlg->GetSafeHwnd() == NULL) { ASSERT_TRUE(m_pDlg->Create(IDD_DLG_DOWNLOAD, m_pMain)); }
		m_pDlg->m_Boxes.clear();
		m_pMain->m_nCloses = 0;
		SignIn(c.bSignedIn);
		ASSERT_TRUE(m_pDlg->DownLoadClient(L"斗地主", 7, 70));
		m_pDlg->m_nAnswer = c.nAnswer;

		// Each case clicks another point of the button, so that no two clicks make a double click.
		CRect rcButton;
		m_pDlg->GetDlgItem(IDCANCEL)->GetWindowRect(&rcButton);
		const POINT ptClick = { rcButton.left + 10 + int(&c - kCases) * 20, rcButton.CenterPoint().y };
		ASSERT_TRUE(ClickAndWait(ptClick));
		ASSERT_TRUE(Pump([&] { return !m_pDlg->m_Boxes.empty(); }, 3000));
		ASSERT_EQ(1u, m_pDlg->m_Boxes.size());
		EXPECT_EQ(L"您确定要取消全部的程序下载更新吗？", m_pDlg->m_Boxes[0].strText);
		EXPECT_EQ(292u, m_pDlg->m_Boxes[0].uType);
		Pump([] { return false; }, 50);
		EXPECT_EQ(c.bClosed, m_pDlg->GetSafeHwnd() == NULL);
		EXPECT_EQ(c.bClosed ? 0 : 1, m_pDlg->GetItemCount());
		ASSERT_TRUE(Pump([&] { return m_pMain->m_nCloses == c.nLobbyCloses; }, 3000));
	}
	// Made again, the window starts with no rows.
	ASSERT_TRUE(m_pDlg->Create(IDD_DLG_DOWNLOAD, m_pMain));
	EXPECT_EQ(0, m_pDlg->GetItemCount());
	ASSERT_TRUE(m_pDlg->DownLoadClient(L"中国象棋", 8, 80));
	EXPECT_EQ(1, m_pDlg->GetItemCount());
	SignIn(true);
}

// The suite's own message box asks, owned by the window; Yes in it closes the window.
TEST_F(DownLoadWindowTest, CancelAllAsksInTheSuitesMessageBox)
{
	SetWebServer(L"https://127.0.0.1:1/none");
	ASSERT_TRUE(m_pDlg->DownLoadClient(L"斗地主", 7, 70));
	m_pDlg->m_bRealBox = true;
	static HWND s_hBox = NULL, s_hOwner = NULL, s_hDlg = NULL;
	s_hBox = s_hOwner = NULL;
	s_hDlg = m_pDlg->GetSafeHwnd();
	struct Finder
	{
		static BOOL CALLBACK Find(HWND hWnd, LPARAM)
		{
			WCHAR szText[64] = L"";
			::GetWindowTextW(hWnd, szText, 64);
			if (hWnd != s_hDlg && ::IsWindowVisible(hWnd) && wcsncmp(szText, L"系统提示", 4) == 0)
			{
				s_hBox = hWnd;
				return FALSE;
			}
			return TRUE;
		}
		static void CALLBACK Answer(HWND, UINT, UINT_PTR, DWORD)
		{
			HWND hFound = NULL;
			s_hBox = NULL;
			::EnumThreadWindows(::GetCurrentThreadId(), &Finder::Find, 0);
			hFound = s_hBox;
			if (hFound == NULL) return;
			s_hOwner = ::GetWindow(hFound, GW_OWNER);
			::PostMessageW(hFound, WM_COMMAND, IDYES, 0);
		}
	};
	const UINT_PTR uTimer = ::SetTimer(NULL, 0, 30, &Finder::Answer);
	CRect rcButton;
	m_pDlg->GetDlgItem(IDCANCEL)->GetWindowRect(&rcButton);
	ASSERT_TRUE(ClickAndWait(rcButton.CenterPoint()));
	const bool bClosed = Pump([&] { return m_pDlg->GetSafeHwnd() == NULL; }, 10000);
	::KillTimer(NULL, uTimer);
	ASSERT_TRUE(bClosed);
	EXPECT_EQ(s_hDlg, s_hOwner);
	EXPECT_EQ(0, m_pMain->m_nCloses);
}

// Escape and Enter pressed in the window neither close it nor press a button.
TEST_F(DownLoadWindowTest, EscapeAndEnterAreSwallowed)
{
	SetWebServer(L"https://127.0.0.1:1/none");
	ASSERT_TRUE(m_pDlg->DownLoadClient(L"斗地主", 7, 70));
	m_pDlg->SetForegroundWindow();
	m_pDlg->GetDlgItem(IDCANCEL)->SetFocus();
	ASSERT_TRUE(Pump([&] { return ::GetFocus() == m_pDlg->GetDlgItem(IDCANCEL)->GetSafeHwnd(); }, 3000));
	const LONG nBefore = g_nKeyUps;
	kivo_test::SendKeys({ VK_ESCAPE, VK_RETURN, VK_SPACE });
	ASSERT_TRUE(Pump([&] { return g_nKeyUps >= nBefore + 3; }, 3000));
	Pump([] { return false; }, 50);
	// Space on the focused button is a click, the one key that reaches it.
	ASSERT_EQ(1u, m_pDlg->m_Boxes.size());
	EXPECT_NE(nullptr, m_pDlg->GetSafeHwnd());
	EXPECT_EQ(1, m_pDlg->GetItemCount());
}

// The text right of a row's name, by status and counts; sizes above 42 MB included, where the
// percentage's product no longer fits 32 bits.
TEST(DownLoadRow, ProgressText)
{
	struct CRowSink : public CDownLoadSink
	{
		void Set(BYTE cbStatus, DWORD dwReceived, DWORD dwTotal)
		{
			m_cbStatus = cbStatus;
			m_dwDownLoadSize = dwReceived;
			m_dwTotalFileSize = dwTotal;
		}
	};
	struct Case { BYTE cbStatus; DWORD dwReceived; DWORD dwTotal; LPCWSTR pszText; };
	const Case kCases[] = {
		{ DOWNLOAD_STATUS_NONE, 0, 0, L"" },
		{ DOWNLOAD_STATUS_CONNECT, 0, 0, L"完成 0% 正在连接" },
		{ DOWNLOAD_STATUS_RECEIVE, 1, 3, L"完成 33% 正在下载" },
		{ DOWNLOAD_STATUS_RECEIVE, 50000000, 100000000, L"完成 50% 正在下载" },
		{ DOWNLOAD_STATUS_RECEIVE, 4000000000u, 4000000000u, L"完成 100% 正在下载" },
		{ DOWNLOAD_STATUS_INSTALL, 290872, 290872, L"完成 100% 正在安装" },
		{ DOWNLOAD_STATUS_FAILED, 1000, 0, L"完成 0% 下载失败" },
		{ DOWNLOAD_STATUS_FINISH, 10, 10, L"完成 100% 安装成功" },
	};
	CRowSink Sink;
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << int(c.cbStatus) << ": " << c.dwReceived << " of " << c.dwTotal);
		Sink.Set(c.cbStatus, c.dwReceived, c.dwTotal);
		EXPECT_EQ(std::wstring(c.pszText), std::wstring(Sink.GetProgressText()));
	}
	Sink.Set(DOWNLOAD_STATUS_NONE, 0, 0);
}

TEST(DownLoadNames, OnlyPlainFileNamesAreUsed)
{
	struct Case { LPCWSTR pszName; bool bUsable; };
	const Case kCases[] = {
		{ L"KivoSetup.exe", true },
		{ L"斗地主安装.exe", true },
		{ L"setup-1.2.3 full.exe", true },
		{ L"", false },
		{ L"..", false },
		{ L"a..exe", false },
		{ L"dir\\setup.exe", false },
		{ L"C:setup.exe", false },
		{ L"setup.exe:stream", false },
		{ L"setup?.exe", false },
		{ L"set\"up.exe", false },
		{ L"setup\t.exe", false },
		{ L"setup.exe.", false },
		{ L"setup.exe ", false },
		{ L"CON", false },
		{ L"con.exe", false },
		{ L"NUL.txt", false },
		{ L"COM1.exe", false },
		{ L"lpt9", false },
		{ L"CONSOLE.exe", true },
		{ L"COM10.exe", true },
		{ L"nullable.exe", true },
	};
	for (const Case& c : kCases)
		EXPECT_EQ(c.bUsable, IsUsableDownLoadName(c.pszName)) << testing::PrintToString(std::wstring(c.pszName));
	EXPECT_FALSE(IsUsableDownLoadName(NULL));
	EXPECT_FALSE(IsUsableDownLoadName(std::wstring(200, L'a').c_str()));
}
