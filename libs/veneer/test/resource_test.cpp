// The resource manager: the shared attributes before and after a skin is applied, the colours
// that follow the skin, the default font, and the repaint of the calling thread's windows.
#include <Veneer.h>
#include "skin_info.h"
#include <MessagePump.h>
#include <gdi_count.h>
#include <gtest/gtest.h>
#include <atomic>
#include <map>
#include <vector>

namespace {

using veneer_test::Skin;

// The bitmaps are resources of the DLL, so loading them needs its module handle and not that of
// the test program. GetModuleHandleW adds no reference, so the handle is not to be freed.
HINSTANCE VeneerModule() { return ::GetModuleHandleW(L"Veneer.dll"); }

} // namespace

// Runs first in this program: nothing has applied a skin yet.
TEST(SkinResource, AttributesBeforeTheFirstSkin)
{
	// A null instance only shows that no manager is alive now. The attributes are static members
	// that any SetSkinResource call fills, so the values below hold only while this test runs
	// ahead of the others.
	ASSERT_EQ(nullptr, CSkinResourceManager::GetInstance());

	// COLORREF(-1) has a nonzero high byte and so can't be mistaken for an RGB colour. The
	// attributes that start at 0 offer no such mark, because 0 is also black.
	EXPECT_EQ(COLORREF(-1), CSkinEdit::m_SkinAttribute.m_crEnableBack);
	EXPECT_EQ(COLORREF(-1), CSkinEdit::m_SkinAttribute.m_crDisableBorder);
	EXPECT_EQ(nullptr, CSkinEdit::m_SkinAttribute.m_brEnable.GetSafeHandle());
	EXPECT_EQ(COLORREF(0), CSkinDialog::m_SkinAttribute.m_crBackGround);
	EXPECT_EQ(nullptr, CSkinDialog::m_SkinAttribute.m_brBackGround.GetSafeHandle());
	EXPECT_EQ(COLORREF(0), CSkinComboBox::m_SkinAttribute.m_crBorderNormal);
	EXPECT_EQ(COLORREF(-1), CSkinHyperLink::m_SkinAttribute.m_crNormalText);
	EXPECT_EQ(COLORREF(0), CSkinMenuKernel::m_SkinAttribute.m_crSeparator);
	EXPECT_EQ(COLORREF(0), CSkinListCtrl::m_SkinAttribute.m_crListBack);
	EXPECT_TRUE(CSkinListCtrl::m_SkinAttribute.m_ImageHeaderM.IsNull());

	// What the library builds as it loads: the dialog's frame, title-button size and font,
	// and the scroll bars' image.
	const CSkinDialogAttribute& dialog = CSkinDialog::m_SkinAttribute;
	EXPECT_EQ(26, dialog.m_nButtonWidth);
	EXPECT_EQ(20, dialog.m_nButtonHeight);
	EXPECT_EQ(28, dialog.m_EncircleInfoFrame.nTBorder);
	EXPECT_EQ(4, dialog.m_EncircleInfoFrame.nBBorder);
	EXPECT_EQ(4, dialog.m_EncircleInfoFrame.nLBorder);
	EXPECT_EQ(4, dialog.m_EncircleInfoFrame.nRBorder);
	EXPECT_EQ(28, dialog.m_EncircleInfoClient.nTBorder);
	EXPECT_EQ(8, dialog.m_EncircleInfoClient.nBBorder);
	EXPECT_EQ(4, dialog.m_EncircleInfoClient.nLBorder);
	EXPECT_EQ(4, dialog.m_EncircleInfoClient.nRBorder);
	LOGFONTW font = {};
	// Both asserts stop the test early, because a failed GetObjectW would leave the zeroed
	// LOGFONTW to be compared below.
	ASSERT_NE(nullptr, dialog.m_DefaultFont.GetSafeHandle());
	ASSERT_NE(0, ::GetObjectW(dialog.m_DefaultFont.GetSafeHandle(), sizeof(font), &font));
	// A negative lfHeight asks for a character height of 12 units, without the internal leading
	// that a positive cell height includes.
	EXPECT_EQ(-12, font.lfHeight);
	EXPECT_EQ(FW_NORMAL, font.lfWeight);
	EXPECT_EQ(GB2312_CHARSET, font.lfCharSet);
	EXPECT_STREQ(L"宋体", font.lfFaceName);

	EXPECT_EQ(256, CSkinScrollBar::m_SkinAttribute.m_SkinImage.GetWidth());
	EXPECT_EQ(48, CSkinScrollBar::m_SkinAttribute.m_SkinImage.GetHeight());
}

