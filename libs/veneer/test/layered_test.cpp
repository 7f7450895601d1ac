// The layered shadow window: creation beside its owner, the content and size taken from the
// picture, the region cut for the owner and its children, and focus and close handed on.
#include <Veneer.h>
#include <dib_target.h>
#include <MessagePump.h>
#include <gtest/gtest.h>

namespace {

// An owner window: a borderless popup, or one with a caption and a border.
class OwnerWindow : public CWnd
{
public:
	explicit OwnerWindow(DWORD dwStyle = WS_POPUP, CRect rc = CRect(100, 100, 300, 250))
	{
		CreateEx(0, NULL, L"owner", dwStyle, rc, NULL, 0);
	}
	~OwnerWindow() { if (GetSafeHwnd() != NULL) DestroyWindow(); }
};

// A 32-bit DIB with premultiplied alpha: opaque red on the left half, half-transparent blue on
// the right.
struct Picture : DibTarget
{
	Picture(int cx, int cy) : DibTarget(cx, cy)
	{
		for (int y = 0; y < cy; ++y)
			for (int x = 0; x < cx; ++x)
				SetRaw(x, y, x < cx / 2 ? 0xFFFF0000u : 0x80000080u);
	}
};

bool HasMessage(HWND hWnd, UINT message)
{
	MSG msg;
	return ::PeekMessageW(&msg, hWnd, message, message, PM_NOREMOVE) != FALSE;
}

} // namespace

TEST(SkinLayered, CreatedOnlyForAnOwnerWithAWindow)
{
	CSkinLayered layered;
	CRect rc(0, 0, 50, 50);
	layered.CreateLayered(NULL, rc);
	EXPECT_EQ(nullptr, layered.GetSafeHwnd());
	CWnd noWindow;
	layered.CreateLayered(&noWindow, rc);
	EXPECT_EQ(nullptr, layered.GetSafeHwnd());

	OwnerWindow owner;
	CRect rcWindow(100, 100, 300, 250);
	layered.CreateLayered(&owner, rcWindow);
	ASSERT_NE(nullptr, layered.GetSafeHwnd());
	EXPECT_TRUE(::GetWindowLongW(layered, GWL_EXSTYLE) & WS_EX_LAYERED);
	EXPECT_EQ(owner.GetSafeHwnd(), ::GetWindow(layered, GW_OWNER));
	EXPECT_FALSE(::IsWindowVisible(layered));
	EXPECT_FALSE(::GetWindowLongW(layered, GWL_STYLE) & (WS_CAPTION | WS_CHILD));
	CRect rcActual;
	layered.GetWindowRect(&rcActual);
	EXPECT_EQ(rcWindow, rcActual);
	wchar_t szClass[32] = {};
	::GetClassNameW(layered, szClass, 32);
	EXPECT_EQ(0, _wcsicmp(L"STATIC", szClass));
	layered.DestroyWindow();
}

TEST(SkinLayered, TheContentSetsTheSizeAndKeepsThePosition)
{
	OwnerWindow owner;
	CSkinLayered layered;
	CRect rcWindow(100, 100, 300, 250);
	layered.CreateLayered(&owner, rcWindow);
	ASSERT_NE(nullptr, layered.GetSafeHwnd());

	CRect rcNone(0, 0, 0, 0);
	CPoint ptRound(7, 7);
	Picture picture(120, 80);
	layered.InitLayeredArea(CDC::FromHandle(picture.dc()), 255, rcNone, ptRound, false);
	CRect rc;
	layered.GetWindowRect(&rc);
	EXPECT_EQ(CRect(100, 100, 220, 180), rc);

	// The owner moves and grows; its layered window goes along and gets a larger picture.
	owner.SetWindowPos(NULL, 40, 60, 260, 200, SWP_NOZORDER | SWP_NOACTIVATE);
	CRect rcOwner;
	owner.GetWindowRect(&rcOwner);
	layered.SetWindowPos(NULL, rcOwner.left, rcOwner.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE |
		SWP_NOACTIVATE);
	Picture larger(260, 200);
	layered.InitLayeredArea(CDC::FromHandle(larger.dc()), 200, rcNone, ptRound, false);
	layered.GetWindowRect(&rc);
	EXPECT_EQ(rcOwner, rc);

	// Shown and hidden with its owner, as the owner's show handling does.
	owner.ShowWindow(SW_SHOWNOACTIVATE);
	layered.ShowWindow(SW_SHOWNOACTIVATE);
	EXPECT_TRUE(::IsWindowVisible(layered));
	owner.ShowWindow(SW_HIDE);
	layered.ShowWindow(SW_HIDE);
	EXPECT_FALSE(::IsWindowVisible(layered));

	// The whole picture answers clicks when nothing is cut out.
	HRGN hRegion = ::CreateRectRgn(0, 0, 0, 0);
	EXPECT_EQ(SIMPLEREGION, ::GetWindowRgn(layered, hRegion));
	RECT rcBox;
	::GetRgnBox(hRegion, &rcBox);
	EXPECT_EQ(CRect(0, 0, 260, 200), CRect(rcBox));
	::DeleteObject(hRegion);
	layered.DestroyWindow();
}

