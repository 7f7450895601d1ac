// The chat history view on the test display, subclassed onto a plain rich edit as a dialog's
// control would be, with a real emoticon table read from the program's folder and the
// animated-image control registered for the emoticon pictures:
//  * every writing operation read back as runs of text with their colours, link effects and
//    offsets, pictures found as OLE objects at their places, whisper bodies by their indent;
//  * the first line without a leading break, later lines with a grey one, whisper blocks
//    always on a new line, a user's selection kept, long whisper headers cut;
//  * texts shown as text (rich-edit control words and format directives stay characters);
//  * 10,000 lines appended with nothing lost, and under a small limit only the oldest whole
//    lines given way;
//  * an icon and an emoticon by their pixels on the display, a screenshot kept beside the test
//    program ("commons_chat_view.bmp") and checked;
//  * a real click on a name link reaching the link sink with the name.
#include "commons_ui_test.h"
#include <gif_builder.h>
#include <richedit.h>
#include <richole.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace commons_test;

namespace {

const COLORREF kChat = RGB(0x20, 0x40, 0xC0);
const COLORREF kCustom = RGB(0x90, 0x10, 0x60);
const COLORREF kCustomBack = RGB(0xF0, 0xF0, 0x80);
const COLORREF kSmileColour = RGB(220, 30, 30);
const COLORREF kCryColour = RGB(30, 170, 60);
// The system icon's disc, as tools/make_art.py draws it.
const COLORREF kSystemIconBlue = RGB(30, 110, 210);
const COLORREF kIconKey = RGB(255, 0, 255);

// ---------------------------------------------------------------------------------------------
// The emoticon table: "smile" (English name of emoticon 0) and "哭" (Chinese name of 1), each a
// picture of one colour.

std::wstring ProgramFolder()
{
	wchar_t sz[MAX_PATH] = {};
	::GetModuleFileNameW(NULL, sz, MAX_PATH);
	std::wstring path(sz);
	return path.substr(0, path.find_last_of(L'\\'));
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

bool WritePicture(const std::wstring& folder, int n, COLORREF colour)
{
	wchar_t sz[16];
	_snwprintf(sz, 16, L"%03d.GIF", n);
	const GifColor c = { GetRValue(colour), GetGValue(colour), GetBValue(colour) };
	const Bytes gif = Join({ GifHeader("GIF89a", 24, 24, { c, { 0, 0, 0 } }),
		GifImage(0, 0, 24, 24, Solid(24, 24, 0)), GifTrailer() });
	return WriteFileBytes(folder + L"\\" + sz, gif.data(), gif.size());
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

struct ChatEnvironment : public ::testing::Environment
{
	void SetUp() override
	{
		::OleInitialize(NULL);
		AfxInitRichEdit2();
		Resources();
		const std::wstring folder = ProgramFolder() + L"\\Expression";
		::CreateDirectoryW(folder.c_str(), NULL);
		const std::wstring ini = L"\xFEFF[Expression]\r\nEN000=smile\r\nCN001=哭\r\n";
		ASSERT_TRUE(WriteFileBytes(folder + L"\\Expression.INI", ini.data(), ini.size() * sizeof(wchar_t)));
		ASSERT_TRUE(WritePicture(folder, 0, kSmileColour));
		ASSERT_TRUE(WritePicture(folder, 1, kCryColour));
		m_pManager = new CExpressionManager;
		ASSERT_TRUE(m_pManager->LoadExpression());
		ASSERT_EQ(m_pManager->GetExpressionCount(), 2);
		ASSERT_EQ(CallAnimatedImageServer("DllRegisterServer"), S_OK);
	}
	void TearDown() override
	{
		EXPECT_EQ(CallAnimatedImageServer("DllUnregisterServer"), S_OK);
		delete m_pManager;
		m_pManager = NULL;
		::OleUninitialize();
	}
	static CExpressionManager* m_pManager;
};
CExpressionManager* ChatEnvironment::m_pManager = NULL;
::testing::Environment* const g_chat = ::testing::AddGlobalTestEnvironment(new ChatEnvironment);

CExpressionManager* Table() { return ChatEnvironment::m_pManager; }

std::wstring PicturePath(WORD wIndex)
{
	wchar_t sz[MAX_PATH] = {};
	Table()->GetExpressionItem(wIndex)->GetExpressionPath(sz, MAX_PATH);
	return sz;
}

std::string Utf8(const std::wstring& text)
{
	const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), NULL, 0, NULL, NULL);
	std::string s(size_t(n), '\0');
	::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &s[0], n, NULL, NULL);
	return s;
}

// ---------------------------------------------------------------------------------------------
// The view on the display.

class Host : public CWnd
{
public:
	explicit Host(bool bShown)
	{
		CreateEx(WS_EX_TOPMOST, NULL, L"chat view host", WS_POPUP | (bShown ? WS_VISIBLE : 0),
			CRect(40, 40, 600, 420), NULL, 0);
		if (bShown) SetForegroundWindow();
	}
	~Host() { if (GetSafeHwnd() != NULL) DestroyWindow(); }
};

// A rich edit made as a dialog makes its controls, then taken over by the view; shown on the
// display unless said.
struct View
{
	Host host;
	CRichEditMessage view;

