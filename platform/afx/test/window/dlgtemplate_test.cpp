// Dialog templates in memory: CDialogTemplate reads the font and size of plain and extended
// templates and rewrites the font with the items intact; dialogs are made from a template the
// test builds (menu, font, item classes by ordinal and by name, creation data) with
// CreateIndirect and DoModal, and a template without a font gets the system's GUI font.
#include "window_test_util.h"
#include "afxpriv.h"
#include "res/dialog_test_ids.h"
#include <cstring>

namespace {

// Appends the parts of a dialog template; items start at DWORD boundaries.
class CTemplateBuilder
{
public:
	std::vector<BYTE> m_bytes;

	void Word(WORD w) { Raw(&w, sizeof(w)); }
	void Dword(DWORD dw) { Raw(&dw, sizeof(dw)); }
	void Byte(BYTE b) { m_bytes.push_back(b); }
	void Text(const wchar_t* psz) { Raw(psz, (wcslen(psz) + 1) * sizeof(wchar_t)); }
	void Ordinal(WORD w) { Word(0xFFFF); Word(w); }
	void Align() { while (m_bytes.size() % 4) m_bytes.push_back(0); }
	void Raw(const void* p, size_t cb)
	{
		const BYTE* pb = static_cast<const BYTE*>(p);
		m_bytes.insert(m_bytes.end(), pb, pb + cb);
	}
	const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_bytes.data()); }
};

struct ItemShape
{
	WORD nClassOrdinal;          // 0: the class is given by name
	const wchar_t* pszClass;
	const wchar_t* pszText;
	DWORD dwStyle;
	short x, y, cx, cy;
	DWORD nID;
	std::vector<BYTE> creationData;
};

// A window class of the test that keeps the creation data its dialog item receives: the
// dialog manager passes the count WORD followed by the bytes.
std::vector<BYTE> g_creationData;
LRESULT CALLBACK ProbeWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == WM_NCCREATE)
	{
		const CREATESTRUCT* pcs = reinterpret_cast<const CREATESTRUCT*>(lParam);
		const BYTE* pb = static_cast<const BYTE*>(pcs->lpCreateParams);
		g_creationData.clear();
		if (pb != NULL)
		{
			WORD cb;
			memcpy(&cb, pb, sizeof(cb));
			g_creationData.assign(pb + sizeof(WORD), pb + sizeof(WORD) + cb);
		}
	}
	return ::DefWindowProc(hWnd, message, wParam, lParam);
}
const wchar_t kProbeClass[] = L"AfxTemplateProbe";
void RegisterProbeClass()
{
	WNDCLASS wc = {};
	wc.lpfnWndProc = ProbeWndProc;
	wc.hInstance = ::GetModuleHandle(NULL);
	wc.lpszClassName = kProbeClass;
	::RegisterClass(&wc);
}

std::vector<ItemShape> Items()
{
	return {
		{ 0x0080, nullptr, L"确定", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 10, 60, 50, 14, IDOK, {} },
		{ 0x0081, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 120, 14,
			IDC_EDIT1, {} },
		// The creation data comes before the next item: the reader must step over it.
		{ 0, kProbeClass, L"探针", WS_CHILD | WS_VISIBLE, 140, 10, 40, 20, IDC_NUMBER,
			{ 1, 2, 3, 4, 5, 6 } },
		{ 0x0082, nullptr, L"名称", WS_CHILD | WS_VISIBLE, 10, 30, 60, 10, IDC_CHECK, {} },
		{ 0, L"ComboBox", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 42, 120, 60, IDC_COMBO, {} },
	};
}

struct TemplateShape
{
	const char* pszName;
	bool bEx;
	bool bFont;
	bool bMenu;
};

