// The skinned rich edit on the test display: coloured appends read back, the "http://" link
// scan, the selection kept or the view at the bottom, pictures from a bitmap and from the
// animated-image control (registered here), the context menu, saving and loading RTF (the save
// dialog cancelled, a failed save), and the oldest lines giving way at the text limit. Also the
// bitmap data object on its own.
#include "controls_test_util.h"
#include <solid_bitmap.h>
#include <gif_builder.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <atomic>

using namespace ctltest;

namespace {

const COLORREF kRed = RGB(200, 0, 0);
const COLORREF kGreen = RGB(0, 150, 0);
const COLORREF kBlue = RGB(0, 0, 220);
const UINT IDC_VIEW = 500;

// GoogleTest runs SetUp before the first test and TearDown after the last one. The thread
// therefore stays initialised for OLE while the views embed pictures and use the clipboard, and
// each OleInitialize has its matching OleUninitialize.
struct OleEnvironment : public ::testing::Environment
{
	void SetUp() override { ::OleInitialize(NULL); }
	void TearDown() override { ::OleUninitialize(); }
};
::testing::Environment* const g_ole = ::testing::AddGlobalTestEnvironment(new OleEnvironment);

// GetTempPathW ends its result with a backslash, so the folder name is appended directly. The
// result of CreateDirectoryW is ignored because the folder usually exists from an earlier call.
std::wstring TempFolder()
{
	wchar_t szFolder[MAX_PATH];
	::GetTempPathW(MAX_PATH, szFolder);
	std::wstring folder = std::wstring(szFolder) + L"veneer_rich";
	::CreateDirectoryW(folder.c_str(), NULL);
	return folder;
}

// Binary mode keeps the bytes as they are on disk, without line-end translation. A file that
// cannot be opened reads as an empty string, so a comparison with expected content fails instead
// of throwing.
std::string ReadAll(const std::wstring& path)
{
	std::ifstream in(path.c_str(), std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

// Truncates an existing file. The stream closes when it goes out of scope, so the data is written
// out before the caller goes on to use the path.
void WriteAll(const std::wstring& path, const std::string& data)
{
	std::ofstream out(path.c_str(), std::ios::binary);
	out.write(data.data(), data.size());
}

// Returns bare names without the folder. Skipping directories also drops the "." and ".." entries.
// A folder that cannot be searched gives an empty list.
std::vector<std::wstring> FilesIn(const std::wstring& folder)
{
	std::vector<std::wstring> names;
	WIN32_FIND_DATAW fd;
	HANDLE h = ::FindFirstFileW((folder + L"\\*").c_str(), &fd);
	if (h == INVALID_HANDLE_VALUE) return names;
	do
	{
		if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
	} while (::FindNextFileW(h, &fd));
	::FindClose(h);
	return names;
}

// Calls a parameterless export such as DllRegisterServer directly. A DLL that does not load gives
// the Win32 error as an HRESULT, and an export that is not found gives E_NOTIMPL, so the caller's
// S_OK check tells the two apart.
HRESULT CallAnimatedImageServer(const char* pszExport)
{
	HMODULE hModule = ::LoadLibraryW(L"AnimatedImage.dll");
	if (hModule == NULL) return HRESULT_FROM_WIN32(::GetLastError());
	typedef HRESULT (STDAPICALLTYPE *PFN)();
	PFN pfn = reinterpret_cast<PFN>(::GetProcAddress(hModule, pszExport));
	HRESULT hr = pfn != NULL ? pfn() : E_NOTIMPL;
	::FreeLibrary(hModule);
	return hr;
}

using kivo_test::SolidBitmap;

// The view inside a parent on the display.
struct RichView : public ::testing::Test
{
	// Declared before the view, so it is constructed first and destroyed last: the child goes
	// before its parent.
	ParentWindow parent{ CRect(700, 300, 1100, 620) };
	CSkinRichEdit view;

	void SetUp() override
	{
		// The view is 380 by 300 pixels, small enough for the 60 lines of the scroll test to
		// overflow it. A failed ASSERT here keeps the test body from running on a view without a
		// window.
		ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
			CRect(10, 10, 390, 310), &parent, IDC_VIEW));
		kivo_test::PumpFor(0);
	}

	// The length is asked for in characters, and precisely, to match the character range read. A
	// line break that went in as "\r\n" comes back as the single "\r" the control stores, so
	// expected texts and offsets count one character per break.
	std::wstring Text()
	{
		CString str;
		view.GetTextRange(0, view.GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE), str);
		return std::wstring(str.GetString());
	}
	// The control reports the format of its selection, so the range is selected for the query and
	// the old selection put back. Without that, a check would change how later appends treat the
	// selection. Attributes that differ within the range are missing from dwMask.
	CHARFORMAT2 FormatAt(long nFirst, long nLast)
	{
		CHARRANGE crOld;
		view.GetSel(crOld);
		view.SetSel(nFirst, nLast);
		CHARFORMAT2 cf = {};
		view.GetSelectionCharFormat(cf);
		view.SetSel(crOld);
		return cf;
	}
	// The content as runs of (text, is a link).
	std::vector<std::pair<std::wstring, bool>> Runs()
	{
		std::vector<std::pair<std::wstring, bool>> runs;
		std::wstring text = Text();
		for (long i = 0; i < (long)text.size(); i++)
		{
			bool bLink = (FormatAt(i, i + 1).dwEffects & CFE_LINK) != 0;
			if (runs.empty() || runs.back().second != bLink) runs.push_back({ L"", bLink });
			runs.back().first += text[i];
		}
		return runs;
	}
	// Dispatches until the thread's queue is empty.
	static bool Drain()
	{
		// PM_NOREMOVE looks at the queue without taking the message out, so a waiting message is
		// still there for the pump to dispatch.
		return kivo_test::PumpUntil([] { MSG msg; return !::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE); }, 5000);
	}
	// The -1 for a missing OLE interface keeps that case apart from a real count of 0, so a test
	// expecting no objects still fails when the interface is gone.
	long ObjectCount()
	{
		return view.m_pIRichEditOle != NULL ? view.m_pIRichEditOle->GetObjectCount() : -1;
	}
	// Waits until the last character of the content is inside the client area.
	bool ShowsTheEnd()
	{
		// The position is read again on each try because the view scrolls through a posted
		// message. Requiring a first visible line above 0 rules out content so short that its end
		// shows without scrolling, and empty content, where nLast would be -1.
		return kivo_test::PumpUntil([&] {
			CRect rc;
			view.GetClientRect(&rc);
			long nLast = view.GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE) - 1;
			CPoint pt = view.GetCharPos(nLast);
			return view.GetFirstVisibleLine() > 0 && pt.y >= 0 && pt.y < rc.bottom;
		}, 5000);
	}
};