TEST(SkinResource, TheFirstSkinBuildsEveryAttribute)
{
	CSkinRenderManager render;
	CSkinResourceManager resources;
	// Constructing the manager is enough to make it the current instance, even as a local object.
	EXPECT_EQ(&resources, CSkinResourceManager::GetInstance());
	// The constructor leaves the default font empty; the first SetSkinResource creates it.
	EXPECT_EQ(nullptr, resources.GetDefaultFont().GetSafeHandle());

	resources.SetSkinResource(Skin(203, 0.0, 0.0));

	const CSkinEditAttribute& edit = CSkinEdit::m_SkinAttribute;
	EXPECT_EQ(COLORREF(0xFFFFFF), edit.m_crEnableBack);
	EXPECT_EQ(COLORREF(0x7D7D7D), edit.m_crDisableBack);
	EXPECT_EQ(COLORREF(0x0A0A0A), edit.m_crEnableText);
	EXPECT_EQ(COLORREF(0x323232), edit.m_crDisableText);
	// COLORREF is laid out as 0x00BBGGRR, so this is red 0x5C, green 0x64, blue 0x69.
	EXPECT_EQ(COLORREF(0x69645C), edit.m_crEnableBorder);
	// This one comes from the system colours, so the expected value has to be asked for at run
	// time.
	EXPECT_EQ(::GetSysColor(COLOR_WINDOW), edit.m_crDisableBorder);
	LOGBRUSH brush = {};
	ASSERT_NE(0, ::GetObjectW(edit.m_brEnable.GetSafeHandle(), sizeof(brush), &brush));
	EXPECT_EQ(COLORREF(0xFFFFFF), brush.lbColor);
	// The struct still holds the enabled brush's data, and a failed call would leave that in
	// place, hence the assert on the result.
	ASSERT_NE(0, ::GetObjectW(edit.m_brDisable.GetSafeHandle(), sizeof(brush), &brush));
	EXPECT_EQ(COLORREF(0x7D7D7D), brush.lbColor);

	// A reference and not a copy, so the last check of this test sees the brush as the second
	// SetSkinResource left it.
	const CSkinDialogAttribute& dialog = CSkinDialog::m_SkinAttribute;
	EXPECT_EQ(COLORREF(0xFFFFFF), dialog.m_crTitleText);
	EXPECT_EQ(COLORREF(0xF7E7E7), dialog.m_crBackGround);
	EXPECT_EQ(COLORREF(0x0A0A0A), dialog.m_crControlText);
	ASSERT_NE(0, ::GetObjectW(dialog.m_brBackGround.GetSafeHandle(), sizeof(brush), &brush));
	EXPECT_EQ(COLORREF(0xF7E7E7), brush.lbColor);

	const CSkinComboBoxAttribute& combo = CSkinComboBox::m_SkinAttribute;
	EXPECT_EQ(COLORREF(0xFFFFFF), combo.m_crEnableBack);
	EXPECT_EQ(COLORREF(0x69645C), combo.m_crBorderNormal);
	EXPECT_EQ(COLORREF(0x69645C), combo.m_crBorderDisable);

	const CSkinHyperLinkAttribute& link = CSkinHyperLink::m_SkinAttribute;
	EXPECT_EQ(COLORREF(0xFAFAFA), link.m_crBackColor);
	EXPECT_EQ(RGB(250, 0, 0), link.m_crHoverText);
	EXPECT_EQ(RGB(0, 0, 220), link.m_crNormalText);
	EXPECT_EQ(RGB(0, 0, 100), link.m_crVisitText);

	const CSkinMenuAttribute& menu = CSkinMenuKernel::m_SkinAttribute;
	EXPECT_EQ(COLORREF(0x000000), menu.m_crNormalText);
	EXPECT_EQ(COLORREF(0xFFFFFF), menu.m_crSelectText);
	EXPECT_EQ(COLORREF(0xFFFFFF), menu.m_crMenuBar);
	// This is hue 203 at saturation 0.95 and brightness 0.90: blue is 0.90 * 255 = 229, red is
	// 229.5 * 0.05 = 11, and green, between them, comes to 145.
	EXPECT_EQ(RGB(11, 145, 229), menu.m_crSeparator);
	EXPECT_EQ(COLORREF(0xF7E7E8), menu.m_crNormalBack);
	EXPECT_EQ(COLORREF(0xFD6761), menu.m_crSelectBack);
	EXPECT_EQ(COLORREF(0xD48182), menu.m_crSelectBorder);

	CSkinListCtrlAttribute& list = CSkinListCtrl::m_SkinAttribute;
	EXPECT_EQ(COLORREF(0x0A0A0A), list.m_crHeaderText);
	EXPECT_EQ(COLORREF(0x0A0A0A), list.m_crListText);
	EXPECT_EQ(COLORREF(0xFFF9E5), list.m_crListBack);
	EXPECT_EQ(1, list.m_ImageHeaderL.GetWidth());
	EXPECT_EQ(21, list.m_ImageHeaderL.GetHeight());
	EXPECT_EQ(30, list.m_ImageHeaderM.GetWidth());
	EXPECT_EQ(21, list.m_ImageHeaderM.GetHeight());
	EXPECT_EQ(1, list.m_ImageHeaderR.GetWidth());

	// The default font: created once, kept by later calls.
	HGDIOBJ hFont = resources.GetDefaultFont().GetSafeHandle();
	ASSERT_NE(nullptr, hFont);
	LOGFONTW font = {};
	ASSERT_NE(0, ::GetObjectW(hFont, sizeof(font), &font));
	EXPECT_EQ(-12, font.lfHeight);
	EXPECT_EQ(ANSI_CHARSET, font.lfCharSet);
	EXPECT_EQ(ANTIALIASED_QUALITY, font.lfQuality);
	EXPECT_STREQ(L"宋体", font.lfFaceName);
	resources.SetSkinResource(Skin(203, 0.0, 0.0));
	// Comparing handles is stricter than comparing LOGFONTW contents, which a newly made font with
	// the same settings would also match.
	EXPECT_EQ(hFont, resources.GetDefaultFont().GetSafeHandle());
	// The brush is made anew from the colour.
	ASSERT_NE(0, ::GetObjectW(dialog.m_brBackGround.GetSafeHandle(), sizeof(brush), &brush));
	EXPECT_EQ(COLORREF(0xF7E7E7), brush.lbColor);
}

