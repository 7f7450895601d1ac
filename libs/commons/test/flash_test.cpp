// The Flash view against a stand-in control registered for this process under the Flash class
// id: the site's COM identity and windowless activation, calls by member name, the finish told
// once (last frame, or a frame that stands still for 20 draws), the pushed bitmap with its
// alpha (read through the push route: the test display does no compositing), which movies are
// loaded, and the path taken when no control exists (the notice once per process, nothing
// opened unless the player agrees and a web page of the setting is given).
#include <Commons.h>
#include "flash_fake_control.h"
#include <FlashControl.h>
#include <WebAddress.h>
#include <QXRegKey.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

namespace {

// What reached the layered window.
struct Push
{
	HWND hWnd;
	SIZE size;
	BYTE cbConstantAlpha;
	DWORD dwLeft;     // a pixel of the left half, 0xAARRGGBB
	DWORD dwRight;    // a pixel of the right half
};
std::vector<Push> g_Pushes;

DWORD PixelAt(HDC hdc, LONG x, LONG y)
{
	DIBSECTION Dib = {};
	HGDIOBJ hBitmap = ::GetCurrentObject(hdc, OBJ_BITMAP);
	if (hBitmap == NULL || ::GetObjectW(hBitmap, sizeof(Dib), &Dib) != sizeof(Dib) || Dib.dsBm.bmBits == NULL)
		return 0xDEADBEEF;
	::GdiFlush();
	return static_cast<DWORD*>(Dib.dsBm.bmBits)[y * Dib.dsBm.bmWidth + x];
}

BOOL RecordPush(HWND hWnd, HDC hdc, SIZE size, BYTE cbAlpha)
{
	g_Pushes.push_back({ hWnd, size, cbAlpha, PixelAt(hdc, size.cx / 4, size.cy / 2),
		PixelAt(hdc, size.cx * 3 / 4, size.cy / 2) });
	return TRUE;
}

struct Notice
{
	std::wstring caption, text;
	UINT uType, nElapse;
};
std::vector<Notice> g_Notices;
int g_nNoticeAnswer = IDCANCEL;
int RecordNotice(LPCWSTR pszCaption, LPCWSTR pszText, UINT uType, UINT nElapse)
{
	g_Notices.push_back({ pszCaption, pszText, uType, nElapse });
	return g_nNoticeAnswer;
}
std::vector<std::wstring> g_Opened;
VOID RecordOpen(LPCWSTR pszAddress) { g_Opened.push_back(pszAddress); }

class FinishSink : public IFlashControlSink
{
public:
	int nFinished = 0;
	std::function<void()> onFinish;
	VOID Release() override {}
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE(IFlashControlSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IFlashControlSink, Guid, dwQueryVer);
		return NULL;
	}
	VOID OnEventFlashFinish() override
	{
		++nFinished;
		if (onFinish) onFinish();
	}
};

const CRect kArea(100, 100, 300, 250);

class FlashView : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
		ASSERT_TRUE(flash_fake::Register());
		flash_fake::CurrentScript() = flash_fake::Script();
		g_Pushes.clear();
		g_Notices.clear();
		g_Opened.clear();
		m_pfnPush = CFlashActiveX::SetPushLayerFunction(RecordPush);
		m_pfnNotice = CFlashActiveX::SetNoticeFunction(RecordNotice);
		m_pfnOpen = CFlashActiveX::SetOpenAddressFunction(RecordOpen);
	}
	void TearDown() override
	{
		CFlashActiveX::SetPushLayerFunction(m_pfnPush);
		CFlashActiveX::SetNoticeFunction(m_pfnNotice);
		CFlashActiveX::SetOpenAddressFunction(m_pfnOpen);
		flash_fake::Revoke();
		::OleUninitialize();
	}

	// A created view with a loaded movie of the script, playing.
	void Start(CFlashControl& Flash, FinishSink* pSink)
	{
		Flash.CreateControl(NULL, kArea, pSink);
		ASSERT_NE(Flash.GetFlashActiveX().GetSafeHwnd(), (HWND)NULL);
		ASSERT_TRUE(Flash.LoadMovieFile(L"C:\\effects\\gift.swf"));
		Flash.PlayMovie();
	}

	CFlashActiveX::PushLayerFunction m_pfnPush = NULL;
	CFlashActiveX::NoticeFunction m_pfnNotice = NULL;
	CFlashActiveX::OpenAddressFunction m_pfnOpen = NULL;
};

