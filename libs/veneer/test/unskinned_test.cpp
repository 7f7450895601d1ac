// The splitter and the tab control in a program that has made no skin managers: they paint
// (the splitter its default bar colour or its fixed colour unchanged, the tab control with the
// window's font) instead of failing. A program of its own, so that no other test has made the
// managers first.
#include <Veneer.h>
#include <MessagePump.h>
#include <gtest/gtest.h>

namespace {

COLORREF ClientPixel(HWND hWnd, int x, int y)
{
	HDC hDC = ::GetDC(hWnd);
	COLORREF cr = ::GetPixel(hDC, x, y);
	::ReleaseDC(hWnd, hDC);
	return cr;
}

bool Shows(HWND hWnd, int x, int y, COLORREF cr)
{
	return kivo_test::PumpUntil([&] { return ClientPixel(hWnd, x, y) == cr; }, 5000);
}

TEST(Unskinned, SplitterAndTabsPaintWithoutTheManagers)
{
	ASSERT_TRUE(CSkinRenderManager::GetInstance() == NULL);
	ASSERT_TRUE(CSkinResourceManager::GetInstance() == NULL);

	CWnd parent;
	ASSERT_TRUE(parent.CreateEx(WS_EX_TOPMOST, NULL, L"unskinned", WS_POPUP | WS_VISIBLE,
		CRect(760, 560, 1080, 820), NULL, 0));
	parent.SetForegroundWindow();

	CSkinSplitter splitter;
	ASSERT_TRUE(splitter.Create(NULL, NULL, WS_VISIBLE, CRect(10, 10, 18, 200), &parent, 200));
	EXPECT_TRUE(Shows(splitter.m_hWnd, 4, 100, RGB(1, 66, 107)));
	splitter.SetSplitterColor(RGB(255, 0, 0));
	EXPECT_TRUE(Shows(splitter.m_hWnd, 4, 100, RGB(255, 0, 0)));

	CSkinTabCtrl tab;
	ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(30, 10, 300, 200), &parent, 300));
	tab.InsertItem(0, L"One");
	tab.InsertItem(1, L"Two");
	EXPECT_TRUE(Shows(tab.m_hWnd, 100, 100, RGB(250, 250, 250)));
	EXPECT_TRUE(Shows(tab.m_hWnd, 0, 100, RGB(145, 168, 183)));

	tab.DestroyWindow();
	splitter.DestroyWindow();
	parent.DestroyWindow();
}

} // namespace