TEST(SkinLayered, APngPictureGivesItsOwnSize)
{
	OwnerWindow owner;
	CSkinLayered layered;
	CRect rcWindow(100, 100, 300, 250);
	layered.CreateLayered(&owner, rcWindow);
	CPngImage image;
	ASSERT_TRUE(image.LoadImage(::GetModuleHandleW(NULL), L"FRAME_BR"));
	CRect rcNone(0, 0, 0, 0);
	CPoint ptRound(0, 0);
	layered.InitLayeredArea(image, 255, rcNone, ptRound, false);
	CRect rc;
	layered.GetWindowRect(&rc);
	EXPECT_EQ(CRect(100, 100, 104, 104), rc);
	layered.DestroyWindow();
}

TEST(SkinLayered, NothingChangesWithoutAPicture)
{
	OwnerWindow owner;
	CSkinLayered layered;
	CRect rcWindow(100, 100, 300, 250);
	layered.CreateLayered(&owner, rcWindow);
	CRect rcHole(20, 20, 80, 60);
	CPoint ptRound(7, 7);

	HDC hEmpty = ::CreateCompatibleDC(NULL);    // holds only the stock bitmap
	layered.InitLayeredArea(CDC::FromHandle(hEmpty), 255, rcHole, ptRound, true);
	::DeleteDC(hEmpty);
	layered.InitLayeredArea(static_cast<CDC*>(NULL), 255, rcHole, ptRound, true);

	HRGN hRegion = ::CreateRectRgn(0, 0, 0, 0);
	EXPECT_EQ(ERROR, ::GetWindowRgn(layered, hRegion));
	::DeleteObject(hRegion);
	CRect rc;
	layered.GetWindowRect(&rc);
	EXPECT_EQ(rcWindow, rc);
	layered.DestroyWindow();
}

TEST(SkinLayered, TheRegionLeavesTheOwnerAndItsChildrenOut)
{
	struct Case { const char* what; DWORD dwStyle; };
	const Case cases[] = { { "borderless owner", WS_POPUP },
		{ "owner with a caption and a border", WS_POPUP | WS_CAPTION | WS_THICKFRAME } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		OwnerWindow owner(c.dwStyle);
		CWnd child, empty, grandchild;
		ASSERT_TRUE(child.CreateEx(0, NULL, L"", WS_CHILD | WS_VISIBLE, CRect(110, 10, 150, 40),
			&owner, 1));
		ASSERT_TRUE(empty.CreateEx(0, NULL, L"", WS_CHILD, CRect(5, 100, 5, 130), &owner, 2));
		ASSERT_TRUE(grandchild.CreateEx(0, NULL, L"", WS_CHILD, CRect(0, 0, 10, 10), &child, 3));

		CRect rcOwner;
		owner.GetWindowRect(&rcOwner);
		CSkinLayered layered;
		layered.CreateLayered(&owner, rcOwner);
		Picture picture(rcOwner.Width(), rcOwner.Height());
		CRect rcHole(20, 20, 80, 60);
		CPoint ptRound(7, 7);
		layered.InitLayeredArea(CDC::FromHandle(picture.dc()), 255, rcHole, ptRound, true);

		HRGN hRegion = ::CreateRectRgn(0, 0, 0, 0);
		ASSERT_NE(ERROR, ::GetWindowRgn(layered, hRegion));
		// The rounded hole: cut inside, kept at the rectangle's corners outside the ellipse.
		EXPECT_FALSE(::PtInRegion(hRegion, 50, 40));
		EXPECT_FALSE(::PtInRegion(hRegion, 78, 40));
		EXPECT_FALSE(::PtInRegion(hRegion, 50, 58));
		EXPECT_TRUE(::PtInRegion(hRegion, 85, 40));
		EXPECT_TRUE(::PtInRegion(hRegion, 80, 60));       // outside the corner's ellipse
		EXPECT_TRUE(::PtInRegion(hRegion, 20, 20));
		EXPECT_TRUE(::PtInRegion(hRegion, 10, 10));
		// The child, where it lies on the screen over the layered window.
		CRect rcChild;
		child.GetWindowRect(&rcChild);
		rcChild.OffsetRect(-rcOwner.left, -rcOwner.top);
		EXPECT_FALSE(::PtInRegion(hRegion, rcChild.left + 1, rcChild.top + 1));
		EXPECT_FALSE(::PtInRegion(hRegion, rcChild.right - 1, rcChild.bottom - 1));
		EXPECT_TRUE(::PtInRegion(hRegion, rcChild.right + 1, rcChild.top + 1));
		EXPECT_TRUE(::PtInRegion(hRegion, rcChild.left + 1, rcChild.bottom + 1));
		// The empty child cuts nothing.
		EXPECT_TRUE(::PtInRegion(hRegion, 5, 110));
		::DeleteObject(hRegion);
		layered.DestroyWindow();
	}
}