std::string Describe(const std::vector<std::pair<std::wstring, bool>>& runs)
{
	std::string s;
	for (auto& r : runs)
	{
		s += r.second ? "<" : "[";
		for (wchar_t ch : r.first) s += ch < 128 ? (char)ch : '?';
		s += r.second ? ">" : "]";
	}
	return s;
}

TEST_F(RichView, CreationSetsUpTheControlAndSubclassingToo)
{
	// An exact comparison, so an extra event flag fails the test as well. The options below are
	// tested for one bit.
	EXPECT_EQ((DWORD)ENM_LINK, view.GetEventMask());
	EXPECT_TRUE(view.GetOptions() & ECO_NOHIDESEL);
	EXPECT_EQ(SKIN_RICH_TEXT_LIMIT, view.GetLimitText());
	EXPECT_NE(nullptr, view.m_pIRichEditOle);

	// A rich edit of a dialog taken over later gets the same.
	HWND hPlain = ::CreateWindowExW(0, RICHEDIT_CLASSW, L"", WS_CHILD | ES_MULTILINE, 0, 0, 50, 50,
		parent.m_hWnd, NULL, NULL, NULL);
	// This window is created by the system call, not by the class, so its setup can come only from
	// SubclassWindow.
	ASSERT_NE(nullptr, hPlain);
	CSkinRichEdit other;
	ASSERT_TRUE(other.SubclassWindow(hPlain));
	EXPECT_EQ((DWORD)ENM_LINK, other.GetEventMask());
	EXPECT_EQ(SKIN_RICH_TEXT_LIMIT, other.GetLimitText());
	EXPECT_NE(nullptr, other.m_pIRichEditOle);
	// Destroying the window must also drop the OLE interface pointer, while the C++ object lives
	// on.
	other.DestroyWindow();
	EXPECT_EQ(nullptr, other.m_pIRichEditOle);
}

TEST_F(RichView, ColouredAppendsKeepTheirFormats)
{
	view.InsertString(L"Alice", kRed);
	view.InsertString(L" says hi", kBlue);
	view.InsertString(L" back", kGreen, RGB(255, 255, 0));
	view.InsertHyperLink(L"Bob");
	view.InsertString(L"!", kRed);
	EXPECT_EQ(L"Alice says hi backBob!", Text());

	// The offsets follow from the piece lengths: "Alice" ends at 5, " says hi" adds 8 for 13, "
	// back" adds 5 for 18, "Bob" 3 for 21 and "!" 1 for 22. CLR_INVALID marks the link, whose
	// colour is not compared.
	struct { long nFirst, nLast; COLORREF crText; bool bLink; } cases[] = {
		{ 0, 5, kRed, false },      // the earlier piece keeps its colour after the next append
		{ 5, 13, kBlue, false },
		{ 13, 18, kGreen, false },
		{ 18, 21, CLR_INVALID, true },
		{ 21, 22, kRed, false },    // a piece after a link is no link
	};
	for (auto& c : cases)
	{
		CHARFORMAT2 cf = FormatAt(c.nFirst, c.nLast);
		SCOPED_TRACE(c.nFirst);
		// CFM_COLOR stays in the mask when the whole range has one colour, so this also catches a
		// piece that was coloured in part.
		EXPECT_TRUE(cf.dwMask & CFM_COLOR);
		if (c.crText != CLR_INVALID) { EXPECT_EQ(Hex(c.crText), Hex(cf.crTextColor)); }
		EXPECT_EQ(c.bLink, (cf.dwEffects & CFE_LINK) != 0);
	}
	EXPECT_EQ(Hex(RGB(255, 255, 0)), Hex(FormatAt(13, 18).crBackColor));
	EXPECT_EQ(0, FormatAt(0, 5).yOffset);
}

