// The rich edit wrapper against Wine's rich edit: selection, formats, lengths and lines,
// limits, streaming, search, the clipboard, and the link notification reaching the parent
// through the message map or the control itself through reflection.
#include "window_test_util.h"
#include "afxcmn.h"
#include <string>

namespace {

// Drives a real rich edit control and reads its state back to check the wrapper. The fixture
// builds a hidden parent with the control as its child for each test, and the parent's destruction
// takes both windows down. Link tests share one helper that sends a click; the resulting
// notification ends up either in the parent's record or in the control's own counter. The id below
// has to be the same in the parent's map and in the control's creation, or the parent's handler is
// not found.
const UINT IDC_RICH = 310;

// A link under the mouse: the control reports EN_LINK to its parent.
class CLinkParent : public CWnd
{
public:
	std::vector<UINT> m_Messages;   // ENLINK::msg of every EN_LINK seen
	CHARRANGE m_LastRange = { -1, -1 };
protected:
	afx_msg void OnLink(NMHDR* pNMHDR, LRESULT* pResult)
	{
		// The NMHDR is the head of an ENLINK for this code, which makes the cast valid. The values
		// are copied out because the structure belongs to the sender.
		ENLINK* pLink = reinterpret_cast<ENLINK*>(pNMHDR);
		m_Messages.push_back(pLink->msg);
		m_LastRange = pLink->chrg;
		*pResult = 0;
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLinkParent, CWnd)
	ON_NOTIFY(EN_LINK, IDC_RICH, &CLinkParent::OnLink)
END_MESSAGE_MAP()

// Handles its own link notifications; the parent then sees none.
class CReflectingRich : public CRichEditCtrl
{
public:
	int m_nReflected = 0;
protected:
	afx_msg void OnLink(NMHDR*, LRESULT* pResult) { m_nReflected++; *pResult = 0; }
	DECLARE_MESSAGE_MAP()
};

// The plain reflect macro counts the notification as handled, which ends its routing; the _EX form
// could return FALSE and pass it on to the parent.
BEGIN_MESSAGE_MAP(CReflectingRich, CRichEditCtrl)
	ON_NOTIFY_REFLECT(EN_LINK, &CReflectingRich::OnLink)
END_MESSAGE_MAP()

template <class TRich>
struct RichFixtureT : public ::testing::Test
{
	CLinkParent parent;
	TRich rich;
	void SetUp() override
	{
		ASSERT_TRUE(parent.CreateEx(0, NULL, L"rich parent", WS_POPUP, 0, 0, 400, 300, NULL, NULL));
		ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL,
			CRect(0, 0, 380, 280), &parent, IDC_RICH));
	}
	// Destroying the parent destroys the child window too, so both objects have let go of their
	// handles before their destructors run.
	void TearDown() override { parent.DestroyWindow(); }

	// The bounds are character positions with nLast excluded. Callers pass GetTextLength() as the
	// end for text without paragraph breaks.
	std::wstring Range(long nFirst, long nLast)
	{
		CString str;
		rich.GetTextRange(nFirst, nLast, str);
		return std::wstring(str.GetString());
	}

	// The character format of [nFirst, nLast) as the selection reports it.
	CHARFORMAT2 FormatOf(long nFirst, long nLast)
	{
		// This moves the control's selection, so a caller that needs the earlier one must set it
		// again.
		rich.SetSel(nFirst, nLast);
		CHARFORMAT2 cf = {};
		rich.GetSelectionCharFormat(cf);
		return cf;
	}
};
typedef RichFixtureT<CRichEditCtrl> RichEditCtrl;
typedef RichFixtureT<CReflectingRich> RichEditReflect;

TEST_F(RichEditCtrl, CreatesTheVersion2Class)
{
	wchar_t szClass[64] = {};
	::GetClassNameW(rich.m_hWnd, szClass, 64);
	EXPECT_STREQ(RICHEDIT_CLASSW, szClass);
	EXPECT_TRUE(AfxInitRichEdit2());
	// The same library stays loaded: a second call loads nothing new.
	HMODULE hModule = ::GetModuleHandleW(L"riched20.dll");
	EXPECT_NE(nullptr, hModule);
	EXPECT_TRUE(AfxInitRichEdit2());
	EXPECT_EQ(hModule, ::GetModuleHandleW(L"riched20.dll"));

	IRichEditOle* pOle = rich.GetIRichEditOle();
	ASSERT_NE(nullptr, pOle);
	EXPECT_EQ(0, pOle->GetObjectCount());
	// The interface arrives with a reference that the caller has to give back.
	pOle->Release();
}