TEST(SkinResource, ColoursAndImagesFollowTheSkin)
{
	CSkinRenderManager render;
	CSkinResourceManager resources;
	const tagSkinRenderInfo green = Skin(120, 0.1, -0.2);
	resources.SetSkinResource(green);

	const tagSkinRenderInfo kept = render.GetSkinRenderInfo();
	// The exact comparison of doubles below works because values inside the limits come back
	// unchanged, with no arithmetic on the way.
	EXPECT_EQ(120, kept.wColorH);
	EXPECT_EQ(0.1, kept.dRectifyS);
	EXPECT_EQ(-0.2, kept.dRectifyB);

	EXPECT_EQ(render.RenderColor(0.95, 0.90), CSkinMenuKernel::m_SkinAttribute.m_crSeparator);
	// Without this check the line above could also pass if the skin were ignored on both sides.
	EXPECT_NE(RGB(11, 145, 229), CSkinMenuKernel::m_SkinAttribute.m_crSeparator);

	// The header images are the library's bitmaps recoloured into the skin.
	CBitImage original;
	original.LoadFromResource(VeneerModule(), 2029);
	ASSERT_FALSE(original.IsNull());
	CBitImage& header = CSkinListCtrl::m_SkinAttribute.m_ImageHeaderM;
	ASSERT_FALSE(header.IsNull());
	// Samples a grid instead of each pixel: a 30 by 21 image gives x = 0, 7, 14, 21, 28 and y = 0,
	// 5, 10, 15, 20, so 25 comparisons.
	for (int y = 0; y < original.GetHeight(); y += 5)
		for (int x = 0; x < original.GetWidth(); x += 7)
		{
			SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
			EXPECT_EQ(render.RenderColor(original.GetPixel(x, y)), header.GetPixel(x, y));
		}

	// Colours that do not follow the hue stay.
	EXPECT_EQ(COLORREF(0xF7E7E7), CSkinDialog::m_SkinAttribute.m_crBackGround);
	EXPECT_EQ(RGB(0, 0, 220), CSkinHyperLink::m_SkinAttribute.m_crNormalText);

	// A setting from outside is clamped on its way in.
	resources.SetSkinResource(Skin(5000, 3.0, -3.0));
	// The upper hue limit is inclusive: 5000 becomes 360 and is not wrapped round. The call also
	// rebuilds the shared attributes, so it has to follow the checks of the green skin.
	EXPECT_EQ(360, render.GetSkinRenderInfo().wColorH);
	EXPECT_EQ(1.0, render.GetSkinRenderInfo().dRectifyS);
	EXPECT_EQ(-1.0, render.GetSkinRenderInfo().dRectifyB);
}