	explicit View(CExpressionManager* pTable = Table(), COLORREF crBack = RGB(255, 255, 255),
		bool bShown = true)
		: host(bShown)
	{
		HWND hRich = ::CreateWindowExW(0, RICHEDIT_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL |
			ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 5, 5, 550, 370, host.m_hWnd, (HMENU)100, NULL, NULL);
		EXPECT_NE(hRich, (HWND)NULL);
		EXPECT_TRUE(view.SubclassWindow(hRich));
		view.SetExpressionManager(pTable, crBack);
	}
	~View()
	{
		if (view.GetSafeHwnd() != NULL) view.DestroyWindow();
	}

	long Length() { return view.GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE); }
	// The places of the OLE objects, in order.
	std::vector<long> ObjectPlaces()
	{
		std::vector<long> places;
		IRichEditOle* pOle = view.m_pIRichEditOle;
		if (pOle == NULL) return places;
		for (LONG i = 0; i < pOle->GetObjectCount(); ++i)
		{
			REOBJECT ro = {};
			ro.cbStruct = sizeof(ro);
			if (SUCCEEDED(pOle->GetObject(i, &ro, REO_GETOBJ_NO_INTERFACES))) places.push_back(ro.cp);
		}
		std::sort(places.begin(), places.end());
		return places;
	}
	// The content with each OLE object's character as U+FFFC, whatever the control keeps there.
	std::wstring Text()
	{
		CString str;
		view.GetTextRange(0, Length(), str);
		std::wstring text(str.GetString());
		for (long cp : ObjectPlaces())
			if (cp >= 0 && cp < (long)text.size()) text[size_t(cp)] = 0xFFFC;
		return text;
	}
	CHARFORMAT2 FormatOf(long nFirst, long nLast)
	{
		CHARRANGE crOld;
		view.GetSel(crOld);
		CHARRANGE cr = { nFirst, nLast };
		view.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
		CHARFORMAT2 cf = {};
		cf.cbSize = sizeof(cf);
		view.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
		view.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&crOld));
		return cf;
	}
	PARAFORMAT2 ParaOf(long nChar)
	{
		CHARRANGE crOld;
		view.GetSel(crOld);
		CHARRANGE cr = { nChar, nChar };
		view.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
		PARAFORMAT2 pf = {};
		pf.cbSize = sizeof(pf);
		view.SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
		view.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&crOld));
		return pf;
	}
	// Dispatches until the thread's queue is empty (the posted scrolls handled).
	static bool Drain()
	{
		return PumpUntil([] { MSG msg; return !::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE); }, 5000);
	}
};

// ---------------------------------------------------------------------------------------------
// Pieces of a line as the view should write them.

enum Kind { Plain, Link, Raised, Picture };

struct Piece
{
	Kind kind;
	std::wstring text;                   // one U+FFFC for a picture
	COLORREF colour;                     // Plain and Raised
	COLORREF back;                       // CLR_INVALID: not looked at
};

Piece P(const std::wstring& text, COLORREF colour, COLORREF back = CLR_INVALID)
{
	return { Plain, text, colour, back };
}
Piece L(const std::wstring& text) { return { Link, text, 0, CLR_INVALID }; }
Piece R(const std::wstring& text) { return { Raised, text, RICH_MESSAGE_DARK, CLR_INVALID }; }
Piece Pic() { return { Picture, std::wstring(1, wchar_t(0xFFFC)), 0, CLR_INVALID }; }

std::vector<Piece> Name(const std::wstring& name)
{
	return { P(L"［", RICH_MESSAGE_BLACK), L(name), P(L"］", RICH_MESSAGE_BLACK) };
}

std::vector<Piece> Join(std::initializer_list<std::vector<Piece>> parts)
{
	std::vector<Piece> all;
	for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
	return all;
}

std::wstring TextOf(const std::vector<Piece>& runs)
{
	std::wstring text;
	for (auto& r : runs) text += r.text;
	return text;
}

// Checks the content from nFrom on against the runs: the text, and per run its format over its
// whole range (a format reported for a range holds for every character of it).
void ExpectRuns(View& v, const std::vector<Piece>& runs, long nFrom = 0)
{
	const std::wstring text = v.Text();
	ASSERT_LE(size_t(nFrom), text.size());
	EXPECT_EQ(Utf8(TextOf(runs)), Utf8(text.substr(size_t(nFrom))));
	const std::vector<long> places = v.ObjectPlaces();
	long nPos = nFrom;
	for (auto& r : runs)
	{
		const long nEnd = nPos + (long)r.text.size();
		SCOPED_TRACE("run \"" + Utf8(r.text) + "\" at " + std::to_string(nPos));
		if (r.kind == Picture)
		{
			EXPECT_NE(std::find(places.begin(), places.end(), nPos), places.end()) << "no picture here";
			nPos = nEnd;
			continue;
		}
		const CHARFORMAT2 cf = v.FormatOf(nPos, nEnd);
		EXPECT_TRUE(cf.dwMask & CFM_LINK) << "mixed link effect";
		EXPECT_EQ(r.kind == Link, (cf.dwEffects & CFE_LINK) != 0);
		if (r.kind != Link)
		{
			EXPECT_TRUE(cf.dwMask & CFM_COLOR) << "mixed colours";
			EXPECT_EQ(r.colour, cf.crTextColor) << std::hex << cf.crTextColor;
			EXPECT_TRUE(cf.dwMask & CFM_OFFSET) << "mixed offsets";
			EXPECT_EQ(r.kind == Raised ? RICH_MESSAGE_ICON_RAISE : 0, cf.yOffset);
		}
		if (r.back != CLR_INVALID)
		{
			EXPECT_TRUE(cf.dwMask & CFM_BACKCOLOR);
			EXPECT_EQ(r.back, cf.crBackColor) << std::hex << cf.crBackColor;
		}
		nPos = nEnd;
	}
	// No picture other than those the runs name.
	long nPictures = 0;
	for (auto& r : runs) nPictures += r.kind == Picture ? 1 : 0;
	long nPlaced = 0;
	for (long cp : places) nPlaced += cp >= nFrom ? 1 : 0;
	EXPECT_EQ(nPictures, nPlaced);
}