TEST_F(RichEditCtrl, SelectionReplaceAndSelectedText)
{
	rich.ReplaceSel(L"alpha beta gamma");
	long nStart = -1, nEnd = -1;
	rich.GetSel(nStart, nEnd);
	EXPECT_EQ(16, nStart);   // the caret follows the inserted text
	EXPECT_EQ(16, nEnd);
	EXPECT_EQ((WORD)SEL_EMPTY, rich.GetSelectionType());

	// "alpha " fills positions 0 to 5, so "beta" is 6 to 9 and the end, 10, is excluded.
	rich.SetSel(6, 10);
	EXPECT_STREQ(L"beta", rich.GetSelText().GetString());
	EXPECT_EQ((WORD)SEL_TEXT, rich.GetSelectionType() & SEL_TEXT);
	CHARRANGE cr = { 0, 0 };
	rich.GetSel(cr);
	EXPECT_EQ(6, cr.cpMin);
	EXPECT_EQ(10, cr.cpMax);

	rich.ReplaceSel(L"BETA");
	EXPECT_EQ(L"alpha BETA gamma", Range(0, rich.GetTextLength()));

	// An end of -1 stands for the end of the text, so this selects everything.
	CHARRANGE all = { 0, -1 };
	rich.SetSel(all);
	rich.Clear();
	EXPECT_EQ(0, rich.GetTextLength());
	EXPECT_TRUE(rich.GetSelText().IsEmpty());
}

TEST_F(RichEditCtrl, LinesAndLengthsCountParagraphBreaks)
{
	// The control keeps one character per paragraph break; GTL_USECRLF counts it as two.
	rich.ReplaceSel(L"one\r\ntwo\r\nthree");
	EXPECT_EQ(3, rich.GetLineCount());
	// 3 + 1 + 3 + 1 + 5 = 13; with two characters for each of the two breaks it is 15.
	EXPECT_EQ(13, rich.GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE));
	EXPECT_EQ(15, rich.GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE | GTL_USECRLF));
	struct { long nChar; int nLine; } cases[] = { { 0, 0 }, { 3, 0 }, { 4, 1 }, { 8, 2 }, { 12, 2 } };
	for (auto& c : cases)
		EXPECT_EQ(c.nLine, rich.LineFromChar(c.nChar)) << "char " << c.nChar;
	EXPECT_EQ(0, rich.LineIndex(0));
	EXPECT_EQ(4, rich.LineIndex(1));
	EXPECT_EQ(8, rich.LineIndex(2));
	EXPECT_EQ(-1, rich.LineIndex(3));
	// LineLength takes a character position, not a line number: 8 lies in "three", hence 5.
	EXPECT_EQ(5, rich.LineLength(8));

	wchar_t szLine[16];
	EXPECT_EQ(3, rich.GetLine(1, szLine, 16) - 1);   // "two" and its break
	EXPECT_EQ(0, wcsncmp(L"two", szLine, 3));
}

TEST_F(RichEditCtrl, LimitTextSetsTheLimitTypingObeys)
{
	EXPECT_EQ(32767, rich.GetLimitText());
	// The value is above 65535, so a limit cut to 16 bits would show here.
	rich.LimitText(100000);
	EXPECT_EQ(100000, rich.GetLimitText());
	rich.LimitText(3);
	EXPECT_EQ(3, rich.GetLimitText());
	// WM_CHAR takes the typing path, where the limit applies: "d" and "e" are dropped once three
	// characters are in.
	for (wchar_t ch : std::wstring(L"abcde"))
		rich.SendMessage(WM_CHAR, ch, 1);
	EXPECT_EQ(L"abc", Range(0, rich.GetTextLength()));
}