TEST_F(RichView, HttpAddressesBecomeLinks)
{
	typedef std::vector<std::pair<std::wstring, bool>> Runs_t;
	// The expected runs set the rules of the scan. The prefix must be lower case and followed by
	// at least one accepted character. Letters, digits and . / # % & + = : ? continue an address,
	// while a space, a comma, a hyphen or a Chinese character ends it.
	struct { const wchar_t* pszText; Runs_t expected; } cases[] = {
		{ L"a http://x.y/z?q=1 b", { { L"a ", false }, { L"http://x.y/z?q=1", true }, { L" b", false } } },
		{ L"http://", { { L"http://", false } } },
		{ L"see http://", { { L"see http://", false } } },
		{ L"http:// x", { { L"http:// x", false } } },
		{ L"go http://a.b", { { L"go ", false }, { L"http://a.b", true } } },
		{ L"http://a.b/#%&+=:?", { { L"http://a.b/#%&+=:?", true } } },
		{ L"HTTP://a.b", { { L"HTTP://a.b", false } } },
		{ L"ftp://a.b https://a.b", { { L"ftp://a.b https://a.b", false } } },
		{ L"http://a,b", { { L"http://a", true }, { L",b", false } } },
		{ L"x http://a http://b", { { L"x ", false }, { L"http://a", true }, { L" ", false }, { L"http://b", true } } },
		{ L"中http://例", { { L"中http://例", false } } },
		{ L"http://a-b", { { L"http://a", true }, { L"-b", false } } },
	};
	for (auto& c : cases)
	{
		// Empties the view so that the runs and offsets of this case start at 0.
		view.CleanScreen();
		view.InsertString(c.pszText, kBlue);
		SCOPED_TRACE(Describe(c.expected));
		// Checked apart from the runs because Describe folds non-ASCII characters into "?".
		EXPECT_EQ(std::wstring(c.pszText), Text());
		EXPECT_EQ(Describe(c.expected), Describe(Runs()));
		// Every piece, link or not, has the text colour.
		EXPECT_EQ(Hex(kBlue), Hex(FormatAt(0, (long)wcslen(c.pszText)).crTextColor));
	}
}

TEST_F(RichView, AppendsScrollToTheBottomUnlessTheUserSelected)
{
	for (int i = 0; i < 60; i++)
		view.InsertString((std::wstring(L"\r\nline ") + std::to_wstring(i)).c_str(), kBlue);
	ASSERT_TRUE(ShowsTheEnd());
	// Each append posted its scroll: none may be left for later.
	ASSERT_TRUE(Drain());

	// A selection near the top: kept, and the view stays where the user put it.
	view.SendMessage(WM_VSCROLL, SB_TOP, 0);
	// Waits for the view to be at the top, so that a later 0 means it stayed there.
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return view.GetFirstVisibleLine() == 0; }));
	view.SetSel(3, 7);
	for (int i = 0; i < 10; i++)
		view.InsertString(L"\r\nmore", kRed);
	ASSERT_TRUE(Drain());
	// Start values that no selection expected here has, so values left unset would fail the
	// checks.
	long nStart = -1, nEnd = -1;
	view.GetSel(nStart, nEnd);
	EXPECT_EQ(3, nStart);
	EXPECT_EQ(7, nEnd);
	EXPECT_EQ(0, view.GetFirstVisibleLine());

	// Without one the view follows again; an empty append still scrolls.
	view.SetSel(-1, -1);
	// Moves the view off the bottom first, so that the end can show again only through the empty
	// append.
	view.SendMessage(WM_VSCROLL, SB_TOP, 0);
	view.InsertString(L"", kRed);
	EXPECT_TRUE(ShowsTheEnd());
}

TEST_F(RichView, OldestLinesGiveWayAtTheLimit)
{
	// A small limit in place of the raised one, so that the test reaches it quickly.
	view.LimitText(1000);
	std::vector<std::wstring> lines;
	for (int i = 0; i < 60; i++)
	{
		wchar_t sz[64];
		// One line is 45 characters, and 46 with its break, which counts as one. Sixty of them
		// make 45 + 59 * 46 = 2759 characters, far over the limit of 1000, so about 21 lines can
		// stay.
		swprintf(sz, 64, L"%lsline %02d http://example.org/%02d padding padding", i ? L"\r\n" : L"", i, i);
		view.InsertString(sz, kBlue);
	}
	std::wstring text = Text();
	EXPECT_LE((long)text.size(), 1000);
	// The newest line is whole at the end; the content starts with a whole, later line, and no
	// line in between is missing.
	EXPECT_NE(std::wstring::npos, text.rfind(L"line 59 http://example.org/59 padding padding"));
	// Trimming may leave the break in front of the first kept line; it is stepped over so that the
	// comparison starts at the word "line".
	size_t nSkip = text[0] == L'\r' ? 1 : 0;
	ASSERT_EQ(0u, text.compare(nSkip, 5, L"line "));
	// Reads the number after the five characters of "line "; _wtoi stops at the space behind it. A
	// result above 0 shows that the oldest line has gone.
	int nFirst = _wtoi(text.c_str() + nSkip + 5);
	EXPECT_GT(nFirst, 0);
	for (int i = nFirst; i < 60; i++)
	{
		wchar_t sz[32];
		// The trailing space ties the match to the number at the head of a line, which in these
		// texts is followed by the address.
		swprintf(sz, 32, L"line %02d ", i);
		EXPECT_NE(std::wstring::npos, text.find(sz)) << i;
	}
	// The links of the kept lines are still links.
	size_t nLink = text.find(L"http://example.org/59");
	EXPECT_TRUE(FormatAt((long)nLink, (long)nLink + 5).dwEffects & CFE_LINK);

	// A user selection moves with its text when lines before it go.
	size_t nPos = text.find(L"line 59");
	view.SetSel((long)nPos, (long)nPos + 7);
	view.InsertString(L"\r\nline 60 http://example.org/60 padding padding", kBlue);
	CString strSel = view.GetSelText();
	EXPECT_STREQ(L"line 59", strSel.GetString());

	// One text longer than the whole limit keeps its end.
	std::wstring big = std::wstring(1500, L'x') + L"END";
	view.InsertString(big.c_str(), kRed);
	text = Text();
	EXPECT_LE((long)text.size(), 1000);
	EXPECT_EQ(L"END", text.substr(text.size() - 3));
}

