// Veneer.dll loaded by a program that does not link it: the scroll-bar hooks serve a window
// while the library is loaded and are gone, with the system's own entries back, once it is
// unloaded; and an entry that someone else hooked first keeps reaching the system.
#include <InlineHook.h>
#include <MessagePump.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>
#include <vector>

namespace {

const char* const kFunctions[] = { "SetScrollPos", "GetScrollPos", "SetScrollInfo",
	"GetScrollInfo", "ShowScrollBar", "SetScrollRange", "GetScrollRange", "EnableScrollBar" };

void* Entry(const char* pszName)
{
	return reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), pszName));
}

std::vector<BYTE> Prologue(const char* pszName)
{
	const BYTE* p = static_cast<const BYTE*>(Entry(pszName));
	return std::vector<BYTE>(p, p + 8);
}

typedef BOOL (WINAPI* AttachFunction)(HWND, HBITMAP);

// A plain window with a vertical bar at range 0..99, page 10, position 30.
HWND CreatePane()
{
	WNDCLASSW wc = {};
	wc.lpfnWndProc = ::DefWindowProcW;
	wc.hInstance = ::GetModuleHandleW(NULL);
	wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
	wc.lpszClassName = L"UnloadTestPane";
	::RegisterClassW(&wc);
	HWND hWnd = ::CreateWindowExW(WS_EX_TOPMOST, L"UnloadTestPane", L"", WS_POPUP | WS_VISIBLE |
		WS_VSCROLL, 150, 150, 200, 150, NULL, NULL, wc.hInstance, NULL);
	SCROLLINFO si = { sizeof(si), SIF_ALL, 0, 99, 10, 30, 0 };
	::SetScrollInfo(hWnd, SB_VERT, &si, FALSE);
	return hWnd;
}

// A skin bitmap of the test's own: the vertical bar's pieces in one colour, the rest in another.
const COLORREF kPieces = RGB(200, 40, 40);
HBITMAP CreateSkin()
{
	HDC hScreen = ::GetDC(NULL);
	HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 256, 48);
	HDC hMem = ::CreateCompatibleDC(hScreen);
	HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
	RECT rcAll = { 0, 0, 256, 48 }, rcVert = { 0, 0, 256, 16 };
	HBRUSH hOther = ::CreateSolidBrush(RGB(20, 20, 200)), hVert = ::CreateSolidBrush(kPieces);
	::FillRect(hMem, &rcAll, hOther);
	::FillRect(hMem, &rcVert, hVert);
	::DeleteObject(hOther);
	::DeleteObject(hVert);
	::SelectObject(hMem, hOld);
	::DeleteDC(hMem);
	::ReleaseDC(NULL, hScreen);
	return hBitmap;
}

COLORREF WindowPixel(HWND hWnd, int x, int y)
{
	HDC hDC = ::GetWindowDC(hWnd);
	const COLORREF cr = ::GetPixel(hDC, x, y);
	::ReleaseDC(hWnd, hDC);
	return cr;
}

TEST(VeneerUnload, HooksServeWhileLoadedAndAreGoneAfterUnload)
{
	ASSERT_EQ(nullptr, ::GetModuleHandleW(L"Veneer.dll")) << "this program must not link Veneer";
	std::vector<std::vector<BYTE>> before;
	for (const char* pszName : kFunctions) before.push_back(Prologue(pszName));

	HMODULE hVeneer = ::LoadLibraryW(L"Veneer.dll");
	ASSERT_NE(nullptr, hVeneer);
	for (size_t i = 0; i < before.size(); ++i)
	{
		SCOPED_TRACE(kFunctions[i]);
		EXPECT_EQ(0xE9, Prologue(kFunctions[i])[0]) << "hooked";
	}
	AttachFunction pAttach = reinterpret_cast<AttachFunction>(::GetProcAddress(hVeneer, "ScrollSkinAttach@8"));
	ASSERT_NE(nullptr, pAttach);

	HWND hServed = CreatePane(), hPlain = CreatePane();
	HBITMAP hSkin = CreateSkin();
	ASSERT_TRUE(pAttach(hServed, hSkin));
	// The engine keeps what it is given; the system clamps to the last page.
	EXPECT_EQ(30, ::SetScrollPos(hServed, SB_VERT, 500, FALSE));
	EXPECT_EQ(500, ::GetScrollPos(hServed, SB_VERT));
	EXPECT_EQ(30, ::SetScrollPos(hPlain, SB_VERT, 500, FALSE));
	EXPECT_EQ(90, ::GetScrollPos(hPlain, SB_VERT));
	EXPECT_FALSE(::EnableScrollBar(hServed, SB_CTL, ESB_DISABLE_BOTH));
	::DestroyWindow(hServed);

	ASSERT_TRUE(::FreeLibrary(hVeneer));
	EXPECT_EQ(nullptr, ::GetModuleHandleW(L"Veneer.dll"));
	for (size_t i = 0; i < before.size(); ++i)
	{
		SCOPED_TRACE(kFunctions[i]);
		EXPECT_EQ(before[i], Prologue(kFunctions[i])) << "the system's entry is back";
	}
	// The originals answer.
	SCROLLINFO si = { sizeof(si), SIF_ALL, 0, 99, 10, 30, 0 };
	EXPECT_EQ(30, ::SetScrollInfo(hPlain, SB_VERT, &si, FALSE));
	EXPECT_EQ(30, ::SetScrollPos(hPlain, SB_VERT, 500, FALSE));
	EXPECT_EQ(90, ::GetScrollPos(hPlain, SB_VERT));
	int nMin = -1, nMax = -1;
	EXPECT_TRUE(::GetScrollRange(hPlain, SB_VERT, &nMin, &nMax));
	EXPECT_EQ(99, nMax);
	EXPECT_TRUE(::ShowScrollBar(hPlain, SB_VERT, FALSE));
	EXPECT_EQ(0, ::GetWindowLongW(hPlain, GWL_STYLE) & WS_VSCROLL);
	::DestroyWindow(hPlain);
	::DeleteObject(hSkin);
}