const SYSTEMTIME kTime = { 2026, 12, 0, 27, 7, 5, 9, 0 };

struct LineCase
{
	const char* name;
	std::function<bool(CRichEditMessage&)> write;
	bool result;
	std::vector<Piece> runs;
	bool whisper = false;                // begins with its own break, whatever the view holds
};

std::vector<LineCase> LineCases()
{
	const std::wstring longText(5000, L'长');
	const std::wstring text200(200, L'x');
	const Piece br = P(L"\r", RICH_MESSAGE_GREY);
	return {
		{ "enter", [](CRichEditMessage& m) { return m.InsertUserEnter(L"Alice"); }, true,
			Join({ Name(L"Alice"), { P(L"进来了", RICH_MESSAGE_GREY) } }) },
		{ "enter without a name", [](CRichEditMessage& m) { return m.InsertUserEnter(NULL); }, true,
			{ P(L"进来了", RICH_MESSAGE_GREY) } },
		{ "leave", [](CRichEditMessage& m) { return m.InsertUserLeave(L"Bob"); }, true,
			Join({ Name(L"Bob"), { P(L"离开了", RICH_MESSAGE_GREY) } }) },
		{ "leave without a name", [](CRichEditMessage& m) { return m.InsertUserLeave(NULL); }, true,
			{ P(L"离开了", RICH_MESSAGE_GREY) } },
		{ "offline", [](CRichEditMessage& m) { return m.InsertUserOffLine(L"Carol"); }, true,
			Join({ Name(L"Carol"), { P(L"断线了，请耐心等候！", RICH_MESSAGE_ORANGE) } }) },
		{ "offline without a name", [](CRichEditMessage& m) { return m.InsertUserOffLine(NULL); }, true,
			{ P(L"断线了，请耐心等候！", RICH_MESSAGE_ORANGE) } },
		{ "normal", [](CRichEditMessage& m) { return m.InsertNormalString(L"欢迎光临"); }, true,
			{ P(L"欢迎光临", RICH_MESSAGE_BLACK) } },
		{ "normal text holding rich-edit control words stays text",
			[](CRichEditMessage& m) { return m.InsertNormalString(L"{\\rtf1\\ansi {\\b bold}\\par end}"); }, true,
			{ P(L"{\\rtf1\\ansi {\\b bold}\\par end}", RICH_MESSAGE_BLACK) } },
		{ "system", [](CRichEditMessage& m) { return m.InsertSystemString(L"系统维护"); }, true,
			{ Pic(), R(L"系统维护") } },
		{ "prompt", [](CRichEditMessage& m) { return m.InsertPromptString(L"请注意"); }, true,
			{ Pic(), R(L"请注意") } },
		{ "notice", [](CRichEditMessage& m) { return m.InsertAfficheString(L"公告"); }, true,
			{ Pic(), R(L"公告") } },
		{ "custom on a background",
			[](CRichEditMessage& m) { return m.InsertCustomString(L"custom", kCustom, kCustomBack); }, true,
			{ P(L"custom", kCustom, kCustomBack) } },
		{ "custom", [](CRichEditMessage& m) { return m.InsertCustomString(L"100% {\\b}", kCustom); }, true,
			{ P(L"100% {\\b}", kCustom) } },
		{ "chat to all", [](CRichEditMessage& m) { return m.InsertUserChat(L"Alice", L"hello", kChat); }, true,
			Join({ Name(L"Alice"), { P(L"说：", RICH_MESSAGE_GREY), P(L"hello", kChat) } }) },
		{ "chat to a user",
			[](CRichEditMessage& m) { return m.InsertUserChat(L"Alice", L"Bob", L"hi there", kChat); }, true,
			Join({ Name(L"Alice"), { P(L"对", RICH_MESSAGE_GREY) }, Name(L"Bob"),
				{ P(L"说：", RICH_MESSAGE_GREY), P(L"hi there", kChat) } }) },
		{ "chat to a user without names",
			[](CRichEditMessage& m) { return m.InsertUserChat(NULL, NULL, L"x", kChat); }, true,
			{ P(L"对", RICH_MESSAGE_GREY), P(L"说：", RICH_MESSAGE_GREY), P(L"x", kChat) } },
		{ "chat with emoticon codes",
			[](CRichEditMessage& m) { return m.InsertUserChat(L"Alice", L"hi /smile and /哭!", kChat); }, true,
			Join({ Name(L"Alice"), { P(L"说：", RICH_MESSAGE_GREY), P(L"hi ", kChat), Pic(),
				P(L" and ", kChat), Pic(), P(L"!", kChat) } }) },
		{ "chat that is one emoticon code",
			[](CRichEditMessage& m) { return m.InsertUserChat(L"Alice", L"/smile", kChat); }, true,
			Join({ Name(L"Alice"), { P(L"说：", RICH_MESSAGE_GREY), Pic() } }) },
		{ "a slash that starts no code stays text",
			[](CRichEditMessage& m) { return m.InsertUserChat(L"Alice", L"a/b /smil", kChat); }, true,
			Join({ Name(L"Alice"), { P(L"说：", RICH_MESSAGE_GREY), P(L"a/b /smil", kChat) } }) },
		{ "200 characters then a code",
			[text200](CRichEditMessage& m) { return m.InsertUserChat(L"A", (text200 + L"/哭").c_str(), kChat); }, true,
			Join({ Name(L"A"), { P(L"说：", RICH_MESSAGE_GREY), P(text200, kChat), Pic() } }) },
		{ "an overlong line is written whole",
			[longText](CRichEditMessage& m) { return m.InsertUserChat(L"A", longText.c_str(), kChat); }, true,
			Join({ Name(L"A"), { P(L"说：", RICH_MESSAGE_GREY), P(longText, kChat) } }) },
		{ "chat holding control words and format directives stays text",
			[](CRichEditMessage& m) { return m.InsertUserChat(L"{\\rtf1 x}", L"{\\rtf1\\b %s %n}", kChat); }, true,
			Join({ Name(L"{\\rtf1 x}"), { P(L"说：", RICH_MESSAGE_GREY), P(L"{\\rtf1\\b %s %n}", kChat) } }) },
		{ "an address in chat is a link",
			[](CRichEditMessage& m) { return m.InsertUserChat(L"A", L"see http://example.org/a now", kChat); }, true,
			Join({ Name(L"A"), { P(L"说：", RICH_MESSAGE_GREY), P(L"see ", kChat), L(L"http://example.org/a"),
				P(L" now", kChat) } }) },
		{ "emoticon to all",
			[](CRichEditMessage& m) { return m.InsertExpression(L"Alice", PicturePath(0).c_str()); }, true,
			Join({ Name(L"Alice"), { P(L"说：", RICH_MESSAGE_GREY), Pic() } }) },
		{ "emoticon to a user",
			[](CRichEditMessage& m) { return m.InsertExpression(L"Alice", L"Bob", PicturePath(1).c_str()); }, true,
			Join({ Name(L"Alice"), { P(L"对", RICH_MESSAGE_GREY) }, Name(L"Bob"),
				{ P(L"说：", RICH_MESSAGE_GREY), Pic() } }) },
		{ "emoticon without a picture path writes nothing",
			[](CRichEditMessage& m) { return m.InsertExpression(L"Alice", L""); }, false, {} },
		{ "emoticon to a user without a picture path writes nothing",
			[](CRichEditMessage& m) { return m.InsertExpression(L"Alice", L"Bob", (LPCTSTR)NULL); }, false, {} },
		{ "small loudspeaker",
			[](CRichEditMessage& m) { return m.InsertUserTrumpet(L"Alice", L"大家好/smile", kChat); }, true,
			Join({ Name(L"Alice"), { P(L"发小喇叭 ", RICH_MESSAGE_GREY), Pic(), P(L"说：", RICH_MESSAGE_GREY),
				P(L"大家好", kChat), Pic() } }) },
		{ "big loudspeaker",
			[](CRichEditMessage& m) { return m.InsertUserTyphon(L"Bob", L"喇叭", kChat); }, true,
			Join({ Name(L"Bob"), { P(L"发大喇叭 ", RICH_MESSAGE_GREY), Pic(), P(L"说：", RICH_MESSAGE_GREY),
				P(L"喇叭", kChat) } }) },
		{ "whisper of my own",
			[](CRichEditMessage& m) { return m.InsertWhisperChat(L"我 对 Bob 说", L"psst /smile", kChat, true, kTime); },
			true,
			{ P(L"\r我 对 Bob 说 [ 07:05:09 ]\r", RICH_MESSAGE_GREEN), P(L"psst ", kChat), Pic(), P(L"\r", kChat) },
			true },
		{ "whisper of another",
			[](CRichEditMessage& m) { return m.InsertWhisperChat(L"Bob 对 我 说", L"hey", kChat, false, kTime); },
			true,
			{ P(L"\rBob 对 我 说 [ 07:05:09 ]\r", RICH_MESSAGE_BLUE), P(L"hey", kChat), P(L"\r", kChat) }, true },
		{ "whisper header holding format directives stays text",
			[](CRichEditMessage& m) { return m.InsertWhisperChat(L"%s%d%n", L"t", kChat, false, kTime); }, true,
			{ P(L"\r%s%d%n [ 07:05:09 ]\r", RICH_MESSAGE_BLUE), P(L"t", kChat), P(L"\r", kChat) }, true },
		{ "whisper header cut at 63 characters",
			[](CRichEditMessage& m) { return m.InsertWhisperChat(std::wstring(80, L'H').c_str(), L"t", kChat, true, kTime); },
			true,
			// "\r\n" and 61 of the header's characters make the 63; the control keeps "\r\n" as one.
			{ P(L"\r" + std::wstring(61, L'H'), RICH_MESSAGE_GREEN), P(L"t", kChat), P(L"\r", kChat) }, true },
	};
}