TEST_F(RichEditCtrl, CharFormatsOfTheSelectionAndTheDefault)
{
	rich.ReplaceSel(L"red plain");
	CHARFORMAT2 cf = {};
	// The mask names the attributes to apply; members and effects outside it are ignored.
	cf.dwMask = CFM_COLOR | CFM_LINK | CFM_ITALIC;
	cf.crTextColor = RGB(200, 0, 0);
	cf.dwEffects = CFE_LINK | CFE_ITALIC;
	rich.SetSel(0, 3);
	EXPECT_TRUE(rich.SetSelectionCharFormat(cf));

	CHARFORMAT2 red = FormatOf(0, 3);
	// FormatOf starts from a zeroed structure, so the size was filled in by the wrapper's call.
	EXPECT_EQ(sizeof(CHARFORMAT2), red.cbSize);
	EXPECT_EQ(RGB(200, 0, 0), red.crTextColor);
	EXPECT_TRUE(red.dwEffects & CFE_LINK);
	EXPECT_TRUE(red.dwEffects & CFE_ITALIC);
	CHARFORMAT2 plain = FormatOf(4, 9);
	EXPECT_FALSE(plain.dwEffects & CFE_LINK);
	EXPECT_FALSE(plain.dwEffects & CFE_ITALIC);
	EXPECT_NE(RGB(200, 0, 0), plain.crTextColor);
	// A mixed selection leaves the differing attributes out of the mask.
	CHARFORMAT2 mixed = FormatOf(0, 9);
	EXPECT_FALSE(mixed.dwMask & CFM_COLOR);
	EXPECT_FALSE(mixed.dwMask & CFM_LINK);

	CHARFORMAT2 def = {};
	def.dwMask = CFM_SIZE;
	// Heights are in twips, 20 to the point: 300 is 15 points.
	def.yHeight = 300;
	EXPECT_TRUE(rich.SetDefaultCharFormat(def));
	CHARFORMAT2 got = {};
	rich.GetDefaultCharFormat(got);
	EXPECT_EQ(300, got.yHeight);

	// The old background colour comes back.
	rich.SetBackgroundColor(FALSE, RGB(1, 2, 3));
	EXPECT_EQ(RGB(1, 2, 3), rich.SetBackgroundColor(FALSE, RGB(4, 5, 6)));
}