TEST_F(RichView, LongHistoriesPassTheOldDefaultLimit)
{
	// Together with the break, which is stored and counted as one character, each append adds
	// exactly 100.
	std::wstring line(99, L'y');
	for (int i = 0; i < 400; i++)
		view.InsertString((L"\r\n" + line).c_str(), kBlue);
	// 400 lines of 100 characters: beyond 32,767, all there.
	EXPECT_EQ(40000, view.GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE));
}

TEST_F(RichView, BitmapPictureIsInsertedAndShown)
{
	view.InsertString(L"icon:", kBlue);
	HBITMAP hBitmap = SolidBitmap(16, 16, RGB(0, 200, 200));
	CBitmap bitmap;
	// Attach hands the handle to the CBitmap, whose destructor deletes it, so the test has no
	// DeleteObject of its own for it.
	bitmap.Attach(hBitmap);
	ASSERT_TRUE(view.InsertImage(&bitmap));
	EXPECT_EQ(1, ObjectCount());
	view.InsertString(L"after", kBlue);
	EXPECT_EQ(1, ObjectCount());

	// The picture is on the screen where its character is.
	CPoint pt = view.GetCharPos(5);
	EXPECT_TRUE(ShowsClient(view.m_hWnd, pt.x + 8, pt.y + 8, RGB(0, 200, 200)))
		<< Hex(ClientPixel(view.m_hWnd, pt.x + 8, pt.y + 8));

	EXPECT_FALSE(view.InsertDataObject(NULL));
	// A CBitmap without a handle. Like the null data object above, it must be refused without
	// leaving an object in the text.
	CBitmap empty;
	EXPECT_FALSE(view.InsertImage(&empty));
	EXPECT_EQ(1, ObjectCount());
}

class AnimatedPicture : public RichView
{
protected:
	static void SetUpTestSuite()
	{
		s_path = TempFolder() + L"\\two.gif";
		// Two frames of the full 12 by 12 size, one solid red and one solid blue, so a single
		// pixel is enough to tell which frame shows.
		Bytes gif = Join({ GifHeader("GIF89a", 12, 12, { { 255, 0, 0 }, { 0, 0, 255 } }),
			GifApplication(), GifControl(8, 1), GifImage(0, 0, 12, 12, Solid(12, 12, 0)),
			GifControl(8, 1), GifImage(0, 0, 12, 12, Solid(12, 12, 1)), GifTrailer() });
		WriteAll(s_path, std::string(gif.begin(), gif.end()));
	}
	// Runs once after the last test of this suite, since both tests share the one file written in
	// SetUpTestSuite.
	static void TearDownTestSuite() { ::DeleteFileW(s_path.c_str()); }
	static std::wstring s_path;
};
std::wstring AnimatedPicture::s_path;

TEST_F(AnimatedPicture, InsertedAndAnimatingWhenRegistered)
{
	// The control is created through its registration, so this has to come before InsertImage.
	ASSERT_EQ(S_OK, CallAnimatedImageServer("DllRegisterServer"));
	view.InsertString(L"smile ", kBlue);
	bool bInserted = view.InsertImage(s_path.c_str());
	EXPECT_TRUE(bInserted);
	EXPECT_EQ(1, ObjectCount());
	if (bInserted)
	{
		// Both frames show in turn at the picture's place.
		CPoint pt = view.GetCharPos(6);
		// The picture follows the six characters of "smile ", and 6 pixels in and down is the
		// middle of its 12 by 12 area.
		const int x = pt.x + 6, y = pt.y + 6;
		EXPECT_TRUE(ShowsClient(view.m_hWnd, x, y, RGB(255, 0, 0), 5000)) << Hex(ClientPixel(view.m_hWnd, x, y));
		EXPECT_TRUE(ShowsClient(view.m_hWnd, x, y, RGB(0, 0, 255), 5000)) << Hex(ClientPixel(view.m_hWnd, x, y));
		// Red a second time shows that the animation goes round and does not stop at the last
		// frame.
		EXPECT_TRUE(ShowsClient(view.m_hWnd, x, y, RGB(255, 0, 0), 5000)) << Hex(ClientPixel(view.m_hWnd, x, y));
	}

	// A file the control cannot load: false, nothing added.
	const long nLength = view.GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE);
	EXPECT_FALSE(view.InsertImage((TempFolder() + L"\\missing.gif").c_str()));
	EXPECT_EQ(1, ObjectCount());
	EXPECT_EQ(nLength, view.GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE));
	view.DestroyWindow();
	EXPECT_EQ(S_OK, CallAnimatedImageServer("DllUnregisterServer"));
}

