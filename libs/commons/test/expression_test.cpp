// The emoticon table against real files in the program's folder (an INI written per case and
// GIF pictures of one colour each), the escape search, and the picker on the test display by
// real pointer moves and clicks: its size and place, its cells by pixels, hover, choosing,
// closing on focus loss, and a picture of it kept beside the test programs
// ("commons_expression_picker.bmp") and checked.
#include "commons_ui_test.h"
#include <gif_builder.h>
#include <SkinRichEdit.h>
#include <string>
#include <vector>

using namespace commons_test;

namespace {

std::wstring ProgramFolder()
{
	wchar_t sz[MAX_PATH] = {};
	::GetModuleFileNameW(NULL, sz, MAX_PATH);
	std::wstring path(sz);
	return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring ExpressionFolder() { return ProgramFolder() + L"\\Expression"; }

std::wstring PictureName(int n)
{
	wchar_t sz[16];
	_snwprintf(sz, 16, L"%03d.GIF", n);
	return ExpressionFolder() + L"\\" + sz;
}

bool WriteFileBytes(const std::wstring& path, const void* data, size_t size)
{
	HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
	if (h == INVALID_HANDLE_VALUE) return false;
	DWORD dw = 0;
	const BOOL ok = ::WriteFile(h, data, DWORD(size), &dw, NULL);
	::CloseHandle(h);
	return ok && dw == size;
}

// The INI as UTF-16 with its byte-order mark, so that Chinese names survive.
void WriteIni(const std::wstring& body)
{
	::CreateDirectoryW(ExpressionFolder().c_str(), NULL);
	const std::wstring text = L"\xFEFF[Expression]\r\n" + body;
	ASSERT_TRUE(WriteFileBytes(ExpressionFolder() + L"\\Expression.INI", text.data(),
		text.size() * sizeof(wchar_t)));
}

// A 24 x 24 picture of one colour.
void WritePicture(int n, COLORREF colour)
{
	::CreateDirectoryW(ExpressionFolder().c_str(), NULL);
	const GifColor c = { GetRValue(colour), GetGValue(colour), GetBValue(colour) };
	const Bytes gif = Join({ GifHeader("GIF89a", 24, 24, { c, { 0, 0, 0 } }),
		GifImage(0, 0, 24, 24, Solid(24, 24, 0)), GifTrailer() });
	ASSERT_TRUE(WriteFileBytes(PictureName(n), gif.data(), gif.size()));
}

void ClearFolder()
{
	WIN32_FIND_DATAW fd;
	HANDLE h = ::FindFirstFileW((ExpressionFolder() + L"\\*").c_str(), &fd);
	if (h == INVALID_HANDLE_VALUE) return;
	do
	{
		if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
			::DeleteFileW((ExpressionFolder() + L"\\" + fd.cFileName).c_str());
	} while (::FindNextFileW(h, &fd));
	::FindClose(h);
}

std::wstring Key(const wchar_t* prefix, int n, const std::wstring& value)
{
	wchar_t sz[16];
	_snwprintf(sz, 16, L"%s%03d", prefix, n);
	return std::wstring(sz) + L"=" + value + L"\r\n";
}

// A table of emoticons named "e0", "e1", ... (CN names).
std::wstring NumberedNames(int count)
{
	std::wstring body;
	for (int n = 0; n < count; ++n) body += Key(L"CN", n, L"e" + std::to_wstring(n));
	return body;
}

class ExpressionTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		::OleInitialize(NULL);
		ClearFolder();
		ASSERT_EQ(CExpressionManager::GetInstance(), nullptr);
	}
	void TearDown() override
	{
		ClearFolder();
		::OleUninitialize();
	}
};

struct LoadCase
{
	const char* name;
	std::wstring body;
	WORD count;
	// Names of the last emoticon (CN, EN, PY) as loaded.
	const wchar_t* last[3];
};

