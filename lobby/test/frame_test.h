// Shared pieces of the main frame's tests: the skin managers, the signed-in user, the lobby
// options and units, a frame whose message boxes are answered by the test and recorded, the
// tray icon's requests caught on their way to the shell, a pump that offers messages to
// PreTranslateMessage as the lobby's loop does, and real input.
#pragma once
#include <winsock2.h>
#include <PlatformFrame.h>
#include <GlobalUserInfo.h>
#include <ParameterGlobal.h>
#include <wininet.h>
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <MessagePump.h>
#include <dib_target.h>
#include <screenshot.h>
#include <user_input.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include <ostream>

// Rectangles and points printed as numbers in failure messages.
inline void PrintTo(const CRect& rc, std::ostream* os)
{
	*os << "(" << rc.left << ", " << rc.top << ") - (" << rc.right << ", " << rc.bottom << ")";
}
inline void PrintTo(const CPoint& pt, std::ostream* os) { *os << "(" << pt.x << ", " << pt.y << ")"; }

namespace frame_test {

inline void SkinManagers()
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
	(void)pRender;
	(void)pResources;
}

inline CGlobalUserInfo& UserInfo()
{
	static CGlobalUserInfo* p = new CGlobalUserInfo;
	return *p;
}

inline CParameterGlobal& Parameter()
{
	static CParameterGlobal* p = new CParameterGlobal;
	return *p;
}

inline CGlobalUnits& Units()
{
	static CGlobalUnits* p = new CGlobalUnits;
	return *p;
}

inline CPlatformEvent& Events()
{
	static CPlatformEvent* p = new CPlatformEvent;
	return *p;
}

// The signed-in player's user id cookie for the web server, "<none>" when there is none.
inline std::wstring UserIdCookie()
{
	WCHAR szValue[1024] = L"";
	DWORD dwSize = _countof(szValue);
	if (!::InternetGetCookieW(CPlatformFrame::GetPlatformLink(), L"UserID", szValue, &dwSize)) return L"<none>";
	std::wstring list = szValue;
	const size_t nAt = list.find(L"UserID=");
	if (nAt == std::wstring::npos) return L"<none>";
	return list.substr(nAt + 7, list.find(L';', nAt) == std::wstring::npos ? std::wstring::npos : list.find(L';', nAt) - nAt - 7);
}

// Signs a player in (user id not 0) or out.
inline void SignIn(bool bSignedIn, BYTE cbMoorMachine = 1)
{
	UserInfo().GetGlobalUserData()->dwUserID = bSignedIn ? 10086 : 0;
	UserInfo().GetGlobalUserData()->cbMoorMachine = cbMoorMachine;
}

// The tray icon's requests: the icon of every add or change, and whether it is shown.
struct TrayLog
{
	std::vector<HICON> Icons;
	bool bShown = false;
};
inline TrayLog g_Tray;
inline BOOL WINAPI CatchTrayRequest(DWORD dwMessage, PNOTIFYICONDATAW pData)
{
	if (dwMessage == NIM_DELETE) g_Tray.bShown = false;
	else if ((dwMessage == NIM_ADD || dwMessage == NIM_MODIFY))
	{
		g_Tray.bShown = true;
		if (pData->uFlags & NIF_ICON) g_Tray.Icons.push_back(pData->hIcon);
	}
	return TRUE;
}
inline HICON ProgramIcon(UINT uID) { return ::LoadIconW(::GetModuleHandleW(NULL), MAKEINTRESOURCEW(uID)); }