TEST_F(AnimatedPicture, AbsentControlAnswersFalseAndChangesNothing)
{
	// Unregisters first, so the outcome does not depend on the state of the machine or on the test
	// before. S_OK is expected even if there was nothing registered.
	ASSERT_EQ(S_OK, CallAnimatedImageServer("DllUnregisterServer"));
	view.InsertString(L"smile ", kBlue);
	EXPECT_FALSE(view.InsertImage(s_path.c_str()));
	EXPECT_EQ(0, ObjectCount());
	EXPECT_EQ(L"smile ", Text());
}

// Runs fnInMenu on the UI thread once the view's context menu is open, then lets the menu
// close (EndMenu unless fnInMenu picked an item).
struct MenuProbe
{
	// A timer callback gets no pointer of the caller's, so the running probe is reached through
	// this static. One probe can be open at a time.
	static MenuProbe* s_pActive;
	std::function<void(HMENU, HWND)> fnInMenu;
	bool bDone = false;
	DWORD dwStart = 0;

	static void CALLBACK OnTimer(HWND, UINT, UINT_PTR idEvent, DWORD)
	{
		MenuProbe* p = s_pActive;
		if (p == NULL || p->bDone) return;
		// "#32768" is the system's window class for popup menus. The window can exist before it
		// answers with a menu handle; in that case the next tick tries again.
		HWND hMenuWnd = ::FindWindowW(L"#32768", NULL);
		HMENU hMenu = hMenuWnd != NULL ? (HMENU)::SendMessageW(hMenuWnd, MN_GETHMENU, 0, 0) : NULL;
		if (hMenu != NULL)
		{
			// Set before the call, so that a further tick arriving while fnInMenu runs returns
			// early and does not run it twice.
			p->bDone = true;
			p->fnInMenu(hMenu, hMenuWnd);
		}
		else if (::GetTickCount() - p->dwStart > 10000)
		{
			p->bDone = true;   // give up: the test fails on bDone's caller side
			::EndMenu();
		}
	}

	// Right-clicks the view at a client point and runs the probe inside the menu loop.
	void Open(CSkinRichEdit& view, CPoint pt)
	{
		s_pActive = this;
		dwStart = ::GetTickCount();
		// With no window, SetTimer ignores the id passed in and returns a new one, which KillTimer
		// needs. The menu's own message loop dispatches the ticks, so OnTimer runs while the code
		// below is still inside SendMessage.
		UINT_PTR idTimer = ::SetTimer(NULL, 0, 30, &MenuProbe::OnTimer);
		view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
		// Returns after the menu has closed, so fnInMenu has finished with the caller's variables
		// by the time Open ends.
		view.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
		::KillTimer(NULL, idTimer);
		s_pActive = NULL;
	}
};
MenuProbe* MenuProbe::s_pActive = NULL;

struct MenuItem { UINT nID; std::wstring strText; bool bGrayed; bool bSeparator; };

// The items are drawn by the skin, so their text is read from the CSkinMenuItem behind the item
// data and not from the menu itself. An item without such data gets an empty text.
std::vector<MenuItem> ReadMenu(HMENU hMenu)
{
	std::vector<MenuItem> items;
	for (int i = 0; i < ::GetMenuItemCount(hMenu); i++)
	{
		MENUITEMINFOW mii = {};
		mii.cbSize = sizeof(mii);
		mii.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
		::GetMenuItemInfoW(hMenu, i, TRUE, &mii);
		MenuItem item = { mii.wID, L"", (mii.fState & MFS_GRAYED) != 0, false };
		CSkinMenuItem* pItem = reinterpret_cast<CSkinMenuItem*>(mii.dwItemData);
		// The type is checked before the cast, because only the string item has m_strString.
		if (pItem != NULL && pItem->m_MenuItemType == MenuItemType_String)
			item.strText = static_cast<CSkinMenuString*>(pItem)->m_strString.GetString();
		item.bSeparator = pItem != NULL && pItem->m_MenuItemType == MenuItemType_Separator;
		items.push_back(item);
	}
	return items;
}

TEST_F(RichView, ContextMenuItemsAndGreyedStateFollowTheSelection)
{
	view.InsertString(L"some text to select", kBlue);
	// The range 2 to 2 is a bare caret, with nothing to copy or delete; 0 to 4 selects "some".
	struct { CHARRANGE cr; bool bGreyed; } cases[] = { { { 2, 2 }, true }, { { 0, 4 }, false } };
	for (auto& c : cases)
	{
		view.SetSel(c.cr);
		std::vector<MenuItem> items;
		MenuProbe probe;
		// Copies the items while the menu is open and then ends it, since the handle is of use
		// only inside the menu loop.
		probe.fnInMenu = [&](HMENU hMenu, HWND) { items = ReadMenu(hMenu); ::EndMenu(); };
		probe.Open(view, CPoint(40, 10));
		ASSERT_TRUE(probe.bDone);
		ASSERT_EQ(6u, items.size());
		const UINT ids[] = { IDM_RICH_COPY, IDM_RICH_SELECT_ALL, IDM_RICH_DELETE, IDM_RICH_CLEAR_SCREEN, 0, IDM_RICH_SAVE };
		const wchar_t* texts[] = { L"复制(&C)     Ctrl+C", L"全选(&A)     Ctrl+A", L"删除(&D)", L"清除屏幕", L"", L"保存信息..." };
		for (int i = 0; i < 6; i++)
		{
			SCOPED_TRACE(i);
			EXPECT_EQ(ids[i], items[i].nID);
			EXPECT_EQ(std::wstring(texts[i]), items[i].strText);
			EXPECT_EQ(i == 4, items[i].bSeparator);
			// Copy and delete work on a selection and grey out without one; the other items must
			// stay enabled in both cases.
			const bool bGreyable = ids[i] == IDM_RICH_COPY || ids[i] == IDM_RICH_DELETE;
			EXPECT_EQ(bGreyable && c.bGreyed, items[i].bGrayed);
		}
	}
	// The right click gave the view the focus.
	EXPECT_EQ(view.m_hWnd, ::GetFocus());
}