// ---------------------------------------------------------------------------------------------

TEST(ChatView, EveryLineReadsBackWithItsFormats)
{
	for (const LineCase& c : LineCases())
	{
		SCOPED_TRACE(c.name);
		View v;
		EXPECT_EQ(c.result, c.write(v.view));
		// The first line in an empty view has no break above it.
		ExpectRuns(v, c.runs);
	}
}

TEST(ChatView, LaterLinesBeginWithAGreyBreakAndWhispersWithTheirOwn)
{
	for (const LineCase& c : LineCases())
	{
		SCOPED_TRACE(c.name);
		View v;
		ASSERT_TRUE(v.view.InsertNormalString(L"first"));
		EXPECT_EQ(c.result, c.write(v.view));
		std::vector<Piece> runs = { P(L"first", RICH_MESSAGE_BLACK) };
		if (c.result && !c.whisper) runs.push_back(P(L"\r", RICH_MESSAGE_GREY));
		runs.insert(runs.end(), c.runs.begin(), c.runs.end());
		ExpectRuns(v, runs);
	}
}

TEST(ChatView, WithoutATableChatWritesTheNamesButNotTheText)
{
	View v(NULL);
	EXPECT_FALSE(v.view.InsertUserChat(L"Alice", L"hello /smile", kChat));
	ExpectRuns(v, Join({ Name(L"Alice"), { P(L"说：", RICH_MESSAGE_GREY) } }));
	EXPECT_FALSE(v.view.TranslateInsertString(L"more", kChat));
	EXPECT_FALSE(v.view.InsertUserChat(L"Alice", L"Bob", L"hello", kChat));
	EXPECT_FALSE(v.view.InsertWhisperChat(L"Bob", L"hello", kChat, false, kTime));
	ExpectRuns(v, Join({ Name(L"Alice"), { P(L"说：", RICH_MESSAGE_GREY), P(L"\r", RICH_MESSAGE_GREY) },
		Name(L"Alice"), { P(L"对", RICH_MESSAGE_GREY) }, Name(L"Bob"), { P(L"说：", RICH_MESSAGE_GREY),
		P(L"\rBob [ 07:05:09 ]\r", RICH_MESSAGE_BLUE), P(L"\r", kChat) } }));

	// With the table set afterwards the text goes in.
	v.view.SetExpressionManager(Table(), RGB(255, 255, 255));
	EXPECT_TRUE(v.view.TranslateInsertString(L"/smile!", kChat));
	EXPECT_EQ(v.view.m_pIRichEditOle->GetObjectCount(), 1);
}