TEST_F(ExpressionTest, LoadsNumberedNamesUpToTheFirstGap)
{
	const LoadCase cases[] = {
		{ "gap at 002 ends the table though 003 exists",
			Key(L"CN", 0, L"微笑") + Key(L"EN", 0, L"smile") + Key(L"CN", 1, L"大笑") +
			Key(L"CN", 3, L"哭"), 2, { L"大笑", L"", L"" } },
		{ "an emoticon with only its pinyin name still counts",
			NumberedNames(5) + Key(L"PY", 5, L"py5"), 6, { L"", L"", L"py5" } },
		{ "names of eight or more characters are cut to seven",
			Key(L"CN", 0, L"abcdefgh") + Key(L"EN", 0, L"0123456789") + Key(L"PY", 0, L"short"), 1,
			{ L"abcdefg", L"0123456", L"short" } },
		{ "no names at all", L"", 0, { L"", L"", L"" } },
	};
	for (const LoadCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		WriteIni(c.body);
		CExpressionManager manager;
		EXPECT_EQ(CExpressionManager::GetInstance(), &manager);
		EXPECT_TRUE(manager.LoadExpression());
		ASSERT_EQ(manager.GetExpressionCount(), c.count);
		EXPECT_EQ(manager.GetExpressionItem(c.count), nullptr);
		for (WORD i = 0; i < c.count; ++i) EXPECT_EQ(manager.GetExpressionItem(i)->GetIndex(), i);
		if (c.count == 0) continue;
		const tagExpressionInfo& info = manager.GetExpressionItem(c.count - 1)->GetExpressionInfo();
		for (int k = 0; k < 3; ++k)
		{
			EXPECT_STREQ(info.szExpression[k], c.last[k]) << "name " << k;
			EXPECT_EQ(info.nLength[k], int(wcslen(c.last[k]))) << "name " << k;
		}
	}
	EXPECT_EQ(CExpressionManager::GetInstance(), nullptr);
}

TEST_F(ExpressionTest, MissingFileGivesAnEmptyTable)
{
	::DeleteFileW((ExpressionFolder() + L"\\Expression.INI").c_str());
	CExpressionManager manager;
	EXPECT_TRUE(manager.LoadExpression());
	EXPECT_EQ(manager.GetExpressionCount(), 0);
	tagTranslateResult result = { 7, 7, NULL };
	EXPECT_FALSE(manager.TranslateString(L"/e0", result));
	EXPECT_EQ(result.nStartPos, 0);
	EXPECT_EQ(result.nDescribeLen, 0);
}

TEST_F(ExpressionTest, PicturesLoadAndAMissingPictureKeepsItsPlace)
{
	WriteIni(NumberedNames(3));
	WritePicture(0, RGB(200, 0, 0));
	WritePicture(2, RGB(0, 0, 200));
	CExpressionManager manager;
	ASSERT_TRUE(manager.LoadExpression());
	ASSERT_EQ(manager.GetExpressionCount(), 3);
	EXPECT_FALSE(manager.GetExpressionItem(0)->GetExpressionImage().IsNull());
	EXPECT_EQ(manager.GetExpressionItem(0)->GetExpressionImage().GetWidth(), 24);
	EXPECT_TRUE(manager.GetExpressionItem(1)->GetExpressionImage().IsNull());
	EXPECT_FALSE(manager.GetExpressionItem(2)->GetExpressionImage().IsNull());

	// The one without a picture keeps its index, names and escapes.
	EXPECT_EQ(manager.GetExpressionItem(1)->GetIndex(), 1);
	tagTranslateResult result = {};
	EXPECT_TRUE(manager.TranslateString(L"hi /e1", result));
	EXPECT_EQ(result.pExpressionItem, manager.GetExpressionItem(1));

	// The picture is drawn from the file: frame 0 in its colour.
	DibTarget target(30, 30, RGB(1, 2, 3));
	CDC* pDC = CDC::FromHandle(target.dc());
	EXPECT_TRUE(manager.GetExpressionItem(2)->GetExpressionImage().DrawImageFrame(pDC, 3, 3, 0));
	EXPECT_EQ(target.At(3, 3), RGB(0, 0, 200));
	EXPECT_EQ(target.At(26, 26), RGB(0, 0, 200));
	EXPECT_EQ(target.At(2, 2), RGB(1, 2, 3));
}