TEST_F(RichView, ContextMenuItemPickedWithTheMouseReachesTheView)
{
	view.InsertString(L"pick select all", kBlue);
	view.SetSel(1, 1);
	MenuProbe probe;
	// Leaves out EndMenu: the click on the item is what closes the menu. Item rectangles are in
	// screen coordinates, which suits real mouse input.
	probe.fnInMenu = [&](HMENU hMenu, HWND) {
		RECT rc;
		::GetMenuItemRect(NULL, hMenu, 1, &rc);   // "select all"
		Click(CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
	};
	probe.Open(view, CPoint(40, 10));
	ASSERT_TRUE(probe.bDone);
	// The command may arrive after the menu loop has ended, so the selection is polled. The caret
	// set at 1 cannot meet the condition by itself.
	ASSERT_TRUE(kivo_test::PumpUntil([&] { long s, e; view.GetSel(s, e); return s == 0 && e > 0; }));
	EXPECT_STREQ(L"pick select all", view.GetSelText().GetString());
}

TEST_F(RichView, MenuCommands)
{
	view.InsertString(L"alpha beta gamma", kBlue);

	view.SetSel(6, 10);
	view.SendMessage(WM_COMMAND, IDM_RICH_COPY, 0);
	ASSERT_TRUE(::OpenClipboard(view.m_hWnd));
	HANDLE hData = ::GetClipboardData(CF_UNICODETEXT);
	// The memory belongs to the clipboard, so the text is copied into the string before the handle
	// is unlocked and the clipboard closed.
	std::wstring clip = hData != NULL ? (const wchar_t*)::GlobalLock(hData) : L"";
	if (hData != NULL) ::GlobalUnlock(hData);
	::CloseClipboard();
	EXPECT_EQ(L"beta", clip);

	// "beta" is still selected after the copy. Deleting it leaves the spaces on both sides, hence
	// the two in the expected text.
	view.SendMessage(WM_COMMAND, IDM_RICH_DELETE, 0);
	EXPECT_EQ(L"alpha  gamma", Text());

	view.SetSel(1, 1);
	view.SendMessage(WM_COMMAND, IDM_RICH_SELECT_ALL, 0);
	EXPECT_STREQ(L"alpha  gamma", view.GetSelText().GetString());

	// With no more than a caret set, an empty result shows that the command clears the whole
	// content and not just a selection.
	view.SetSel(1, 1);
	view.SendMessage(WM_COMMAND, IDM_RICH_CLEAR_SCREEN, 0);
	EXPECT_EQ(0, view.GetTextLength());
}

TEST_F(RichView, SaveAndLoadRoundTrip)
{
	const std::wstring path = TempFolder() + L"\\round.rtf";
	::DeleteFileW(path.c_str());
	view.InsertString(L"红色 red", kRed);
	view.InsertString(L"\r\nvisit http://example.org now", kBlue);
	ASSERT_TRUE(view.SaveMessage(path.c_str()));
	// A find result of 0 means that the file starts with the RTF signature.
	EXPECT_EQ(0u, ReadAll(path).find("{\\rtf"));

	view.CleanScreen();
	ASSERT_EQ(0, view.GetTextLength());
	ASSERT_TRUE(view.LoadMessage(path.c_str()));
	std::wstring text = Text();
	EXPECT_EQ(L"红色 red\rvisit http://example.org now", text);
	// The first piece has 6 characters and the break sits at 6, so "visit" covers 7 to 12 in the
	// check below.
	EXPECT_EQ(Hex(kRed), Hex(FormatAt(0, 6).crTextColor));
	EXPECT_EQ(Hex(kBlue), Hex(FormatAt(7, 12).crTextColor));

	// Failures answer false and leave the content.
	EXPECT_FALSE(view.LoadMessage(NULL));
	EXPECT_FALSE(view.LoadMessage((TempFolder() + L"\\missing.rtf").c_str()));
	EXPECT_FALSE(view.SaveMessage((TempFolder() + L"\\no such folder\\x.rtf").c_str()));
	EXPECT_EQ(text, Text());
	::DeleteFileW(path.c_str());
}

// A view whose writes fail after the first block, as on a full disk.
class CFailingRichEdit : public CSkinRichEdit
{
public:
	int m_nBlocks = 0;
protected:
	virtual bool WriteMessageBlock(HANDLE hFile, const BYTE* pcbData, LONG lLength, LONG* plWritten)
	{
		// The base call really writes half of the block before "&& false" turns its result into a
		// failure, so the target holds partial data. Later calls write nothing and report 0 bytes.
		if (m_nBlocks++ == 0) return CSkinRichEdit::WriteMessageBlock(hFile, pcbData, lLength / 2, plWritten) && false;
		*plWritten = 0;
		return false;
	}
};

TEST(RichViewSave, FailedSaveKeepsTheEarlierFile)
{
	ParentWindow parent(CRect(700, 300, 1000, 500));
	CFailingRichEdit view;
	ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 100), &parent, IDC_VIEW));
	view.InsertString(L"new content that will not be written", kRed);

	const std::wstring folder = TempFolder() + L"\\failed_save";
	::CreateDirectoryW(folder.c_str(), NULL);
	const std::wstring path = folder + L"\\history.rtf";
	WriteAll(path, "{\\rtf1 earlier history}");

	EXPECT_FALSE(view.SaveMessage(path.c_str()));
	// Shows that the save got as far as writing, so the false result does not come from an earlier
	// step.
	EXPECT_GT(view.m_nBlocks, 0);
	EXPECT_EQ("{\\rtf1 earlier history}", ReadAll(path));
	// No temporary file is left behind.
	std::vector<std::wstring> files = FilesIn(folder);
	// The folder is used by this test alone, so a single entry proves that the save removed
	// whatever else it had created.
	ASSERT_EQ(1u, files.size());
	EXPECT_EQ(L"history.rtf", files[0]);
	::DeleteFileW(path.c_str());
	::RemoveDirectoryW(folder.c_str());
}