TEST(ChatView, NamesTimeAndEmptyTexts)
{
	View v;
	EXPECT_FALSE(v.view.InsertUserAccounts(NULL));
	EXPECT_EQ(v.Length(), 0);
	EXPECT_TRUE(v.view.TranslateInsertString(L"", kChat));
	EXPECT_TRUE(v.view.TranslateInsertString(NULL, kChat));
	EXPECT_EQ(v.Length(), 0);
	EXPECT_TRUE(v.view.InsertUserAccounts(L"Dave"));

	SYSTEMTIME before, after;
	::GetLocalTime(&before);
	EXPECT_TRUE(v.view.InsertSystemTime(kCustom));
	::GetLocalTime(&after);
	auto stamp = [](const SYSTEMTIME& t) {
		wchar_t sz[16];
		_snwprintf(sz, 16, L"%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
		return std::wstring(sz);
	};
	const std::wstring text = v.Text();
	ASSERT_EQ(text.size(), 6u + 8u);
	const std::wstring time = text.substr(6);
	EXPECT_TRUE(time == stamp(before) || time == stamp(after)) << Utf8(time);
	ExpectRuns(v, Join({ Name(L"Dave"), { P(time, kCustom) } }));
}

TEST(ChatView, WhisperIndentsItsBodyOnly)
{
	View v;
	ASSERT_TRUE(v.view.InsertNormalString(L"before"));
	ASSERT_TRUE(v.view.InsertWhisperChat(L"Bob", L"body text", kChat, false, kTime));
	ASSERT_TRUE(v.view.InsertNormalString(L"after"));
	const std::wstring text = v.Text();
	const long nHeader = (long)text.find(L"Bob");
	const long nBody = (long)text.find(L"body");
	const long nAfter = (long)text.find(L"after");
	ASSERT_TRUE(nHeader > 0 && nBody > nHeader && nAfter > nBody) << Utf8(text);

	struct { const char* what; long nChar; LONG lIndent; } cases[] = {
		{ "line before", 0, 0 },
		{ "header", nHeader, 0 },
		{ "body", nBody + 2, RICH_MESSAGE_WHISPER_INDENT },
		{ "line after", nAfter + 1, 0 },
	};
	for (auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		const PARAFORMAT2 pf = v.ParaOf(c.nChar);
		EXPECT_TRUE(pf.dwMask & PFM_STARTINDENT);
		EXPECT_EQ(c.lIndent, pf.dxStartIndent);
	}
}

TEST(ChatView, WhisperOfAnEmoticon)
{
	View v;
	EXPECT_FALSE(v.view.InsertExpression(L"Bob", L"", true));
	EXPECT_FALSE(v.view.InsertExpression(L"Bob", NULL, false));
	EXPECT_EQ(v.Length(), 0);

	SYSTEMTIME before, after;
	::GetLocalTime(&before);
	EXPECT_TRUE(v.view.InsertExpression(L"我 对 Bob 说", PicturePath(0).c_str(), true));
	::GetLocalTime(&after);
	auto header = [](const SYSTEMTIME& t) {
		wchar_t sz[64];
		_snwprintf(sz, 64, L"\r我 对 Bob 说 [ %02d:%02d:%02d ]\r", t.wHour, t.wMinute, t.wSecond);
		return std::wstring(sz);
	};
	const std::wstring text = v.Text();
	const std::wstring head = text.substr(0, header(before).size());
	EXPECT_TRUE(head == header(before) || head == header(after)) << Utf8(text);
	ExpectRuns(v, { P(head, RICH_MESSAGE_GREEN), Pic(), P(L"\r", RICH_MESSAGE_WHITE) });
	EXPECT_EQ(v.ParaOf((long)head.size()).dxStartIndent, RICH_MESSAGE_WHISPER_INDENT);

	// The interface's text whisper takes the current time the same way.
	::GetLocalTime(&before);
	EXPECT_TRUE(static_cast<IStringMessage&>(v.view).InsertWhisperChat(L"Bob", L"t", kChat, false));
	::GetLocalTime(&after);
	const std::wstring all = v.Text();
	const std::wstring tail = all.substr(text.size());
	auto blue = [](const SYSTEMTIME& t) {
		wchar_t sz[64];
		_snwprintf(sz, 64, L"\rBob [ %02d:%02d:%02d ]\rt\r", t.wHour, t.wMinute, t.wSecond);
		return std::wstring(sz);
	};
	EXPECT_TRUE(tail == blue(before) || tail == blue(after)) << Utf8(tail);
}

// A user who holds a selection keeps it and the view stays where he has it; without a
// selection the view goes to its bottom.
TEST(ChatView, WhisperKeepsTheUsersSelectionOrScrollsToTheBottom)
{
	View v;
	for (int i = 0; i < 60; ++i) v.view.InsertNormalString((L"line " + std::to_wstring(i)).c_str());
	ASSERT_TRUE(View::Drain());
	ASSERT_GT(v.view.GetFirstVisibleLine(), 0);

	v.view.SetSel(2, 6);
	v.view.LineScroll(-1000);
	ASSERT_EQ(v.view.GetFirstVisibleLine(), 0);
	EXPECT_TRUE(v.view.InsertWhisperChat(L"Bob", L"quiet /smile", kChat, false, kTime));
	EXPECT_TRUE(v.view.InsertExpression(L"Bob", PicturePath(1).c_str(), false));
	ASSERT_TRUE(View::Drain());
	CHARRANGE cr;
	v.view.GetSel(cr);
	EXPECT_EQ(cr.cpMin, 2);
	EXPECT_EQ(cr.cpMax, 6);
	EXPECT_EQ(v.view.GetFirstVisibleLine(), 0);

	// The selection given up: the next whisper brings its end into sight.
	v.view.SetSel(3, 3);
	EXPECT_TRUE(v.view.InsertWhisperChat(L"Bob", L"loud", kChat, false, kTime));
	EXPECT_TRUE(PumpUntil([&] {
		CRect rc;
		v.view.GetClientRect(&rc);
		const CPoint pt = v.view.GetCharPos(v.Length() - 1);
		return v.view.GetFirstVisibleLine() > 0 && pt.y >= 0 && pt.y < rc.bottom;
	}));
}

// ---------------------------------------------------------------------------------------------
// Many lines

std::wstring ChatLine(int i, std::wstring* pName, std::wstring* pText)
{
	*pName = L"player" + std::to_wstring(i % 37);
	*pText = L"line " + std::to_wstring(i) + L" of the room chat";
	return L"［" + *pName + L"］说：" + *pText;
}

// Appends the lines and answers the whole text they should make.
std::wstring AppendLines(View& v, int nFirst, int nCount)
{
	std::wstring expected;
	for (int i = nFirst; i < nFirst + nCount; ++i)
	{
		std::wstring name, text;
		const std::wstring line = ChatLine(i, &name, &text);
		expected += (i == nFirst ? L"" : L"\r") + line;
		v.view.InsertUserChat(name.c_str(), text.c_str(), kChat);
		if (i % 100 == 0) View::Drain();
	}
	View::Drain();
	return expected;
}

// 10,000; CHAT_VIEW_LINES in the environment gives another number for a run by hand.
int LinesToAppend()
{
	wchar_t sz[16] = {};
	if (::GetEnvironmentVariableW(L"CHAT_VIEW_LINES", sz, 16) > 0 && _wtoi(sz) > 0) return _wtoi(sz);
	return 10000;
}

long Paragraphs(const std::wstring& text)
{
	return text.empty() ? 0 : (long)std::count(text.begin(), text.end(), L'\r') + 1;
}

// The volume tests keep their windows off the display: painting each line would only measure
// the display.
TEST(ChatViewVolume, TenThousandLinesAllKept)
{
	View v(Table(), RGB(255, 255, 255), false);
	const int nLines = LinesToAppend();
	const std::wstring expected = AppendLines(v, 0, nLines);
	const std::wstring text = v.Text();
	EXPECT_EQ(Paragraphs(text), nLines);
	EXPECT_EQ((long)text.size(), (long)expected.size());
	EXPECT_TRUE(text == expected);
	// The last lines keep their formats too.
	std::wstring name, line;
	ChatLine(nLines - 1, &name, &line);
	const long nLast = (long)(text.size() - line.size());
	ExpectRuns(v, Join({ Name(name), { P(L"说：", RICH_MESSAGE_GREY), P(line, kChat) } }),
		nLast - 4 - (long)name.size());
}

TEST(ChatViewVolume, UnderASmallLimitOnlyTheOldestWholeLinesGiveWay)
{
	View v(Table(), RGB(255, 255, 255), false);
	// About a tenth of what the lines hold (each has some 37 characters).
	const int nLines = LinesToAppend();
	const long lLimit = 4L * nLines;
	v.view.LimitText(lLimit);
	const std::wstring expected = AppendLines(v, 0, nLines);
	const std::wstring text = v.Text();
	ASSERT_FALSE(text.empty());
	EXPECT_LE((long)text.size(), lLimit);
	// What is kept is the end of what was written, from the start of a line on.
	ASSERT_LT(text.size(), expected.size());
	EXPECT_TRUE(expected.compare(expected.size() - text.size(), text.size(), text) == 0);
	EXPECT_EQ(expected[expected.size() - text.size() - 1], L'\r');
	EXPECT_EQ(text.compare(0, 1, L"［"), 0);
	// Only as much went as the limit needed: less than one line more would not have fitted.
	EXPECT_GT((long)text.size(), lLimit - 64);
}

// ---------------------------------------------------------------------------------------------
// On the display

// Finds a pixel of the colour inside the rectangle of the capture.
bool HasPixel(const DibTarget& shot, const CRect& rc, COLORREF colour)
{
	for (int y = std::max(0L, rc.top); y < std::min((long)shot.height(), rc.bottom); ++y)
		for (int x = std::max(0L, rc.left); x < std::min((long)shot.width(), rc.right); ++x)
			if (shot.At(x, y) == colour) return true;
	return false;
}

TEST(ChatViewDisplay, IconsAndEmoticonsShowAndAScreenshotIsKept)
{
	// Icons loaded after this take the cream background behind their transparent parts.
	const COLORREF kCream = RGB(250, 240, 200);
	View v(Table(), kCream);
	EXPECT_EQ(v.view.GetIconBackColor(), kCream);
	ASSERT_TRUE(v.view.InsertSystemString(L"系统：欢迎来到游戏中心"));
	ASSERT_TRUE(v.view.InsertUserEnter(L"Alice"));
	ASSERT_TRUE(v.view.InsertUserChat(L"Alice", L"Bob", L"你好 /smile", kChat));
	ASSERT_TRUE(v.view.InsertWhisperChat(L"Bob 对 我 说", L"悄悄话 /哭", kChat, false, kTime));
	ASSERT_TRUE(v.view.InsertUserTrumpet(L"Carol", L"小喇叭", kChat));
	ASSERT_TRUE(v.view.InsertUserOffLine(L"Dave"));
	ASSERT_TRUE(View::Drain());

	const std::vector<long> places = v.ObjectPlaces();
	ASSERT_EQ(places.size(), 4u);
	ASSERT_EQ(places[0], 0);   // the system icon starts the first line
	const CPoint ptIcon = v.view.GetCharPos(places[0]);
	const CPoint ptSmile = v.view.GetCharPos(places[1]);
	const CRect rcIcon(ptIcon.x, ptIcon.y, ptIcon.x + 16, ptIcon.y + 20);

	CRect rcClient;
	v.view.GetClientRect(&rcClient);
	DibTarget shot(rcClient.Width(), rcClient.Height());
	EXPECT_TRUE(PumpUntil([&] {
		v.view.UpdateWindow();
		kivo_test::CaptureClient(v.view.m_hWnd, shot);
		return HasPixel(shot, rcIcon, kSystemIconBlue) &&
			shot.At(ptSmile.x + 8, ptSmile.y + 8) == kSmileColour;
	})) << std::hex << shot.At(ptSmile.x + 8, ptSmile.y + 8);
	EXPECT_TRUE(SaveBitmap(shot, kivo_test::BesideProgram(L"commons_chat_view.bmp").c_str()));

	// The kept picture shows the icon over the view's background, never its key colour, and the
	// emoticon's colour.
	EXPECT_TRUE(HasPixel(shot, rcIcon, kSystemIconBlue));
	EXPECT_TRUE(HasPixel(shot, rcIcon, kCream));
	EXPECT_FALSE(HasPixel(shot, CRect(0, 0, shot.width(), shot.height()), kIconKey));
	EXPECT_EQ(shot.At(ptSmile.x + 8, ptSmile.y + 8), kSmileColour);
	// Grey text of the enter line.
	const long nEnter = (long)v.Text().find(L"进来了");
	const CPoint ptEnter = v.view.GetCharPos(nEnter);
	EXPECT_TRUE(HasPixel(shot, CRect(ptEnter.x, ptEnter.y, ptEnter.x + 40, ptEnter.y + 14), RICH_MESSAGE_GREY));
}

// ---------------------------------------------------------------------------------------------
// Interfaces and the link sink

struct RecordingSink : public IRichEditMessageSink
{
	std::vector<std::pair<std::wstring, UINT>> clicks;
	VOID Release() override {}
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE(IRichEditMessageSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IRichEditMessageSink, Guid, dwQueryVer);
		return NULL;
	}
	bool OnEventStringLink(LPCTSTR pszString, UINT uMessage) override
	{
		clicks.push_back({ pszString != NULL ? pszString : L"(null)", uMessage });
		return true;
	}
};