// Builds a template: 200 x 90 units, caption "模板", the frame menu when asked, "宋体" 9
// (extended: weight 700, italic, GB2312) when asked, and the items above.
CTemplateBuilder Build(const TemplateShape& shape, const std::vector<ItemShape>& items)
{
	CTemplateBuilder b;
	DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | (shape.bFont ? DS_SETFONT : 0);
	if (shape.bEx)
	{
		b.Word(1); b.Word(0xFFFF); b.Dword(0); b.Dword(0); b.Dword(dwStyle);
	}
	else
	{
		b.Dword(dwStyle); b.Dword(0);
	}
	b.Word((WORD)items.size());
	b.Word(0); b.Word(0); b.Word(200); b.Word(90);
	if (shape.bMenu)
		b.Ordinal(IDR_FRAME);
	else
		b.Word(0);
	b.Word(0);            // the standard dialog class
	b.Text(L"模板");
	if (shape.bFont)
	{
		b.Word(9);
		if (shape.bEx)
		{
			b.Word(FW_BOLD); b.Byte(TRUE); b.Byte(GB2312_CHARSET);
		}
		b.Text(L"宋体");
	}
	for (const ItemShape& item : items)
	{
		b.Align();
		if (shape.bEx)
		{
			b.Dword(0); b.Dword(0); b.Dword(item.dwStyle);
			b.Word(item.x); b.Word(item.y); b.Word(item.cx); b.Word(item.cy);
			b.Dword(item.nID);
		}
		else
		{
			b.Dword(item.dwStyle); b.Dword(0);
			b.Word(item.x); b.Word(item.y); b.Word(item.cx); b.Word(item.cy);
			b.Word((WORD)item.nID);
		}
		if (item.nClassOrdinal != 0)
			b.Ordinal(item.nClassOrdinal);
		else
			b.Text(item.pszClass);
		b.Text(item.pszText);
		// The count of creation-data bytes, then the bytes.
		b.Word((WORD)item.creationData.size());
		b.Raw(item.creationData.data(), item.creationData.size());
	}
	return b;
}

// The protected readers of the class.
class CTemplateProbe : public CDialogTemplate
{
public:
	using CDialogTemplate::CDialogTemplate;
	using CDialogTemplate::GetTemplateSize;
	using CDialogTemplate::IsDialogEx;
	using CDialogTemplate::GetFontSizeField;
};

std::wstring ClassOf(HWND hWnd)
{
	wchar_t sz[64] = {};
	::GetClassName(hWnd, sz, 64);
	return sz;
}

std::wstring FontFaceOf(HWND hWnd)
{
	HFONT hFont = reinterpret_cast<HFONT>(::SendMessage(hWnd, WM_GETFONT, 0, 0));
	LOGFONT lf = {};
	if (hFont == NULL || ::GetObject(hFont, sizeof(lf), &lf) == 0)
		return L"(none)";
	return lf.lfFaceName;
}

// Every item of the template is a child with its id, class, text and rectangle.
void ExpectItems(CDialog& dlg, const std::vector<ItemShape>& items)
{
	const wchar_t* ordinalClasses[] = { L"Button", L"Edit", L"Static", L"ListBox", L"ScrollBar",
		L"ComboBox" };
	for (const ItemShape& item : items)
	{
		SCOPED_TRACE(item.nID);
		CWnd* pItem = dlg.GetDlgItem((int)item.nID);
		ASSERT_NE(nullptr, pItem);
		std::wstring expectedClass = item.nClassOrdinal != 0
			? ordinalClasses[item.nClassOrdinal - 0x0080] : item.pszClass;
		EXPECT_EQ(0, _wcsicmp(expectedClass.c_str(), ClassOf(pItem->m_hWnd).c_str()))
			<< "class " << std::string(CW2A(ClassOf(pItem->m_hWnd).c_str()));
		if (item.nClassOrdinal != 0x0085)
		{
			CString strText;
			pItem->GetWindowText(strText);
			EXPECT_STREQ(item.pszText, strText);
		}
		// The dialog manager converts the position and the size each on its own.
		CRect rcOrigin(item.x, item.y, item.x, item.y);
		CRect rcSize(0, 0, item.cx, item.cy);
		dlg.MapDialogRect(&rcOrigin);
		dlg.MapDialogRect(&rcSize);
		CRect rcExpected(rcOrigin.TopLeft(), rcSize.Size());
		CRect rcItem;
		pItem->GetWindowRect(&rcItem);
		dlg.ScreenToClient(&rcItem);
		if (item.nClassOrdinal == 0 && wcscmp(item.pszClass, L"ComboBox") == 0)
			rcItem.bottom = rcExpected.bottom;   // a combo box keeps the height of its field
		EXPECT_TRUE(rcExpected == rcItem) << rcItem.left << "," << rcItem.top << "," << rcItem.right
			<< "," << rcItem.bottom << " expected " << rcExpected.left << "," << rcExpected.top
			<< "," << rcExpected.right << "," << rcExpected.bottom;
	}
}

} // namespace