TEST(SkinResource, WithoutARenderManagerTheSkinIsNeutral)
{
	// The render managers of earlier tests were locals and must have withdrawn themselves on
	// destruction; one still registered would recolour the attributes.
	ASSERT_EQ(nullptr, CSkinRenderManager::GetInstance());
	CSkinResourceManager resources;
	resources.SetSkinResource(Skin(120, 0.5, 0.5));

	// The same blue that hue 203 without corrections gives, although the skin passed in asks for
	// hue 120.
	EXPECT_EQ(RGB(11, 145, 229), CSkinMenuKernel::m_SkinAttribute.m_crSeparator);
	CBitImage original;
	original.LoadFromResource(VeneerModule(), 2029);
	ASSERT_FALSE(CSkinListCtrl::m_SkinAttribute.m_ImageHeaderM.IsNull());
	EXPECT_EQ(original.GetPixel(3, 10), CSkinListCtrl::m_SkinAttribute.m_ImageHeaderM.GetPixel(3, 10));
	EXPECT_EQ(COLORREF(0xF7E7E7), CSkinDialog::m_SkinAttribute.m_crBackGround);
}

// ---------------------------------------------------------------------------------------------
// Repainting

namespace {

// Windows that count their paints and log the order in which they were painted.
struct PaintLog
{
	// Reading a window that was never painted through operator[] yields 0, so a missed repaint
	// shows up as a wrong count.
	std::map<HWND, int> counts;
	std::vector<HWND> order;
};
// Paints are logged only while this is set. It needs no lock, as the counting windows belong to
// the thread that runs the test.
PaintLog* g_pPaintLog = nullptr;

LRESULT CALLBACK CountingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == WM_PAINT)
	{
		// BeginPaint validates the update region. Without that pair Windows would keep generating
		// WM_PAINT, and the counts would never settle.
		PAINTSTRUCT ps;
		::BeginPaint(hWnd, &ps);
		::EndPaint(hWnd, &ps);
		if (g_pPaintLog != nullptr)
		{
			++g_pPaintLog->counts[hWnd];
			g_pPaintLog->order.push_back(hWnd);
		}
		return 0;
	}
	return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

const wchar_t* CountingClass()
{
	// A class name can be registered only once per module, so later trees reuse the first
	// registration.
	static bool bRegistered = false;
	if (!bRegistered)
	{
		WNDCLASSW wc = {};
		wc.lpfnWndProc = CountingProc;
		wc.hInstance = ::GetModuleHandleW(NULL);
		wc.lpszClassName = L"VeneerTestPaintCounter";
		// A system colour used as a class brush needs the + 1, which keeps colour index 0 apart
		// from a null brush.
		wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
		::RegisterClassW(&wc);
		bRegistered = true;
	}
	return L"VeneerTestPaintCounter";
}