// Waits on a helper thread for the save dialog of the UI thread and cancels it.
class DialogCanceller
{
public:
	explicit DialogCanceller(DWORD dwUiThread)
		: m_hStop(::CreateEventW(NULL, TRUE, FALSE, NULL)), m_thread([this, dwUiThread] { Run(dwUiThread); }) {}
	// The order matters: signal the event, wait for the thread to end, then close the handle,
	// which the thread may be waiting on until then.
	~DialogCanceller()
	{
		::SetEvent(m_hStop);
		m_thread.join();
		::CloseHandle(m_hStop);
	}
	// Written by the helper thread and read by the test on the UI thread, hence atomic.
	std::atomic<bool> m_bCancelled{ false };

private:
	// "#32770" is the system's class name for dialogs. Returning FALSE ends the enumeration at the
	// first visible one, whose handle goes back through lParam.
	static BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lParam)
	{
		wchar_t szClass[16] = {};
		::GetClassNameW(hWnd, szClass, 16);
		if (wcscmp(szClass, L"#32770") == 0 && ::IsWindowVisible(hWnd))
		{
			*reinterpret_cast<HWND*>(lParam) = hWnd;
			return FALSE;
		}
		return TRUE;
	}
	void Run(DWORD dwUiThread)
	{
		const DWORD dwStart = ::GetTickCount();
		// Looks again every 20 ms until the dialog is there, the test stops it, or 15 s pass.
		while (::WaitForSingleObject(m_hStop, 20) == WAIT_TIMEOUT && ::GetTickCount() - dwStart < 15000)
		{
			HWND hDialog = NULL;
			::EnumThreadWindows(dwUiThread, &DialogCanceller::FindDialog, reinterpret_cast<LPARAM>(&hDialog));
			// The cancel is posted and not sent, so the helper does not wait on the UI thread
			// while that thread is closing the dialog.
			if (hDialog != NULL)
			{
				::PostMessageW(hDialog, WM_COMMAND, IDCANCEL, 0);
				m_bCancelled = true;
				return;
			}
		}
	}
	// Members are initialised in the order of declaration, so the event exists before the thread
	// that waits on it starts.
	HANDLE m_hStop;
	std::thread m_thread;
};

TEST_F(RichView, CancelledSaveDialogAnswersTrueAndWritesNothing)
{
	view.InsertString(L"kept in memory only", kBlue);
	wchar_t szCurrent[MAX_PATH];
	::GetCurrentDirectoryW(MAX_PATH, szCurrent);
	// An empty folder made the current directory, so that a file written under a relative name
	// would be found there at the end.
	const std::wstring folder = TempFolder() + L"\\cancel";
	::CreateDirectoryW(folder.c_str(), NULL);
	::SetCurrentDirectoryW(folder.c_str());

	{
		// Has to exist before SaveMessage, which blocks this thread in the modal dialog. The block
		// around it joins the helper before the next one starts.
		DialogCanceller canceller(::GetCurrentThreadId());
		// Cancelling is the user's choice and not a failure, so the answer is true.
		EXPECT_TRUE(view.SaveMessage(NULL));
		EXPECT_TRUE(canceller.m_bCancelled);
	}
	{
		// The menu's save command goes the same way.
		DialogCanceller canceller(::GetCurrentThreadId());
		view.SendMessage(WM_COMMAND, IDM_RICH_SAVE, 0);
		EXPECT_TRUE(canceller.m_bCancelled);
	}
	EXPECT_TRUE(FilesIn(folder).empty());
	::SetCurrentDirectoryW(szCurrent);
	::RemoveDirectoryW(folder.c_str());
}

TEST_F(RichView, CaptionHitGetsTheArrow)
{
	view.InsertString(L"text", kBlue);
	::SetCursor(NULL);
	// The hit code is in the low word of lParam. A nonzero answer tells the system that the cursor
	// has been set.
	EXPECT_TRUE(view.SendMessage(WM_SETCURSOR, (WPARAM)view.m_hWnd, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE)));
	// System cursors are shared, so loading the arrow again gives the same handle and the two can
	// be compared.
	EXPECT_EQ(::LoadCursorW(NULL, IDC_ARROW), ::GetCursor());
}

// ---------------------------------------------------------------------------------------------
// CDataObject