// Answers no interface at all.
struct NotASink : public IUnknownEx
{
	VOID Release() override {}
	VOID* QueryInterface(REFGUID, DWORD) override { return NULL; }
};

TEST(ChatView, InterfacesAndSubclassedSetUp)
{
	View v;
	IStringMessage* pMessage = static_cast<IStringMessage*>(&v.view);
	EXPECT_EQ(v.view.QueryInterface(IID_IStringMessage, VER_IStringMessage), pMessage);
	EXPECT_EQ(v.view.QueryInterface(IID_IUnknownEx, VER_IUnknownEx), static_cast<IUnknownEx*>(pMessage));
	EXPECT_EQ(v.view.QueryInterface(IID_IRichEditMessageSink, VER_IRichEditMessageSink), nullptr);
	EXPECT_EQ(v.view.QueryInterface(IID_IStringMessage, INTERFACE_VERSION(6, 2, 0, 0)), nullptr);
	pMessage->Release();   // the owner keeps it
	EXPECT_TRUE(pMessage->InsertNormalString(L"still here"));

	// Taken over from a dialog's control, or made by the view itself: the same set-up.
	CRichEditMessage made;
	ASSERT_TRUE(made.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, CRect(5, 5, 200, 100),
		&v.host, 101));
	for (CRichEditMessage* p : { &v.view, &made })
	{
		SCOPED_TRACE(p == &made ? "made" : "taken over");
		EXPECT_EQ(p->GetEventMask(), (DWORD)ENM_LINK);
		EXPECT_TRUE(p->GetOptions() & ECO_AUTOWORDSELECTION);
		EXPECT_EQ(p->GetLimitText(), SKIN_RICH_TEXT_LIMIT);
		EXPECT_FALSE(p->SendMessage(EM_GETAUTOURLDETECT, 0, 0));
		// The white background: the previous colour comes back when it is set again.
		EXPECT_EQ(p->SetBackgroundColor(FALSE, RGB(1, 2, 3)), RICH_MESSAGE_WHITE);
	}
	made.DestroyWindow();
}