// A tree of windows, two children under each window down to the given depth (1 = the top).
struct WindowTree
{
	HWND hTop = NULL;
	// The top window has no entry here, which is what ends the walk up the ancestors.
	std::map<HWND, HWND> parentOf;
	std::map<HWND, int> depthOf;

	explicit WindowTree(int nDepth)
	{
		hTop = ::CreateWindowExW(0, CountingClass(), L"tree", WS_POPUP | WS_VISIBLE, 10, 10, 400,
			300, NULL, NULL, ::GetModuleHandleW(NULL), NULL);
		depthOf[hTop] = 1;
		// The children must exist before the redraw below, which paints the whole tree at once so
		// that fewer creation paints are left pending.
		AddChildren(hTop, 2, nDepth, 360, 260);
		::RedrawWindow(hTop, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN |
			RDW_UPDATENOW);
	}
	// Destroying the top window destroys its descendants too.
	~WindowTree() { ::DestroyWindow(hTop); }

	// Places two children side by side without overlap and recurses into each. Every level takes
	// half the width less 8: 360 gives 172, then 78, then 31 at depth 4. Depth 6 would come out
	// negative, and a window without area gets no WM_PAINT, so a deeper tree needs a wider top.
	void AddChildren(HWND hParent, int nDepth, int nMaxDepth, int cx, int cy)
	{
		if (nDepth > nMaxDepth) return;
		for (int i = 0; i < 2; ++i)
		{
			HWND hChild = ::CreateWindowExW(0, CountingClass(), L"", WS_CHILD | WS_VISIBLE |
				WS_CLIPSIBLINGS, 4 + i * (cx / 2), 4, cx / 2 - 8, cy - 8, hParent, NULL,
				::GetModuleHandleW(NULL), NULL);
			parentOf[hChild] = hParent;
			depthOf[hChild] = nDepth;
			AddChildren(hChild, nDepth + 1, nMaxDepth, cx / 2 - 8, cy - 8);
		}
	}
};

} // namespace

TEST(SkinResource, EachWindowOfTheThreadIsRepaintedOnceAfterItsDescendants)
{
	CSkinRenderManager render;
	CSkinResourceManager resources;
	WindowTree tree(4);
	// Four levels of doubling: 1 + 2 + 4 + 8 windows.
	ASSERT_EQ(15u, tree.depthOf.size());
	// Whatever the display still owes the new windows is painted before counting starts.
	kivo_test::PumpUntil([&] {
		for (const auto& w : tree.depthOf)
			if (::GetUpdateRect(w.first, NULL, FALSE)) return false;
		return true;
	}, 5000);

	PaintLog log;
	// The log is attached for this one call only, so the repaint has to be finished when
	// SetSkinResource returns; a paint left in the queue would go uncounted.
	g_pPaintLog = &log;
	resources.SetSkinResource(Skin(150, 0.0, 0.0));
	g_pPaintLog = nullptr;

	for (const auto& w : tree.depthOf)
	{
		SCOPED_TRACE(testing::Message() << "window at depth " << w.second);
		EXPECT_EQ(1, log.counts[w.first]);
	}
	// Every window is painted after all of its descendants.
	std::map<HWND, size_t> position;
	// Each window was found to be painted once, so its position is unambiguous.
	for (size_t i = 0; i < log.order.size(); ++i) position[log.order[i]] = i;
	for (const auto& link : tree.parentOf)
	{
		// Climbs from the parent to the top window. The count test keeps operator[] from inserting
		// an entry for the top.
		for (HWND hAncestor = link.second; hAncestor != NULL;
			hAncestor = tree.parentOf.count(hAncestor) ? tree.parentOf[hAncestor] : NULL)
		{
			// Without this assert operator[] would give an unpainted window position 0, and the
			// order check could pass by accident.
			ASSERT_TRUE(position.count(link.first) && position.count(hAncestor));
			EXPECT_LT(position[link.first], position[hAncestor]);
		}
	}
}