TEST(DataObject, ReferenceCountStartsWithTheCreator)
{
	HBITMAP hBitmap = SolidBitmap(10, 7, RGB(1, 2, 3));
	CDataObject* p = new CDataObject;
	// OLE takes and drops references while it makes the static object: the creator's one keeps
	// the object alive.
	ASSERT_TRUE(p->SetImage(hBitmap));
	EXPECT_EQ(hBitmap, p->GetBitmap());
	// The count runs 1 at creation, 2 here, and 3 and 4 after the two successful queries. The four
	// releases below then answer 3, 2, 1 and 0. The refused query must not add a reference.
	EXPECT_EQ(2u, p->AddRef());
	IUnknown* pUnknown = NULL;
	EXPECT_EQ(S_OK, p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnknown)));
	EXPECT_EQ(static_cast<IUnknown*>(p), pUnknown);
	IDataObject* pData = NULL;
	EXPECT_EQ(S_OK, p->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&pData)));
	void* pOther = NULL;
	EXPECT_EQ(E_NOINTERFACE, p->QueryInterface(IID_IOleObject, &pOther));
	EXPECT_EQ(nullptr, pOther);
	EXPECT_EQ(3u, pData->Release());
	EXPECT_EQ(2u, pUnknown->Release());
	EXPECT_EQ(1u, p->Release());
	EXPECT_EQ(0u, p->Release());
	::DeleteObject(hBitmap);
}

TEST(DataObject, OffersACopyOfItsBitmapOnly)
{
	CDataObject data;
	FORMATETC bitmap = { CF_BITMAP, NULL, DVASPECT_CONTENT, -1, TYMED_GDI };
	STGMEDIUM medium = {};
	// Without a bitmap, the right format still gets an error, and no rich edit object can be built
	// either.
	EXPECT_EQ(E_HANDLE, data.GetData(&bitmap, &medium));
	REOBJECT reo;
	EXPECT_FALSE(data.IntercalateReObject(reo, NULL));

	HBITMAP hBitmap = SolidBitmap(10, 7, RGB(1, 2, 3));
	ASSERT_TRUE(data.SetImage(hBitmap));
	// One bitmap per object.
	HBITMAP hSecond = SolidBitmap(3, 3, RGB(0, 0, 0));
	// The refused handle is not taken over, so it remains the test's to delete.
	EXPECT_FALSE(data.SetImage(hSecond));
	EXPECT_EQ(hBitmap, data.GetBitmap());
	::DeleteObject(hSecond);

	ASSERT_EQ(S_OK, data.GetData(&bitmap, &medium));
	EXPECT_EQ((DWORD)TYMED_GDI, medium.tymed);
	// ReleaseStgMedium deletes the bitmap it is given, so handing out the original would destroy
	// the one the object still holds.
	EXPECT_NE(hBitmap, medium.hBitmap);
	BITMAP bm = {};
	::GetObjectW(medium.hBitmap, sizeof(bm), &bm);
	EXPECT_EQ(10, bm.bmWidth);
	EXPECT_EQ(7, bm.bmHeight);
	::ReleaseStgMedium(&medium);

	// Another format or medium is refused, not answered with a bitmap.
	FORMATETC metafile = { CF_ENHMETAFILE, NULL, DVASPECT_CONTENT, -1, TYMED_ENHMF };
	FORMATETC global = { CF_BITMAP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
	EXPECT_EQ(DV_E_FORMATETC, data.GetData(&metafile, &medium));
	EXPECT_EQ(DV_E_FORMATETC, data.GetData(&global, &medium));

	EXPECT_TRUE(data.IntercalateReObject(reo, NULL));
	EXPECT_EQ(sizeof(REOBJECT), reo.cbStruct);
	// The object goes in at the current selection and not at a fixed character position.
	EXPECT_EQ(REO_CP_SELECTION, reo.cp);
	EXPECT_NE(nullptr, reo.poleobj);
	EXPECT_NE(nullptr, reo.pstg);
	EXPECT_EQ((DWORD)DVASPECT_CONTENT, reo.dvaspect);

	IEnumFORMATETC* pEnum = NULL;
	EXPECT_EQ(E_NOTIMPL, data.GetDataHere(&bitmap, &medium));
	EXPECT_EQ(E_NOTIMPL, data.QueryGetData(&bitmap));
	EXPECT_EQ(E_NOTIMPL, data.EnumFormatEtc(DATADIR_GET, &pEnum));
	EXPECT_EQ(E_NOTIMPL, data.DUnadvise(0));
	::DeleteObject(hBitmap);
}

TEST(DataObject, LoadsBitmapsFromResourcesAndFiles)
{
	CDataObject fromResource;
	EXPECT_TRUE(fromResource.LoadImage(VeneerModule(), MAKEINTRESOURCEW(2026)));
	BITMAP bm = {};
	::GetObjectW(fromResource.GetBitmap(), sizeof(bm), &bm);
	EXPECT_EQ(40, bm.bmWidth);
	CDataObject missing;
	EXPECT_FALSE(missing.LoadImage(VeneerModule(), L"NO_SUCH_BITMAP"));
	// The same object is used for a second failed load, which must leave it without a bitmap as
	// well.
	EXPECT_FALSE(missing.LoadImage((TempFolder() + L"\\missing.bmp").c_str()));
	EXPECT_EQ(nullptr, missing.GetBitmap());
}

} // namespace