// The test's own replacement of SetScrollPos: counts and goes on to the system.
void* g_pSetScrollPosTrampoline = NULL;
int g_nOwnCalls = 0;
int WINAPI OwnSetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
	++g_nOwnCalls;
	return reinterpret_cast<int (WINAPI*)(HWND, int, int, BOOL)>(g_pSetScrollPosTrampoline)(hWnd,
		nBar, nPos, bRedraw);
}

TEST(VeneerUnload, EntryHookedBeforeTheLibraryKeepsReachingTheSystem)
{
	ASSERT_EQ(nullptr, ::GetModuleHandleW(L"Veneer.dll"));
	std::vector<std::vector<BYTE>> before;
	for (const char* pszName : kFunctions) before.push_back(Prologue(pszName));
	// The entry now starts with a jump, which the library's hook layer refuses.
	ASSERT_EQ(InlineHookOk, InlineHookInstall(Entry("SetScrollPos"),
		reinterpret_cast<void*>(&OwnSetScrollPos), &g_pSetScrollPosTrampoline));
	const std::vector<BYTE> own = Prologue("SetScrollPos");

	HMODULE hVeneer = ::LoadLibraryW(L"Veneer.dll");
	ASSERT_NE(nullptr, hVeneer) << "the library loads all the same";
	EXPECT_EQ(own, Prologue("SetScrollPos")) << "left as it was";
	EXPECT_EQ(0xE9, Prologue("GetScrollPos")[0]);
	EXPECT_NE(before[1], Prologue("GetScrollPos")) << "the others are hooked";
	AttachFunction pAttach = reinterpret_cast<AttachFunction>(::GetProcAddress(hVeneer, "ScrollSkinAttach@8"));
	ASSERT_NE(nullptr, pAttach);

	HWND hServed = CreatePane();
	HBITMAP hSkin = CreateSkin();
	ASSERT_TRUE(pAttach(hServed, hSkin));
	// Served and painted: the bar beside the client area shows the skin's vertical pieces.
	RECT rcClient;
	::GetClientRect(hServed, &rcClient);
	EXPECT_EQ(200 - 16, rcClient.right);
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return WindowPixel(hServed, 200 - 8, 8) == kPieces; }, 3000));
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return WindowPixel(hServed, 200 - 8, 75) == kPieces; }, 3000));
	EXPECT_EQ(30, ::GetScrollPos(hServed, SB_VERT)) << "from the engine";

	// The window's own SetScrollPos reaches the system (through the test's replacement): the
	// system clamps, and the engine's record does not move.
	g_nOwnCalls = 0;
	EXPECT_EQ(30, ::SetScrollPos(hServed, SB_VERT, 500, FALSE));
	EXPECT_EQ(90, ::SetScrollPos(hServed, SB_VERT, 60, FALSE));
	EXPECT_EQ(2, g_nOwnCalls);
	EXPECT_EQ(30, ::GetScrollPos(hServed, SB_VERT));
	::DestroyWindow(hServed);

	ASSERT_TRUE(::FreeLibrary(hVeneer));
	EXPECT_EQ(own, Prologue("SetScrollPos"));
	ASSERT_EQ(InlineHookOk, InlineHookRemove(Entry("SetScrollPos")));
	for (size_t i = 0; i < before.size(); ++i)
	{
		SCOPED_TRACE(kFunctions[i]);
		EXPECT_EQ(before[i], Prologue(kFunctions[i]));
	}
	::DeleteObject(hSkin);
}

} // namespace