TEST(DialogTemplate, ReadsFontAndSizeOfBothForms)
{
	const TemplateShape shapes[] = {
		{ "extended with font and menu", true, true, true },
		{ "extended without font", true, false, false },
		{ "plain with font", false, true, true },
		{ "plain without font", false, false, false },
	};
	std::vector<ItemShape> items = Items();
	for (const TemplateShape& shape : shapes)
	{
		SCOPED_TRACE(shape.pszName);
		CTemplateBuilder b = Build(shape, items);
		EXPECT_EQ(b.m_bytes.size(), CTemplateProbe::GetTemplateSize(b.Get()));
		EXPECT_EQ(shape.bEx, !!CTemplateProbe::IsDialogEx(b.Get()));

		CString strFace;
		WORD nSize = 1;
		EXPECT_EQ(shape.bFont, !!CDialogTemplate::GetFont(b.Get(), strFace, nSize));
		EXPECT_STREQ(shape.bFont ? L"宋体" : L"", strFace);
		EXPECT_EQ(shape.bFont ? 9 : 0, nSize);

		CTemplateProbe tmpl(b.Get());
		ASSERT_NE((HGLOBAL)NULL, tmpl.m_hTemplate);
		EXPECT_EQ(b.m_bytes.size(), tmpl.m_dwTemplateSize);
		EXPECT_EQ(shape.bFont, !!tmpl.HasFont());
		SIZE size;
		tmpl.GetSizeInDialogUnits(&size);
		EXPECT_EQ(200, size.cx);
		EXPECT_EQ(90, size.cy);
	}

	// A memory block: taken when the template fits in it, refused when it is cut short.
	{
		CTemplateBuilder b = Build({ "extended", true, true, false }, Items());
		for (size_t cb : { b.m_bytes.size(), b.m_bytes.size() - 12 })
		{
			SCOPED_TRACE(cb);
			HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, cb);
			memcpy(::GlobalLock(hBlock), b.m_bytes.data(), cb);
			::GlobalUnlock(hBlock);
			CDialogTemplate fromBlock(hBlock);
			bool bFits = cb == b.m_bytes.size();
			EXPECT_EQ(bFits, fromBlock.m_hTemplate != NULL);
			EXPECT_EQ(bFits ? cb : 0, fromBlock.m_dwTemplateSize);
			::GlobalFree(hBlock);
		}
	}

	// A template from the resources: the module's own resource, its font.
	CDialogTemplate loaded;
	ASSERT_TRUE(loaded.Load(MAKEINTRESOURCE(IDD_KEYS)));
	CString strFace;
	WORD nSize = 0;
	EXPECT_TRUE(loaded.GetFont(strFace, nSize));
	EXPECT_STREQ(L"宋体", strFace);
	EXPECT_EQ(9, nSize);
	// A missing template, and one whose items would lie beyond its resource, are refused;
	// the template loaded before stays.
	for (UINT nID : { 4321u, (UINT)IDD_BROKEN })
	{
		SCOPED_TRACE(nID);
		EXPECT_FALSE(loaded.Load(MAKEINTRESOURCE(nID)));
		EXPECT_TRUE(loaded.HasFont());
		EXPECT_TRUE(loaded.GetFont(strFace, nSize));
		EXPECT_STREQ(L"宋体", strFace);
	}
}

TEST(DialogTemplate, SetFontRewritesTheTemplateAndKeepsTheItems)
{
	RegisterProbeClass();
	const TemplateShape shapes[] = {
		{ "extended with font", true, true, true },
		{ "extended without font", true, false, false },
		{ "plain with font", false, true, false },
		{ "plain without font", false, false, true },
	};
	std::vector<ItemShape> items = Items();
	for (const TemplateShape& shape : shapes)
	{
		SCOPED_TRACE(shape.pszName);
		CTemplateBuilder b = Build(shape, items);
		CTemplateProbe tmpl(b.Get());
		// Face lengths that move the items by amounts that are and are not multiples of 4.
		for (const wchar_t* pszFace : { L"Tahoma", L"Arial", L"Courier New" })
		{
			SCOPED_TRACE(std::string(CW2A(pszFace)));
			ASSERT_TRUE(tmpl.SetFont(pszFace, 11));
			const DLGTEMPLATE* pNew = static_cast<const DLGTEMPLATE*>(::GlobalLock(tmpl.m_hTemplate));
			CString strFace;
			WORD nSize = 0;
			EXPECT_TRUE(CDialogTemplate::GetFont(pNew, strFace, nSize));
			EXPECT_STREQ(pszFace, strFace);
			EXPECT_EQ(11, nSize);
			EXPECT_EQ(tmpl.m_dwTemplateSize, CTemplateProbe::GetTemplateSize(pNew));
			if (shape.bEx)
			{
				// Weight, italic and character set: kept, or the defaults for a new font.
				const BYTE* pb = CTemplateProbe::GetFontSizeField(pNew);
				WORD wWeight;
				memcpy(&wWeight, pb + 2, sizeof(wWeight));
				EXPECT_EQ(shape.bFont ? FW_BOLD : FW_NORMAL, wWeight);
				EXPECT_EQ(shape.bFont ? TRUE : FALSE, pb[4]);
				EXPECT_EQ(shape.bFont ? GB2312_CHARSET : DEFAULT_CHARSET, pb[5]);
			}
			::GlobalUnlock(tmpl.m_hTemplate);
		}

		// The rewritten template makes the dialog with the new font and every item.
		CDialog dlg;
		g_creationData.clear();
		ASSERT_TRUE(dlg.CreateIndirect(tmpl.m_hTemplate));
		EXPECT_EQ(L"Courier New", FontFaceOf(dlg.m_hWnd));
		ExpectItems(dlg, items);
		EXPECT_EQ((std::vector<BYTE>{ 1, 2, 3, 4, 5, 6 }), g_creationData);
		dlg.DestroyWindow();
	}
}