TEST_F(FlashView, SiteIsOneObjectAndControlRunsWindowlessInThePopup)
{
	CFlashControl Flash;
	FinishSink Sink;
	Start(Flash, &Sink);
	const flash_fake::Record& r = flash_fake::CurrentRecord();
	for (const std::wstring& s : r.siteFaults) ADD_FAILURE() << std::string(s.begin(), s.end());
	EXPECT_TRUE(r.bSiteIdentity);
	EXPECT_TRUE(r.bWindowless);
	HWND hWnd = Flash.GetFlashActiveX().GetSafeHwnd();
	EXPECT_EQ(r.hSiteWindow, hWnd);
	EXPECT_EQ(r.wmode, L"transparent");
	wchar_t szClass[64] = {};
	::GetClassNameW(hWnd, szClass, 64);
	EXPECT_STREQ(szClass, FLASH_WINDOW_CLASS);
	EXPECT_TRUE(::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_LAYERED);
	EXPECT_TRUE(::GetWindowLongW(hWnd, GWL_STYLE) & WS_POPUP);
	RECT rc = {};
	::GetWindowRect(hWnd, &rc);
	EXPECT_EQ(CRect(rc), kArea);
	// Played once from the start, by member name.
	const std::vector<std::wstring> expected = { L"IsPlaying", L"LoadMovie", L"TotalFrames", L"Rewind", L"Play",
		L"Loop=FALSE" };
	std::vector<std::wstring> calls(r.calls.begin() + 1, r.calls.end());   // after WMode=
	EXPECT_EQ(calls, expected);
	EXPECT_EQ(Flash.GetFlashActiveX().GetTotalFrames(), 10);

	Flash.SetPosition(10, 20, 120, 80, 0);
	::GetWindowRect(hWnd, &rc);
	EXPECT_EQ(CRect(rc), CRect(10, 20, 130, 100));
}