// An emoticon whose picture cannot be shown stays as its escape, in the text's colour.
TEST(ChatView, AnEmoticonWithoutItsPictureStaysText)
{
	const std::wstring path = PicturePath(1), aside = path + L".aside";
	ASSERT_TRUE(::MoveFileW(path.c_str(), aside.c_str()));
	View v;
	const bool bWritten = v.view.InsertUserChat(L"A", L"x/哭y/smile", kChat);
	EXPECT_TRUE(::MoveFileW(aside.c_str(), path.c_str()));
	EXPECT_TRUE(bWritten);
	ExpectRuns(v, Join({ Name(L"A"), { P(L"说：", RICH_MESSAGE_GREY), P(L"x/哭y", kChat), Pic() } }));
}

TEST(ChatViewDisplay, AClickedLinkGoesToTheSinkOnly)
{
	View v;
	RecordingSink sink;
	NotASink other;
	EXPECT_TRUE(v.view.SetRichEditMessageSink(NULL));
	EXPECT_TRUE(v.view.SetRichEditMessageSink(&sink));
	ASSERT_TRUE(v.view.InsertUserChat(L"Alice", L"hello there, see http://example.org/x ok", kChat));
	ASSERT_TRUE(View::Drain());
	const std::wstring text = v.Text();
	auto pointOf = [&](const wchar_t* what, int nInside) {
		const CPoint pt = v.view.GetCharPos((long)text.find(what) + nInside);
		return kivo_test::ScreenPoint(v.view.m_hWnd, pt.x + 3, pt.y + 6);
	};

	// The name link: its text and the button message.
	ASSERT_TRUE(ClickAndWait(pointOf(L"Alice", 2)));
	ASSERT_TRUE(PumpUntil([&] { return !sink.clicks.empty(); }, 3000));
	EXPECT_EQ(Utf8(sink.clicks[0].first), "Alice");
	EXPECT_EQ(sink.clicks[0].second, (UINT)WM_LBUTTONDOWN);

	// Plain text is no link.
	sink.clicks.clear();
	ASSERT_TRUE(ClickAndWait(pointOf(L"there", 2)));
	ASSERT_TRUE(View::Drain());
	EXPECT_TRUE(sink.clicks.empty());

	// An address in the text: its text goes to the sink; the view opens nothing itself.
	ASSERT_TRUE(ClickAndWait(pointOf(L"http://", 9)));
	ASSERT_TRUE(PumpUntil([&] { return !sink.clicks.empty(); }, 3000));
	EXPECT_EQ(Utf8(sink.clicks[0].first), "http://example.org/x");

	// A failed query leaves no sink: later clicks reach nobody.
	EXPECT_FALSE(v.view.SetRichEditMessageSink(&other));
	sink.clicks.clear();
	ASSERT_TRUE(ClickAndWait(pointOf(L"Alice", 3)));
	ASSERT_TRUE(View::Drain());
	EXPECT_TRUE(sink.clicks.empty());
}

} // namespace