TEST(DialogTemplate, CreateIndirectTakesMenuFontAndItems)
{
	RegisterProbeClass();
	std::vector<ItemShape> items = Items();
	CTemplateBuilder b = Build({ "extended", true, true, true }, items);

	CDialog dlg;
	g_creationData.clear();
	ASSERT_TRUE(dlg.CreateIndirect(b.Get()));
	CString strTitle;
	dlg.GetWindowText(strTitle);
	EXPECT_STREQ(L"模板", strTitle);
	// The menu named by ordinal comes from the program's module.
	CMenu* pMenu = dlg.GetMenu();
	ASSERT_NE(nullptr, pMenu);
	wchar_t szPopup[32] = {};
	::GetMenuString(pMenu->GetSafeHmenu(), 0, szPopup, 32, MF_BYPOSITION);
	EXPECT_STREQ(L"文件", szPopup);
	// The template's own font is kept, its weight included.
	EXPECT_EQ(L"宋体", FontFaceOf(dlg.m_hWnd));
	LOGFONT lf = {};
	::GetObject(reinterpret_cast<HFONT>(dlg.SendMessage(WM_GETFONT)), sizeof(lf), &lf);
	EXPECT_EQ(FW_BOLD, lf.lfWeight);
	ExpectItems(dlg, items);
	EXPECT_EQ((std::vector<BYTE>{ 1, 2, 3, 4, 5, 6 }), g_creationData);
	dlg.DestroyWindow();
}

TEST(DialogTemplate, TemplateWithoutFontGetsTheSystemGuiFont)
{
	LOGFONT lfGui = {};
	::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lfGui), &lfGui);
	for (bool bEx : { true, false })
	{
		SCOPED_TRACE(bEx ? "extended" : "plain");
		CTemplateBuilder b = Build({ "no font", bEx, false, false }, {});
		CDialog dlg;
		ASSERT_TRUE(dlg.CreateIndirect(b.Get()));
		EXPECT_EQ(std::wstring(lfGui.lfFaceName), FontFaceOf(dlg.m_hWnd));
		dlg.DestroyWindow();
		// The caller's template is left as it was.
		CString strFace;
		WORD nSize = 0;
		EXPECT_FALSE(CDialogTemplate::GetFont(b.Get(), strFace, nSize));
	}
}

TEST(DialogTemplate, DoModalRunsAnInMemoryTemplate)
{
	RegisterProbeClass();
	class CModal : public CDialog
	{
	public:
		std::vector<ItemShape> m_items = Items();
		bool m_bItemsChecked = false;
		virtual BOOL OnInitDialog()
		{
			CDialog::OnInitDialog();
			ExpectItems(*this, m_items);
			m_bItemsChecked = true;
			PostMessage(WM_COMMAND, IDCANCEL);
			return TRUE;
		}
	};

	// From a template pointer and from a memory block.
	CTemplateBuilder b = Build({ "extended", true, true, false }, Items());
	CModal fromPointer;
	ASSERT_TRUE(fromPointer.InitModalIndirect(b.Get()));
	EXPECT_EQ(IDCANCEL, fromPointer.DoModal());
	EXPECT_TRUE(fromPointer.m_bItemsChecked);

	CDialogTemplate tmpl(b.Get());
	CModal fromBlock;
	ASSERT_TRUE(fromBlock.InitModalIndirect(tmpl.m_hTemplate));
	EXPECT_EQ(IDCANCEL, fromBlock.DoModal());
	EXPECT_TRUE(fromBlock.m_bItemsChecked);
	EXPECT_EQ((HWND)NULL, fromBlock.m_hWnd);
}