TEST_F(FlashView, FinishIsToldOnceAtTheLastFrameOrAfterTwentyStillDraws)
{
	struct Case
	{
		const char* name;
		std::vector<LONG> frames;
		int nFinishDraw;    // the draw (from 1) that tells the finish
	};
	const Case cases[] = {
		{ "ten frames end at frame 9", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 10 },
		{ "frame 3 stands still", { 0, 1, 2, 3 }, 4 + 20 },
		{ "the first frame stands still", { 0 }, 1 + 20 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		flash_fake::Register();
		flash_fake::CurrentScript().frames = c.frames;
		g_Pushes.clear();
		CFlashControl Flash;
		FinishSink Sink;
		Start(Flash, &Sink);
		for (int i = 1; i < c.nFinishDraw; ++i)
		{
			ASSERT_TRUE(flash_fake::Tick());
			ASSERT_EQ(Sink.nFinished, 0) << "draw " << i;
		}
		ASSERT_EQ(g_Pushes.size(), size_t(c.nFinishDraw - 1));
		for (const Push& p : g_Pushes) EXPECT_EQ(p.cbConstantAlpha, 255);
		ASSERT_TRUE(flash_fake::Tick());
		EXPECT_EQ(Sink.nFinished, 1);
		ASSERT_FALSE(g_Pushes.empty());
		EXPECT_EQ(g_Pushes.back().cbConstantAlpha, 0);
		EXPECT_EQ(flash_fake::CurrentRecord().calls.back(), L"StopPlay");
		// The stopped movie draws on: nobody is told again and it stays transparent.
		for (int i = 0; i < 25; ++i) flash_fake::Tick();
		EXPECT_EQ(Sink.nFinished, 1);
		EXPECT_EQ(g_Pushes.back().cbConstantAlpha, 0);
		// Played again, it can finish again.
		Flash.ReplayMovie();
		for (int i = 0; i < c.nFinishDraw && Sink.nFinished == 1; ++i) flash_fake::Tick();
		EXPECT_EQ(Sink.nFinished, 2);
	}
}

TEST_F(FlashView, PushedBitmapIsTheControlsPictureWithItsAlpha)
{
	CFlashControl Flash;
	Start(Flash, NULL);
	ASSERT_TRUE(flash_fake::Tick());
	ASSERT_EQ(g_Pushes.size(), 1u);
	const Push& p = g_Pushes[0];
	EXPECT_EQ(p.hWnd, Flash.GetFlashActiveX().GetSafeHwnd());
	EXPECT_EQ(p.size.cx, kArea.Width());
	EXPECT_EQ(p.size.cy, kArea.Height());
	EXPECT_EQ(p.cbConstantAlpha, 255);
	EXPECT_EQ(p.dwLeft, (DWORD(flash_fake::kAlpha) << 24) | (DWORD(flash_fake::kRed) << 16));
	EXPECT_EQ(p.dwRight, 0u);
	// Nothing is drawn into an empty popup.
	Flash.SetPosition(0, 0, 0, 0, SWP_NOMOVE);
	flash_fake::Tick();
	EXPECT_EQ(g_Pushes.size(), 1u);
}

TEST_F(FlashView, SecondCreationFailsAndKeepsTheFirstPopup)
{
	CFlashControl Flash;
	FinishSink Sink;
	Start(Flash, &Sink);
	HWND hFirst = Flash.GetFlashActiveX().GetSafeHwnd();
	EXPECT_FALSE(Flash.GetFlashActiveX().CreateControl(WS_POPUP, NULL, CRect(0, 0, 50, 50),
		::GetModuleHandleW(L"Commons.dll"), &Sink));
	EXPECT_EQ(Flash.GetFlashActiveX().GetSafeHwnd(), hFirst);
	EXPECT_TRUE(::IsWindow(hFirst));
	EXPECT_EQ(flash_fake::CurrentRecord().nCreated, 1);
	// The first control still plays into its popup and tells its sink.
	flash_fake::CurrentScript().frames = { 9 };
	flash_fake::Tick();
	EXPECT_EQ(Sink.nFinished, 1);
}

TEST_F(FlashView, OnlyLocalFilesAndWebAddressesAreLoaded)
{
	CFlashControl Flash;
	Flash.CreateControl(NULL, kArea, NULL);
	struct Case
	{
		const wchar_t* pszMovie;
		bool bLoaded;
	};
	const Case cases[] = {
		{ L"C:\\effects\\gift.swf", true }, { L"c:/effects/gift.swf", true }, { L"effects\\gift.swf", true },
		{ L"\\effects\\gift.swf", true }, { L"https://www.kivoqp.com/gift.swf", true },
		{ L"HTTP://cdn.kivoqp.com/a.swf", true },
		{ L"file:///C:/effects/gift.swf", false }, { L"javascript:alert(1)", false }, { L"ftp://h/a.swf", false },
		{ L"\\\\server\\share\\a.swf", false }, { L"//server/share/a.swf", false }, { L"", false },
		{ L"http://", false }, { L"C:\\a.swf:stream", false }, { L"mhtml:x", false },
	};
	for (const Case& c : cases)
	{
		const std::wstring movie = c.pszMovie;
		SCOPED_TRACE(std::string(movie.begin(), movie.end()));
		flash_fake::CurrentRecord().loaded.clear();
		EXPECT_EQ(Flash.LoadMovieFile(c.pszMovie), c.bLoaded);
		const std::vector<std::wstring> expected = c.bLoaded ? std::vector<std::wstring>{ movie }
			: std::vector<std::wstring>{};
		EXPECT_EQ(flash_fake::CurrentRecord().loaded, expected);
	}
	EXPECT_FALSE(Flash.LoadMovieFile(NULL));

	// A movie that fails to load keeps the frames of the one before.
	ASSERT_TRUE(Flash.LoadMovieFile(L"gift.swf"));
	flash_fake::CurrentScript().bLoadSucceeds = false;
	flash_fake::CurrentScript().lTotalFrames = 30;
	EXPECT_FALSE(Flash.LoadMovieFile(L"other.swf"));
	EXPECT_EQ(Flash.GetFlashActiveX().GetTotalFrames(), 10);
}

TEST_F(FlashView, DestroyingTheViewClosesAndReleasesTheControl)
{
	{
		CFlashControl Flash;
		Start(Flash, NULL);
		EXPECT_TRUE(flash_fake::CurrentRecord().bAlive);
		EXPECT_EQ(flash_fake::CurrentRecord().nClosed, 0);
	}
	EXPECT_EQ(flash_fake::CurrentRecord().nClosed, 1);
	EXPECT_EQ(flash_fake::CurrentRecord().dwCloseOption, (DWORD)OLECLOSE_NOSAVE);
	EXPECT_FALSE(flash_fake::CurrentRecord().bAlive);
}

// Without the control: FALSE, and the notice offered once per process. Only an http/https page
// of the setting is opened, and only when the player agrees.
TEST_F(FlashView, MissingControlOffersTheNoticeOnceAndOpensNoInstaller)
{
	flash_fake::Revoke();
	struct Case
	{
		const char* name;
		int nAnswer;
		const wchar_t* pszSetting;   // NULL: no value
		const wchar_t* pszOpened;    // NULL: nothing opened
	};
	const Case cases[] = {
		{ "cancelled", IDCANCEL, L"https://www.kivoqp.com/help/flash.html", NULL },
		{ "agreed, no page set", IDOK, NULL, NULL },
		{ "agreed, web page", IDOK, L"https://www.kivoqp.com/help/flash.html",
		  L"https://www.kivoqp.com/help/flash.html" },
		{ "agreed, a program", IDOK, L"file:///C:/Downloads/player_setup.exe", NULL },
		{ "agreed, a local path", IDOK, L"C:\\Downloads\\player_setup.exe", NULL },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		{
			CQXRegKey Key;
			ASSERT_TRUE(Key.OpenRegKey(L"Option\\Web", true));
			Key.DeleteValue(L"FlashHelp");
			if (c.pszSetting != NULL) Key.WriteString(L"FlashHelp", c.pszSetting);
		}
		CFlashActiveX::ResetMissingNotice();
		g_Notices.clear();
		g_Opened.clear();
		g_nNoticeAnswer = c.nAnswer;
		for (int i = 0; i < 2; ++i)
		{
			CFlashActiveX Flash;
			EXPECT_FALSE(Flash.CreateControl(WS_POPUP, NULL, kArea, ::GetModuleHandleW(L"Commons.dll"), NULL));
		}
		ASSERT_EQ(g_Notices.size(), 1u);
		EXPECT_EQ(g_Notices[0].caption, L"系统提示");
		EXPECT_EQ(g_Notices[0].uType, (UINT)MB_OKCANCEL);
		EXPECT_EQ(g_Notices[0].nElapse, 30u);
		const std::vector<std::wstring> expected = c.pszOpened != NULL
			? std::vector<std::wstring>{ c.pszOpened } : std::vector<std::wstring>{};
		EXPECT_EQ(g_Opened, expected);
	}
	CQXRegKey Key;
	if (Key.OpenRegKey(L"Option\\Web", false)) Key.DeleteValue(L"FlashHelp");
}

// The suite's message box shown on this thread, and its watcher's start.
HWND g_hBox = NULL;
DWORD g_dwBoxStart = 0;

BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lParam)
{
	wchar_t szClass[32] = {};
	::GetClassNameW(hWnd, szClass, 32);
	if (std::wstring(szClass) == L"#32770" && ::IsWindowVisible(hWnd))
	{
		*reinterpret_cast<HWND*>(lParam) = hWnd;
		return FALSE;
	}
	return TRUE;
}