TEST_F(ExpressionTest, PicturePathIsCutToTheBuffer)
{
	WriteIni(NumberedNames(8));
	CExpressionManager manager;
	ASSERT_TRUE(manager.LoadExpression());
	CExpression* pItem = manager.GetExpressionItem(7);
	ASSERT_NE(pItem, nullptr);

	wchar_t szPath[MAX_PATH];
	ASSERT_TRUE(pItem->GetExpressionPath(szPath, MAX_PATH));
	EXPECT_EQ(std::wstring(szPath), PictureName(7));

	wchar_t szShort[8];
	wmemset(szShort, L'#', 8);
	EXPECT_TRUE(pItem->GetExpressionPath(szShort, 5));
	EXPECT_EQ(std::wstring(szShort), PictureName(7).substr(0, 4));
	EXPECT_EQ(szShort[5], L'#');

	EXPECT_FALSE(pItem->GetExpressionPath(NULL, MAX_PATH));
	wmemset(szShort, L'#', 8);
	EXPECT_FALSE(pItem->GetExpressionPath(szShort, 0));
	EXPECT_EQ(szShort[0], L'#');
}

// An emoticon made outside the table, to reach its protected constructor.
class LooseExpression : public CExpression
{
};

TEST_F(ExpressionTest, NamesAreKeptOnceAndTerminated)
{
	WritePicture(3, RGB(0, 150, 0));
	LooseExpression item;
	EXPECT_EQ(item.GetIndex(), 0xFFFF);

	// Names not terminated and lengths that do not fit them are kept safe.
	tagExpressionInfo info;
	for (int k = 0; k < 3; ++k)
	{
		wmemset(info.szExpression[k], L'x', 8);
		info.nLength[k] = 100;
	}
	info.szExpression[2][2] = 0;
	EXPECT_TRUE(item.SetExpressionInfo(3, info));
	EXPECT_EQ(item.GetIndex(), 3);
	EXPECT_STREQ(item.GetExpressionInfo().szExpression[0], L"xxxxxxx");
	EXPECT_EQ(item.GetExpressionInfo().nLength[0], 7);
	EXPECT_EQ(item.GetExpressionInfo().nLength[2], 2);

	// With its picture loaded it changes no more.
	tagExpressionInfo other = {};
	EXPECT_FALSE(item.SetExpressionInfo(4, other));
	EXPECT_EQ(item.GetIndex(), 3);
	EXPECT_EQ(item.GetExpressionInfo().nLength[0], 7);

	// Without a picture the names are kept and the answer is false.
	LooseExpression bare;
	tagExpressionInfo named = {};
	wcscpy(named.szExpression[1], L"ok");
	EXPECT_FALSE(bare.SetExpressionInfo(9, named));
	EXPECT_EQ(bare.GetIndex(), 9);
	EXPECT_EQ(bare.GetExpressionInfo().nLength[1], 2);
}

struct TranslateCase
{
	const wchar_t* text;
	bool found;
	int start;
	int length;
	int index;   // -1: no emoticon
};

TEST_F(ExpressionTest, EscapeSearchFindsTheFirstMatch)
{
	// 0 "a"; 1 "ab" (EN), "AbC" (PY); 2 "微笑"; 3 only a pinyin name; 4 "ab" again.
	WriteIni(Key(L"CN", 0, L"a") + Key(L"EN", 1, L"ab") + Key(L"PY", 1, L"AbC") +
		Key(L"CN", 2, L"微笑") + Key(L"PY", 3, L"zz") + Key(L"CN", 4, L"ab"));
	CExpressionManager manager;
	ASSERT_TRUE(manager.LoadExpression());
	ASSERT_EQ(manager.GetExpressionCount(), 5);

	const TranslateCase cases[] = {
		{ L"/ab", true, 0, 2, 0 },           // the first emoticon wins, not the longer name
		{ L"x/ab", true, 1, 2, 0 },
		{ L"/AbC", true, 0, 4, 1 },          // case-sensitive: "A" is not "a"
		{ L"/Ab", false, 0, 0, -1 },         // "AbC" needs three characters after the slash
		{ L"说/微笑了", true, 1, 3, 2 },
		{ L"/zz", true, 0, 3, 3 },
		{ L"a/", false, 0, 0, -1 },          // the last character never starts an escape
		{ L"/", false, 0, 0, -1 },
		{ L"//a", true, 1, 2, 0 },
		{ L"no escape", false, 0, 0, -1 },
		{ L"/b /a", true, 3, 2, 0 },
	};
	for (const TranslateCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "text index " << (&c - cases));
		tagTranslateResult result = { -5, -5, reinterpret_cast<CExpression*>(1) };
		EXPECT_EQ(manager.TranslateString(c.text, result), c.found);
		EXPECT_EQ(result.nStartPos, c.start);
		EXPECT_EQ(result.nDescribeLen, c.length);
		EXPECT_EQ(result.pExpressionItem, c.index < 0 ? nullptr : manager.GetExpressionItem(WORD(c.index)));
	}

	// A NULL or empty text leaves the result as it was.
	for (const wchar_t* text : { static_cast<const wchar_t*>(NULL), L"" })
	{
		tagTranslateResult result = { 9, 9, reinterpret_cast<CExpression*>(1) };
		EXPECT_FALSE(manager.TranslateString(text, result));
		EXPECT_EQ(result.nStartPos, 9);
		EXPECT_EQ(result.nDescribeLen, 9);
		EXPECT_EQ(result.pExpressionItem, reinterpret_cast<CExpression*>(1));
	}
}