// Dispatches as the lobby's loop does (PreTranslateMessage first) until the condition holds.
inline LONG g_nButtonUps = 0;
// Window moves asked for through the caption: the window and the point of each.
inline std::vector<std::pair<HWND, LPARAM>> g_CaptionPresses;
inline bool PumpUntil(const std::function<bool()>& condition, DWORD dwTimeOut = 5000)
{
	const DWORD dwStart = ::GetTickCount();
	while (!condition())
	{
		if (::GetTickCount() - dwStart > dwTimeOut) return false;
		MSG msg;
		while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
		{
			if (msg.message == WM_LBUTTONUP) ++g_nButtonUps;
			if (msg.message == WM_NCLBUTTONDOWN && msg.wParam == HTCAPTION)
				g_CaptionPresses.push_back({ msg.hwnd, msg.lParam });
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
inline void MoveMouse(POINT pt) { kivo_test::MoveMouse(pt, PumpUntil); }
// A click whose release has been handled when it returns.
inline bool ClickAndWait(POINT pt)
{
	const LONG nBefore = g_nButtonUps;
	kivo_test::Click(pt, PumpUntil);
	return PumpUntil([&] { return g_nButtonUps > nBefore; }, 3000);
}
// A press at one point, a move to another and a release there, each step taken by the pump.
inline bool DragAndWait(POINT ptFrom, POINT ptTo)
{
	const LONG nBefore = g_nButtonUps;
	MoveMouse(ptFrom);
	kivo_test::Button(true);
	PumpUntil([] { return (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }, 1000);
	POINT ptHalf = { (ptFrom.x + ptTo.x) / 2, (ptFrom.y + ptTo.y) / 2 };
	MoveMouse(ptHalf);
	MoveMouse(ptTo);
	kivo_test::Button(false);
	return PumpUntil([&] { return g_nButtonUps > nBefore; }, 3000);
}
// The whole drag queued at once (press, two moves, release), for a drag that a modal loop of
// the system takes over from the test's pump.
inline void QueueDrag(POINT ptFrom, POINT ptTo)
{
	POINT ptHalf = { (ptFrom.x + ptTo.x) / 2, (ptFrom.y + ptTo.y) / 2 };
	INPUT inputs[5] = { kivo_test::MouseMoveInput(ptFrom), {}, kivo_test::MouseMoveInput(ptHalf),
		kivo_test::MouseMoveInput(ptTo), {} };
	inputs[1].type = inputs[4].type = INPUT_MOUSE;
	inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
	inputs[4].mi.dwFlags = MOUSEEVENTF_LEFTUP;
	::SendInput(5, inputs, sizeof(INPUT));
}
using kivo_test::ScreenPoint;

// A message box the frame showed.
struct FrameMessage
{
	std::wstring strCaption;
	std::wstring strText;
	UINT uType;
	UINT nElapse;
};

// The frame with its message boxes and modal dialogs answered by the test, and the calls it
// makes of its bank window recorded (the dialogs and the bank have tests of their own).
class CTestFrame : public CPlatformFrame
{
public:
	std::vector<FrameMessage> m_Messages;
	INT m_nAnswer = IDNO;
	// What the close enquiry ends with, and the active view index of every enquiry: kept
	// outside the frame, which an answer that closes the lobby destroys.
	static inline INT_PTR s_nEnquireAnswer = IDCANCEL;
	static inline std::vector<int> s_EnquireViewItems;
	INT_PTR m_nSafeTipAnswer = IDCANCEL;       // what the security tip ends with
	int m_nSafeTipRuns = 0;
	int m_nInsureShown = 0;                    // bank window shown
	int m_nShowLogon = 0;                      // the logon mission asked to show its dialog
	bool m_bLogonActive = false;               // what the frame is told of the logon mission
	std::vector<DWORD> m_InsureMessages;       // MAKELONG(sub, main) handed to the bank
	std::vector<std::pair<WORD, LONGLONG>> m_InsureScores;
	using CPlatformFrame::RectifyControl;
	// The splitter back to "not placed": the next layout puts it at its default place.
	void ForgetSplitterPlace() { m_bRectify = false; }
protected:
	virtual INT ShowFrameMessage(LPCTSTR pszCaption, LPCTSTR pszString, UINT uType, UINT nElapse)
	{
		m_Messages.push_back({ pszCaption != NULL ? pszCaption : L"", pszString, uType, nElapse });
		return m_nAnswer;
	}
	virtual INT_PTR RunEnquireDialog(int nActiveViewItem)
	{
		s_EnquireViewItems.push_back(nActiveViewItem);
		return s_nEnquireAnswer;
	}
	virtual INT_PTR RunSafeTipDialog()
	{
		++m_nSafeTipRuns;
		return m_nSafeTipAnswer;
	}
	virtual VOID ShowInsureWindow(CDlgInsurePlaza*) { ++m_nInsureShown; }
	// The logon dialog has tests of its own.
	virtual VOID ShowLogonMission() { ++m_nShowLogon; }
	virtual bool IsLogonMissionActive() const { return m_bLogonActive; }
	virtual bool PassInsureMessage(CDlgInsurePlaza*, WORD wMainCmdID, WORD wSubCmdID, VOID*, WORD)
	{
		m_InsureMessages.push_back(MAKELONG(wSubCmdID, wMainCmdID));
		return true;
	}
	virtual VOID PassInsureScore(CDlgInsurePlaza*, WORD wServerID, SCORE lScore)
	{
		m_InsureScores.push_back({ wServerID, lScore });
	}
};

inline CRect WorkArea()
{
	CRect rc;
	::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
	return rc;
}

inline CRect ChildRect(CWnd* pParent, CWnd* pChild)
{
	CRect rc;
	pChild->GetWindowRect(&rc);
	pParent->ScreenToClient(&rc);
	return rc;
}

// A fresh frame for every test, shown (as after a logon) and with its posted start-up
// command handled; destroyed at the end unless the test closed it.
class FrameTest : public ::testing::Test
{
public:
	void SetUp() override
	{
		SkinManagers();
		Parameter();
		Units();
		Events();
		SignIn(false);
		CSystemTrayIcon::SetNotifyIconFunction(CatchTrayRequest);
		g_Tray = TrayLog();
		CTestFrame::s_nEnquireAnswer = IDCANCEL;
		CTestFrame::s_EnquireViewItems.clear();
		CDlgService::s_Pages.clear();
		CServerViewItem::s_pszStartFailure = NULL;
		CDlgDownLoad::s_DownLoads.clear();
		Parameter().m_bWriteCookie = true;
		m_pFrame = new CTestFrame;
		ASSERT_TRUE(m_pFrame->CreatePlatformFrame());
		m_hFrame = m_pFrame->GetSafeHwnd();
		ASSERT_TRUE(PumpUntil([&] { return m_pFrame->m_nShowLogon == 1; }));
		m_pFrame->ShowWindow(SW_SHOW);
		m_pFrame->UpdateWindow();
	}
	void TearDown() override
	{
		if (::IsWindow(m_hFrame)) ::DestroyWindow(m_hFrame);
		PumpUntil([] { return false; }, 0);
		SignIn(false);
		CSystemTrayIcon::SetNotifyIconFunction(NULL);
	}
	bool FrameAlive() const { return ::IsWindow(m_hFrame) != FALSE; }
	// The frame at its normal size with that client size.
	void ResizeNormal(int cx, int cy)
	{
		m_pFrame->RestoreWindow();
		m_pFrame->SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
		CRect rc;
		m_pFrame->GetClientRect(&rc);
		ASSERT_EQ(cx, rc.Width());
		ASSERT_EQ(cy, rc.Height());
	}
	CWnd* Child(UINT nID) { return m_pFrame->GetDlgItem(nID); }
	CRect ChildRect(UINT nID) { return frame_test::ChildRect(m_pFrame, Child(nID)); }
	POINT CentreOf(UINT nID)
	{
		CRect rc;
		Child(nID)->GetWindowRect(&rc);
		return rc.CenterPoint();
	}

	CTestFrame* m_pFrame = NULL;
	HWND m_hFrame = NULL;
};

} // namespace frame_test

namespace frame_test {

// A kind (installed unless told otherwise) and a server of it in the frame's game list.
inline CGameServerItem* AddServer(CPlatformFrame* pFrame, WORD wKindID, WORD wServerID,
	DWORD dwVersion = 0x01000000, LPCWSTR pszProcess = L"KivoCards.exe")
{
	CServerListData& Data = pFrame->GetServerListData();
	if (Data.SearchGameKind(wKindID) == NULL)
	{
		WCHAR szName[32];
		_snwprintf(szName, 32, L"游戏%u", (unsigned)wKindID);
		Data.InsertGameKind(wKindID, szName, pszProcess, 10, dwVersion);
	}
	WCHAR szServer[32];
	_snwprintf(szServer, 32, L"房间%u", (unsigned)wServerID);
	return Data.InsertGameServer(wKindID, wServerID, szServer);
}

// A room entered and accepted by its server: open, with a tab of its own.
inline CServerViewItem* OpenRoom(CPlatformFrame* pFrame, WORD wKindID, WORD wServerID)
{
	CServerViewItem* pRoom = pFrame->EnterServer(AddServer(pFrame, wKindID, wServerID));
	if (pRoom != NULL) pFrame->ActiveServerViewItem(pRoom);
	return pRoom;
}

} // namespace frame_test