// Stream callbacks over a byte string. The cookie is the object's address, so the object must
// outlive the stream call; one object can be written by Out and then read from its start by In.
struct MemoryStream
{
	std::string data;
	size_t nRead = 0;
	static DWORD CALLBACK Out(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
	{
		reinterpret_cast<MemoryStream*>(dwCookie)->data.append((const char*)pbBuff, cb);
		*pcb = cb;
		return 0;
	}
	static DWORD CALLBACK In(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
	{
		MemoryStream* p = reinterpret_cast<MemoryStream*>(dwCookie);
		// The last block is cut to what is left: with 100 bytes remaining and 4096 asked for, n is
		// 100. The next call gives 0, which tells the control that the stream has ended.
		LONG n = (LONG)std::min<size_t>(cb, p->data.size() - p->nRead);
		memcpy(pbBuff, p->data.data() + p->nRead, n);
		p->nRead += n;
		*pcb = n;
		return 0;
	}
};

TEST_F(RichEditCtrl, StreamsRtfOutAndBackIn)
{
	rich.ReplaceSel(L"blue 蓝色");
	CHARFORMAT2 cf = {};
	cf.dwMask = CFM_COLOR;
	cf.crTextColor = RGB(0, 0, 255);
	rich.SetSel(0, 4);
	rich.SetSelectionCharFormat(cf);

	MemoryStream stream;
	EDITSTREAM es = { reinterpret_cast<DWORD_PTR>(&stream), 0, &MemoryStream::Out };
	EXPECT_GT(rich.StreamOut(SF_RTF, es), 0);
	EXPECT_EQ(0u, es.dwError);
	ASSERT_EQ(0u, stream.data.find("{\\rtf"));

	// Emptying the control first proves that the text and colour checked below come from the
	// stream.
	CHARRANGE all = { 0, -1 };
	rich.SetSel(all);
	rich.Clear();
	ASSERT_EQ(0, rich.GetTextLength());

	EDITSTREAM in = { reinterpret_cast<DWORD_PTR>(&stream), 0, &MemoryStream::In };
	EXPECT_GT(rich.StreamIn(SF_RTF, in), 0);
	EXPECT_EQ(L"blue 蓝色", Range(0, rich.GetTextLength()));
	EXPECT_EQ(RGB(0, 0, 255), FormatOf(0, 4).crTextColor);
}

TEST_F(RichEditCtrl, FindTextForwardAndWholeWord)
{
	rich.ReplaceSel(L"cat concat cat");
	FINDTEXTEXW ft = {};
	// Starting at 1 skips the "cat" at 0, so the first hit is inside "concat", at 7 to 10. The hit
	// is written to chrgText and chrg stays as set, so the whole-word search also starts at 1 and
	// finds 11.
	ft.chrg.cpMin = 1;
	ft.chrg.cpMax = -1;
	ft.lpstrText = L"cat";
	EXPECT_EQ(7, rich.FindText(FR_DOWN, &ft));
	EXPECT_EQ(7, ft.chrgText.cpMin);
	EXPECT_EQ(10, ft.chrgText.cpMax);
	EXPECT_EQ(11, rich.FindText(FR_DOWN | FR_WHOLEWORD, &ft));
	ft.lpstrText = L"dog";
	EXPECT_EQ(-1, rich.FindText(FR_DOWN, &ft));
}

TEST_F(RichEditCtrl, ReadOnlyRefusesTypingButNotReplaceSel)
{
	rich.SetReadOnly(TRUE);
	EXPECT_TRUE(rich.GetStyle() & ES_READONLY);
	rich.SendMessage(WM_CHAR, L'x', 0);
	EXPECT_EQ(0, rich.GetTextLength());
	rich.ReplaceSel(L"program text");
	EXPECT_EQ(12, rich.GetTextLength());
	rich.SetReadOnly(FALSE);
	EXPECT_FALSE(rich.GetStyle() & ES_READONLY);
}

TEST_F(RichEditCtrl, CopyAndPasteThroughTheClipboard)
{
	rich.ReplaceSel(L"copy me");
	rich.SetSel(0, 4);
	rich.Copy();
	// The caret goes to the end first; with "copy" still selected, the paste would replace it with
	// itself and leave the text unchanged.
	rich.SetSel(7, 7);
	ASSERT_TRUE(rich.CanPaste(CF_UNICODETEXT));
	rich.Paste();
	EXPECT_EQ(L"copy mecopy", Range(0, rich.GetTextLength()));
}

TEST_F(RichEditCtrl, HiddenSelectionOption)
{
	rich.SetOptions(ECOOP_OR, ECO_NOHIDESEL);
	EXPECT_TRUE(rich.GetOptions() & ECO_NOHIDESEL);
	// ECOOP_AND keeps the bits given, so clearing one option takes its complement.
	rich.SetOptions(ECOOP_AND, ~(DWORD)ECO_NOHIDESEL);
	EXPECT_FALSE(rich.GetOptions() & ECO_NOHIDESEL);
	EXPECT_EQ(0u, rich.GetEventMask());
	rich.SetEventMask(ENM_LINK | ENM_CHANGE);
	EXPECT_EQ((DWORD)(ENM_LINK | ENM_CHANGE), rich.GetEventMask());
}

// Writes "see " and a link, and clicks on the link's middle.
template <class TFixture>
void ClickOnLink(TFixture& f)
{
	// The event mask starts at 0, and without ENM_LINK the control sends no EN_LINK.
	f.rich.SetEventMask(ENM_LINK);
	f.rich.ReplaceSel(L"see ");
	CHARFORMAT2 cf = {};
	cf.dwMask = CFM_LINK;
	cf.dwEffects = CFE_LINK;
	// Nothing is selected, so the format goes to the insertion point and the text inserted next
	// takes it, while "see " stays plain.
	f.rich.SetSelectionCharFormat(cf);
	f.rich.ReplaceSel(L"http://example.org");
	// Position 10 lies inside the link, which spans 4 to 22. GetCharPos gives the character's top
	// left corner, so the click is moved a little into the glyph. The messages are sent, not
	// posted, so the handlers have run before this function returns.
	CPoint pt = f.rich.GetCharPos(10);
	f.rich.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x + 2, pt.y + 4));
	f.rich.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x + 2, pt.y + 4));
}

TEST_F(RichEditCtrl, LinkNotificationReachesTheParentMap)
{
	ClickOnLink(*this);
	ASSERT_FALSE(parent.m_Messages.empty());
	// The button-up and other mouse messages can be recorded too, so the press is searched for
	// rather than expected at a fixed place.
	EXPECT_NE(parent.m_Messages.end(),
		std::find(parent.m_Messages.begin(), parent.m_Messages.end(), (UINT)WM_LBUTTONDOWN));
	// "see " is 4 characters and the address 18, which gives 4 and 22.
	EXPECT_EQ(4, parent.m_LastRange.cpMin);
	EXPECT_EQ(22, parent.m_LastRange.cpMax);

}

TEST_F(RichEditReflect, ReflectedLinkNotificationStaysWithTheControl)
{
	ClickOnLink(*this);
	EXPECT_GT(rich.m_nReflected, 0);
	// The parent's map has an entry for this very code and id, so an empty record shows that the
	// control consumed the notification.
	EXPECT_TRUE(parent.m_Messages.empty());
}

} // namespace