VOID CALLBACK CancelBoxTimer(HWND, UINT, UINT_PTR, DWORD)
{
	HWND hFound = NULL;
	::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&hFound));
	if (hFound == NULL) return;
	if (g_hBox == NULL) g_hBox = hFound;
	const bool bLate = ::GetTickCount() - g_dwBoxStart > 15000;
	::PostMessageW(hFound, WM_COMMAND, MAKEWPARAM(bLate ? IDOK : IDCANCEL, BN_CLICKED), 0);
}

// The notice is the suite's message box: cancelled on the display, it opens nothing.
TEST_F(FlashView, MissingControlNoticeIsTheMessageBox)
{
	flash_fake::Revoke();
	CFlashActiveX::SetNoticeFunction(NULL);
	CFlashActiveX::ResetMissingNotice();
	{
		CQXRegKey Key;
		ASSERT_TRUE(Key.OpenRegKey(L"Option\\Web", true));
		Key.WriteString(L"FlashHelp", L"https://www.kivoqp.com/help/flash.html");
	}
	// A thread timer finds the box while it runs modally and cancels it; a box still open after
	// the limit is ended with OK, so that a missed box shows as an opened page.
	g_hBox = NULL;
	g_dwBoxStart = ::GetTickCount();
	const UINT_PTR uTimer = ::SetTimer(NULL, 0, 20, CancelBoxTimer);
	CFlashActiveX Flash;
	EXPECT_FALSE(Flash.CreateControl(WS_POPUP, NULL, kArea, ::GetModuleHandleW(L"Commons.dll"), NULL));
	::KillTimer(NULL, uTimer);
	EXPECT_NE(g_hBox, (HWND)NULL);
	EXPECT_TRUE(g_Opened.empty());
	CQXRegKey Key;
	if (Key.OpenRegKey(L"Option\\Web", false)) Key.DeleteValue(L"FlashHelp");
}

} // namespace