// The picker's sink: notes each choice.
class Sink : public IExpressionSink
{
public:
	VOID OnExpressionSelect(CExpression* pExpression, tagExpressionInfo* pInfo) override
	{
		m_choices.push_back(std::make_pair(pExpression, pInfo));
		if (m_onSelect) m_onSelect();
	}
	std::function<void()> m_onSelect;
	std::vector<std::pair<CExpression*, tagExpressionInfo*>> m_choices;
};

// A top-most window for the picker to belong to and to take the focus back.
class Host : public CWnd
{
public:
	Host()
	{
		CreateEx(WS_EX_TOPMOST, NULL, L"expression host", WS_POPUP | WS_VISIBLE,
			CRect(20, 500, 220, 560), NULL, 0);
		SetForegroundWindow();
	}
	~Host() { if (GetSafeHwnd() != NULL) DestroyWindow(); }
};

CRect WindowRect(CWnd& wnd)
{
	CRect rc;
	wnd.GetWindowRect(&rc);
	return rc;
}

const COLORREF BACK = RGB(250, 250, 250);
const COLORREF BORDER = RGB(0, 0x4B, 0x97);

COLORREF PictureColour(int n) { return RGB(40 + n * 9, 200 - n * 7, (n * 37) % 256); }

TEST_F(ExpressionTest, PickerSizeAndPlace)
{
	WriteIni(NumberedNames(95));
	CExpressionManager manager;
	ASSERT_TRUE(manager.LoadExpression());
	Resources();
	Host host;
	Sink sink;
	CExpressionControl picker;

	// Without a sink nothing opens.
	picker.ShowExpression(&host, 100, 400, NULL);
	EXPECT_EQ(picker.GetSafeHwnd(), (HWND)NULL);

	// 95 emoticons show 80 in 8 rows; the bottom-left corner is at the point.
	picker.ShowExpression(&host, 100, 400, &sink);
	ASSERT_NE(picker.GetSafeHwnd(), (HWND)NULL);
	EXPECT_EQ(picker.GetShowCount(), 80);
	EXPECT_EQ(WindowRect(picker), CRect(100, 400 - 258, 420, 400));

	// While open it stays where it is.
	picker.ShowExpression(&host, 10, 300, &sink);
	EXPECT_EQ(WindowRect(picker), CRect(100, 400 - 258, 420, 400));
	picker.DestroyWindow();

	// Near the right edge it ends at the edge; it is not moved vertically.
	const int cx = ::GetSystemMetrics(SM_CXSCREEN);
	picker.ShowExpression(&host, cx - 100, 200, &sink);
	ASSERT_NE(picker.GetSafeHwnd(), (HWND)NULL);
	EXPECT_EQ(WindowRect(picker), CRect(cx - 320, 200 - 258, cx, 200));
	picker.DestroyWindow();
	EXPECT_TRUE(sink.m_choices.empty());
}

TEST_F(ExpressionTest, PickerWithoutATableStaysClosed)
{
	Host host;
	Sink sink;
	CExpressionControl picker;
	picker.ShowExpression(&host, 100, 400, &sink);
	EXPECT_EQ(picker.GetSafeHwnd(), (HWND)NULL);
}