TEST(SkinResource, WindowsOfOtherThreadsAreNotRepainted)
{
	std::atomic<int> nPaints(0);
	std::atomic<HWND> hOther(NULL);
	HANDLE hQuit = ::CreateEventW(NULL, TRUE, FALSE, NULL);
	// Points at locals of this test, which therefore has to outlast the thread; the wait at the
	// end sees to that.
	struct Shared { std::atomic<HWND>* pWnd; HANDLE hQuit; };
	Shared shared = { &hOther, hQuit };

	// The other thread counts the paints of its window in its own window procedure.
	static std::atomic<int>* s_pPaints = nullptr;
	// Functions of a local struct can't use the test's automatic variables but can use its static
	// ones. The pointer is set before the thread starts.
	s_pPaints = &nPaints;
	struct Thread
	{
		static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
		{
			if (message == WM_PAINT)
			{
				PAINTSTRUCT ps;
				::BeginPaint(hWnd, &ps);
				::EndPaint(hWnd, &ps);
				++*s_pPaints;
				return 0;
			}
			return ::DefWindowProcW(hWnd, message, wParam, lParam);
		}
		static DWORD WINAPI Run(LPVOID pParam)
		{
			Shared* p = static_cast<Shared*>(pParam);
			WNDCLASSW wc = {};
			wc.lpfnWndProc = Proc;
			wc.hInstance = ::GetModuleHandleW(NULL);
			wc.lpszClassName = L"VeneerTestOtherThread";
			::RegisterClassW(&wc);
			// A window belongs to the thread that creates it, so it is made here. It is painted
			// once before its handle is published.
			HWND hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"other", WS_POPUP | WS_VISIBLE,
				450, 10, 100, 100, NULL, NULL, wc.hInstance, NULL);
			::UpdateWindow(hWnd);
			*p->pWnd = hWnd;
			// Any result other than WAIT_OBJECT_0 here means messages have arrived. The inner loop
			// empties the queue, because the wait wakes only for input that is new since the last
			// look.
			while (::MsgWaitForMultipleObjects(1, &p->hQuit, FALSE, INFINITE, QS_ALLINPUT) !=
				WAIT_OBJECT_0)
			{
				MSG msg;
				while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
			}
			::DestroyWindow(hWnd);
			return 0;
		}
	};
	HANDLE hThread = ::CreateThread(NULL, 0, Thread::Run, &shared, 0, NULL);
	// Waits until the window exists, has been painted and has nothing left to paint, so that a
	// late first paint can't be counted against the skin.
	ASSERT_TRUE(kivo_test::PumpUntil([&] {
		return hOther.load() != NULL && nPaints.load() > 0 && !::GetUpdateRect(hOther, NULL, FALSE);
	}));
	const int nBefore = nPaints.load();

	CSkinRenderManager render;
	CSkinResourceManager resources;
	resources.SetSkinResource(Skin(40, 0.0, 0.0));
	// A message the other thread answers only after everything sent to it before.
	::SendMessageW(hOther, WM_NULL, 0, 0);

	EXPECT_EQ(nBefore, nPaints.load());
	// Catches a window that was invalidated but whose WM_PAINT has not yet been dispatched, which
	// the counter alone would miss.
	EXPECT_FALSE(::GetUpdateRect(hOther, NULL, FALSE));

	::SetEvent(hQuit);
	::WaitForSingleObject(hThread, 10000);
	::CloseHandle(hThread);
	::CloseHandle(hQuit);
}

TEST(SkinResource, RebuildingTheSkinHoldsNoMoreGdiObjects)
{
	CSkinRenderManager render;
	CSkinResourceManager resources;
	resources.SetSkinResource(Skin(10, 0.0, 0.0));
	resources.SetSkinResource(Skin(20, 0.0, 0.0));
	// The baseline is taken after two skins, so objects made once and kept, such as the default
	// font, are already in it.
	const int nBefore = LiveGdiObjects();
	// A single object leaked per call would add 200, far beyond the allowance of 2 below.
	for (int i = 0; i < 200; ++i)
		resources.SetSkinResource(Skin(WORD(i % 360), 0.1, -0.1));
	EXPECT_LE(LiveGdiObjects(), nBefore + 2);
}
