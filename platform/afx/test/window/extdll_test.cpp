// Extension libraries: the chain that resources are found through, and classes exported by
// one library, derived in a second and again in the program, with message maps chaining across
// all three modules, a static data member, and exceptions thrown in one library and caught in
// another.
#include "window_test_util.h"
#include "ext/ext2.h"

namespace {

HMODULE ModuleOf(const wchar_t* pszName)
{
	return ::GetModuleHandle(pszName);
}

bool ChainHas(HMODULE hModule)
{
	for (CDynLinkLibrary* pDLL = AfxGetModuleState()->m_pLibraryHead; pDLL != NULL;
		pDLL = pDLL->m_pNextDLL)
	{
		if (pDLL->m_hModule == hModule)
			return true;
	}
	return false;
}

std::wstring LoadText(UINT nID)
{
	TCHAR szText[128];
	AfxLoadString(nID, szText, _countof(szText));
	return szText;
}

TEST(ExtensionChain, LibrariesLinkThemselvesIn)
{
	HMODULE hExt1 = ModuleOf(L"afxtest_ext1.dll");
	HMODULE hExt2 = ModuleOf(L"afxtest_ext2.dll");
	ASSERT_NE((HMODULE)NULL, hExt1);
	ASSERT_NE((HMODULE)NULL, hExt2);
	EXPECT_EQ(hExt1, Ext1Module());
	EXPECT_EQ(hExt2, Ext2Module());
	EXPECT_TRUE(ChainHas(hExt1));
	EXPECT_TRUE(ChainHas(hExt2));

	// Inside a library the instance is the program's, as the one module state says.
	EXPECT_EQ(::GetModuleHandle(NULL), AfxGetInstanceHandle());

	// A chain object links itself in and out.
	HMODULE hSelf = ::GetModuleHandle(NULL);
	CDynLinkLibrary* pDLL = new CDynLinkLibrary(hSelf, hSelf);
	EXPECT_EQ(pDLL, AfxGetModuleState()->m_pLibraryHead);
	delete pDLL;
	EXPECT_NE(pDLL, AfxGetModuleState()->m_pLibraryHead);
	EXPECT_TRUE(ChainHas(hExt1));

	AFX_EXTENSION_MODULE state = { FALSE, NULL, NULL, NULL, NULL };
	EXPECT_FALSE(AfxInitExtensionModule(state, NULL));
	EXPECT_FALSE(state.bInitialized);
}

TEST(ExtensionChain, ResourcesAreFoundInTheProgramThenTheLibraries)
{
	HMODULE hExt1 = Ext1Module();
	struct Row { LPCTSTR lpszName; LPCTSTR lpszType; HMODULE hExpected; };
	const Row rows[] = {
		{ MAKEINTRESOURCE(IDD_EXT1_DIALOG), RT_DIALOG, hExt1 },
		{ MAKEINTRESOURCE((IDS_EXT1_ONLY >> 4) + 1), RT_STRING, hExt1 },
		// The program has the string block of IDS_BOTH too.
		{ MAKEINTRESOURCE((IDS_BOTH >> 4) + 1), RT_STRING, ::GetModuleHandle(NULL) },
		// Nobody has it: the current resource module.
		{ MAKEINTRESOURCE(4711), RT_DIALOG, ::GetModuleHandle(NULL) },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE((UINT_PTR)row.lpszName);
		EXPECT_EQ(row.hExpected, AfxFindResourceHandle(row.lpszName, row.lpszType));
	}
	EXPECT_EQ(L"只在扩展库里", LoadText(IDS_EXT1_ONLY));
	EXPECT_EQ(L"程序自己的字符串", LoadText(IDS_BOTH));

	// A library made the current resource module comes first.
	AfxSetResourceHandle(hExt1);
	EXPECT_EQ(L"扩展库的同号字符串", LoadText(IDS_BOTH));
	AfxSetResourceHandle(::GetModuleHandle(NULL));
	EXPECT_EQ(L"程序自己的字符串", LoadText(IDS_BOTH));
}

TEST(ExtensionChain, DialogTemplateOfALibrary)
{
	class CExtDialog : public CDialog
	{
	public:
		CExtDialog() : CDialog(IDD_EXT1_DIALOG) {}
		virtual BOOL OnInitDialog()
		{
			CDialog::OnInitDialog();
			CString strCaption;
			GetWindowText(strCaption);
			m_strCaption = strCaption;
			EndDialog(77);
			return TRUE;
		}
		CString m_strCaption;
	};
	CExtDialog dlg;
	EXPECT_EQ(77, dlg.DoModal());
	EXPECT_STREQ(L"扩展库对话框", (LPCTSTR)dlg.m_strCaption);

	CDialog modeless;
	ASSERT_TRUE(modeless.Create(IDD_EXT1_DIALOG));
	modeless.DestroyWindow();
}

// The program's class on top of the two libraries' classes.
class CProgramWnd : public CExtDerivedWnd
{
public:
	virtual CString Describe() const { return CExtDerivedWnd::Describe() + L"+program"; }
protected:
	afx_msg LRESULT OnProgram(WPARAM, LPARAM) { m_strTrace += L"[program]"; return 3; }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProgramWnd, CExtDerivedWnd)
	ON_MESSAGE(WM_EXT_PROGRAM, &CProgramWnd::OnProgram)
END_MESSAGE_MAP()

TEST(ExportedClasses, MessageMapsChainAcrossThreeModules)
{
	int nLivingBefore = CExtBaseWnd::s_nLiving;
	{
		CProgramWnd wnd;
		EXPECT_EQ(nLivingBefore + 1, CExtBaseWnd::s_nLiving);
		ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));

		struct Row { UINT nMsg; LRESULT lExpected; };
		const Row rows[] = {
			{ WM_EXT_BASE, 1 }, { WM_EXT_DERIVED, 2 }, { WM_EXT_PROGRAM, 3 },
			{ WM_EXT_OVERRIDDEN, 40 },
		};
		for (const Row& row : rows)
			EXPECT_EQ(row.lExpected, ::SendMessage(wnd.m_hWnd, row.nMsg, 0, 0)) << row.nMsg;
		EXPECT_STREQ(L"[ext1:base][ext2:derived][program][ext2:overridden]", (LPCTSTR)wnd.m_strTrace);

		EXPECT_STREQ(L"ext1+ext2+program", (LPCTSTR)wnd.Describe());
		EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CExtBaseWnd)));
		EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CExtDerivedWnd)));
		EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CWnd)));
		wnd.DestroyWindow();
	}
	EXPECT_EQ(nLivingBefore, CExtBaseWnd::s_nLiving);
}

TEST(ExportedClasses, ExceptionsCrossTheLibraries)
{
	// Thrown in the first library, caught in the second.
	EXPECT_EQ(12, Ext2CatchFromExt1(12));

	// Thrown in the first library, caught in the program, by its class and as a CException.
	try
	{
		Ext1Throw(7);
		ADD_FAILURE() << "no exception";
	}
	catch (CExtError* e)
	{
		EXPECT_EQ(7, e->m_nCode);
		e->Delete();
	}
	try
	{
		Ext1Throw(8);
	}
	catch (CException* e)
	{
		TCHAR szMessage[32];
		EXPECT_TRUE(e->GetErrorMessage(szMessage, _countof(szMessage)));
		EXPECT_STREQ(L"扩展库错误", szMessage);
		EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CExtError)));
		e->Delete();
	}
}

} // namespace