TEST_F(ExpressionTest, PickerByRealPointer)
{
	const int count = 13;
	WriteIni(NumberedNames(count));
	for (int n = 0; n < count; ++n)
		if (n != 4) WritePicture(n, PictureColour(n));
	CExpressionManager manager;
	ASSERT_TRUE(manager.LoadExpression());
	Resources();
	Host host;
	Sink sink;
	CExpressionControl picker;

	picker.ShowExpression(&host, 300, 450, &sink);
	ASSERT_NE(picker.GetSafeHwnd(), (HWND)NULL);
	const HWND hPicker = picker.GetSafeHwnd();
	EXPECT_EQ(WindowRect(picker), CRect(300, 450 - 72, 620, 450));
	EXPECT_EQ(::GetFocus(), hPicker);

	// Park the pointer outside before reading the display.
	MoveMouse(ScreenPoint(hPicker, 2, 2));
	DibTarget shot(320, 72);
	ASSERT_TRUE(PumpUntil([&] {
		Capture(hPicker, shot);
		return shot.At(8, 8) == PictureColour(0) && shot.At(2, 40) == BACK;
	}));
	// The border, the background, each cell's picture at (cell + 3) and the empty cell 4.
	EXPECT_EQ(shot.At(0, 0), BORDER);
	EXPECT_EQ(shot.At(319, 71), BORDER);
	EXPECT_EQ(shot.At(0, 40), BORDER);
	EXPECT_EQ(shot.At(6, 6), BACK);
	EXPECT_EQ(shot.At(5, 5), BACK);          // cells show no border while not hovered
	for (int n = 0; n < count; ++n)
	{
		SCOPED_TRACE(n);
		const int x = (n % 10) * 31 + 5, y = (n / 10) * 31 + 5;
		const COLORREF expected = n == 4 ? BACK : PictureColour(n);
		EXPECT_EQ(shot.At(x + 3, y + 3), expected);
		EXPECT_EQ(shot.At(x + 26, y + 26), expected);
		EXPECT_EQ(shot.At(x + 28, y + 28), BACK);
	}
	// The cells past the last emoticon are empty.
	EXPECT_TRUE(shot.AllAre(3 * 31 + 5, 31 + 5, 315, 67, BACK));

	// Hover: the cell under the pointer gets its border and the pointer its hand.
	const HCURSOR hHand = ::LoadCursorW(CommonsModule(), MAKEINTRESOURCEW(3010));
	ASSERT_NE(hHand, (HCURSOR)NULL);
	const int x11 = 31 + 5, y11 = 31 + 5;
	MoveMouse(ScreenPoint(hPicker, x11 + 15, y11 + 15));
	EXPECT_TRUE(PumpUntil([&] {
		Capture(hPicker, shot);
		return picker.GetHoverIndex() == 11 && shot.At(x11, y11 + 10) == BORDER;
	}));
	EXPECT_EQ(shot.At(x11 + 30, y11 + 10), BORDER);
	EXPECT_EQ(::GetCursor(), hHand);
	SaveBitmap(shot, ProgramFolder() + L"\\..\\commons_expression_picker.bmp");

	// Moving on takes the border from the old cell.
	MoveMouse(ScreenPoint(hPicker, 5 + 2 * 31 + 15, 5 + 15));
	EXPECT_TRUE(PumpUntil([&] {
		Capture(hPicker, shot);
		return picker.GetHoverIndex() == 2 && shot.At(x11, y11 + 10) == BACK &&
			shot.At(5 + 2 * 31, 5 + 10) == BORDER;
	}));

	// A click in the margin, left of the first picture, chooses nothing.
	ASSERT_TRUE(ClickAndWait(ScreenPoint(hPicker, 6, 20)));
	EXPECT_TRUE(::IsWindow(hPicker));
	EXPECT_TRUE(sink.m_choices.empty());
	EXPECT_EQ(picker.GetHoverIndex(), 0xFFFF);
	// As does a click on an empty cell past the last emoticon.
	ASSERT_TRUE(ClickAndWait(ScreenPoint(hPicker, 5 + 5 * 31 + 15, 31 + 5 + 15)));
	EXPECT_TRUE(::IsWindow(hPicker));
	EXPECT_TRUE(sink.m_choices.empty());

	// A click on emoticon 12 reports it once and closes the picker (the release goes to
	// whatever lies below it then).
	Click(ScreenPoint(hPicker, 5 + 2 * 31 + 15, 31 + 5 + 15));
	EXPECT_TRUE(PumpUntil([&] { return picker.GetSafeHwnd() == NULL; }));
	EXPECT_FALSE(::IsWindow(hPicker));
	ASSERT_EQ(sink.m_choices.size(), 1u);
	EXPECT_EQ(sink.m_choices[0].first, manager.GetExpressionItem(12));
	EXPECT_EQ(sink.m_choices[0].second, manager.GetExpressionItem(12)->GetExpressionInfoPtr());
	EXPECT_STREQ(sink.m_choices[0].second->szExpression[0], L"e12");

	// A sink that moves the focus (as a dialog focusing its edit does) closes the picker
	// itself; one that opens it again at once keeps the new one open.
	sink.m_onSelect = [&] {
		host.SetFocus();
		picker.ShowExpression(&host, 300, 450, &sink);
	};
	picker.ShowExpression(&host, 300, 450, &sink);
	ASSERT_NE(picker.GetSafeHwnd(), (HWND)NULL);
	const HWND hFirst = picker.GetSafeHwnd();
	Click(ScreenPoint(hFirst, 5 + 15, 5 + 15));
	EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hFirst); }));
	ASSERT_EQ(sink.m_choices.size(), 2u);
	EXPECT_EQ(sink.m_choices[1].first, manager.GetExpressionItem(0));
	EXPECT_NE(picker.GetSafeHwnd(), (HWND)NULL);
	picker.DestroyWindow();
	sink.m_onSelect = nullptr;
	sink.m_choices.pop_back();

	// The object opens again, and losing the focus closes it without a choice.
	picker.ShowExpression(&host, 300, 450, &sink);
	ASSERT_NE(picker.GetSafeHwnd(), (HWND)NULL);
	EXPECT_EQ(picker.GetHoverIndex(), 0xFFFF);
	host.SetFocus();
	EXPECT_TRUE(PumpUntil([&] { return picker.GetSafeHwnd() == NULL; }));
	EXPECT_EQ(sink.m_choices.size(), 1u);
}