TEST(SkinLayered, FocusAndCloseGoToTheOwner)
{
	OwnerWindow owner;
	owner.ShowWindow(SW_SHOW);
	CSkinLayered layered;
	CRect rcWindow(100, 100, 300, 250);
	layered.CreateLayered(&owner, rcWindow);
	ASSERT_NE(nullptr, layered.GetSafeHwnd());

	MSG msg;
	while (::PeekMessageW(&msg, owner, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {}
	layered.SendMessage(WM_CLOSE);
	EXPECT_TRUE(::IsWindow(layered));
	EXPECT_TRUE(HasMessage(owner, WM_CLOSE));
	while (::PeekMessageW(&msg, owner, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {}

	layered.ShowWindow(SW_SHOW);
	::SetFocus(layered);
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return ::GetFocus() == owner.GetSafeHwnd(); }, 5000));
	layered.DestroyWindow();
}

// What the layered window shows, read back from the screen: without a compositor the display
// holds its content as it is, premultiplied 32-bit pixels with their alpha.
uint32_t ContentAt(CSkinLayered& layered, int x, int y)
{
	CRect rc;
	layered.GetWindowRect(&rc);
	DibTarget target(1, 1, RGB(9, 9, 9));
	HDC hScreen = ::GetDC(NULL);
	::BitBlt(target.dc(), 0, 0, 1, 1, hScreen, rc.left + x, rc.top + y, SRCCOPY);
	::ReleaseDC(NULL, hScreen);
	return target.Raw(0, 0);
}

// The display shows the content once the window is mapped; waits for the expected pixel.
bool ShowsWithin(CSkinLayered& layered, int x, int y, uint32_t expected)
{
	return kivo_test::PumpUntil([&] { return ContentAt(layered, x, y) == expected; }, 5000);
}

TEST(SkinLayered, TheContentIsThePictureWithItsAlpha)
{
	OwnerWindow owner;
	CSkinLayered layered;
	CRect rcWindow(100, 100, 300, 250);
	layered.CreateLayered(&owner, rcWindow);
	CRect rcNone(0, 0, 0, 0);
	CPoint ptRound(0, 0);

	// A PNG: the fixture corner BR, RGB(20, 200, 200) at alpha 128, premultiplied.
	CPngImage image;
	ASSERT_TRUE(image.LoadImage(::GetModuleHandleW(NULL), L"FRAME_BR"));
	layered.InitLayeredArea(image, 255, rcNone, ptRound, false);
	layered.ShowWindow(SW_SHOWNOACTIVATE);
	EXPECT_TRUE(ShowsWithin(layered, 1, 1, 0x800A6464u)) << std::hex << ContentAt(layered, 1, 1);
	EXPECT_EQ(0x800A6464u, ContentAt(layered, 3, 3));

	// A device context's bitmap at a constant alpha of 128, after the owner and the window
	// moved: opaque red and half-transparent blue, each scaled by one half.
	owner.SetWindowPos(NULL, 20, 30, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
	layered.SetWindowPos(NULL, 20, 30, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
	Picture picture(120, 80);
	layered.InitLayeredArea(CDC::FromHandle(picture.dc()), 128, rcNone, ptRound, false);
	CRect rc;
	layered.GetWindowRect(&rc);
	EXPECT_EQ(CRect(20, 30, 140, 110), rc);
	EXPECT_TRUE(ShowsWithin(layered, 10, 10, 0x80800000u)) << std::hex << ContentAt(layered, 10, 10);
	EXPECT_EQ(0x40000040u, ContentAt(layered, 100, 70));
	layered.DestroyWindow();
}