HRESULT CallAnimatedImageServer(const char* pszExport)
{
	HMODULE hModule = ::LoadLibraryW(L"AnimatedImage.dll");
	if (hModule == NULL) return HRESULT_FROM_WIN32(::GetLastError());
	typedef HRESULT (STDAPICALLTYPE *PFN)();
	PFN pfn = reinterpret_cast<PFN>(::GetProcAddress(hModule, pszExport));
	const HRESULT hr = pfn != NULL ? pfn() : E_NOTIMPL;
	::FreeLibrary(hModule);
	return hr;
}

// What a chat view does with chat text: the text before the escape, then the emoticon's picture
// from its path, then the rest; the picture shows in the rich edit where the escape was.
TEST_F(ExpressionTest, EscapeBecomesItsPictureInARichEdit)
{
	WriteIni(Key(L"CN", 0, L"哭") + Key(L"EN", 1, L"smile"));
	WritePicture(1, RGB(220, 30, 30));
	CExpressionManager manager;
	ASSERT_TRUE(manager.LoadExpression());
	Resources();
	Host host;
	host.SetWindowPos(NULL, 0, 0, 400, 120, SWP_NOMOVE | SWP_NOZORDER);
	CSkinRichEdit view;
	ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(5, 5, 395, 115), &host, 100));
	ASSERT_EQ(CallAnimatedImageServer("DllRegisterServer"), S_OK);

	const wchar_t* text = L"hi /smile!";
	tagTranslateResult result = {};
	ASSERT_TRUE(manager.TranslateString(text, result));
	ASSERT_EQ(result.pExpressionItem, manager.GetExpressionItem(1));
	wchar_t szPath[MAX_PATH];
	ASSERT_TRUE(result.pExpressionItem->GetExpressionPath(szPath, MAX_PATH));
	EXPECT_TRUE(view.InsertString(std::wstring(text, result.nStartPos).c_str(), RGB(0, 0, 0)));
	EXPECT_TRUE(view.InsertImage(szPath));
	EXPECT_TRUE(view.InsertString(text + result.nStartPos + result.nDescribeLen, RGB(0, 0, 0)));
	ASSERT_NE(view.m_pIRichEditOle, nullptr);
	EXPECT_EQ(view.m_pIRichEditOle->GetObjectCount(), 1);

	const CPoint pt = view.GetCharPos(result.nStartPos);
	DibTarget shot(390, 110);
	EXPECT_TRUE(PumpUntil([&] {
		Capture(view.m_hWnd, shot);
		return shot.At(pt.x + 8, pt.y + 8) == RGB(220, 30, 30);
	})) << std::hex << shot.At(pt.x + 8, pt.y + 8);
	view.DestroyWindow();
	EXPECT_EQ(CallAnimatedImageServer("DllUnregisterServer"), S_OK);
}

} // namespace
