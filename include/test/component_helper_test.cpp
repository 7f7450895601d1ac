// The interface version rule and CTempldateHelper against the tests' own component libraries.
#include <TempldateHelper.h>
#include "TestComponent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t kGood[] = L"test_component_good.dll";
const wchar_t kFaulty[] = L"test_component_faulty.dll";

// GetModuleHandleW finds a mapped library without adding a reference, so asking does not itself
// keep the DLL loaded. The answer is for the whole process: a second helper holding the same
// library would also make it true.
bool IsLoaded(LPCWSTR pszModule)
{
	return GetModuleHandleW(pszModule) != NULL;
}

class CTestComponentHelper : public CTempldateHelper<ITestComponent>
{
public:
	CTestComponentHelper(LPCWSTR pszModule = kGood, LPCSTR pszProc = "CreateTestComponent")
		: CTempldateHelper<ITestComponent>(IID_ITestComponent, VER_ITestComponent, pszModule, pszProc) {}
};

TEST(InterfaceVersion, AnsweredOnlyForTheSuitesVersions)
{
	struct Row { DWORD dwQuery; bool bAnswered; };
	const Row rows[] = {
		{ 0x06010100, true }, { 0x06010000, true },
		{ 0x06010200, false }, { 0x06010101, false }, { 0x06020100, false },
		{ 0x06000100, false }, { 0x07010100, false }, { 0x05010100, false }, { 0, false },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.dwQuery);
		EXPECT_EQ(InterfaceVersionCheck(row.dwQuery, VER_IUnknownEx), row.bAnswered);
	}
	EXPECT_EQ(INTERFACE_VERSION(6, 1, 1, 0), 0x06010100u);
	EXPECT_EQ(GetProductVer(0x06010100), 6);
	EXPECT_EQ(GetMainVer(0x06010100), 1);
	EXPECT_EQ(GetSubVer(0x06010100), 1);
	EXPECT_EQ(GetBuildVer(0x06010100), 0);
}

TEST(ComponentHelper, CreatesQueriesAndReleases)
{
	CTestComponentHelper helper;
	ASSERT_TRUE(helper.CreateInstance()) << helper.GetErrorDescribe();
	EXPECT_STREQ(helper.GetErrorDescribe(), L"");
	EXPECT_EQ(helper->GetValue(), 42);
	EXPECT_EQ(helper->GetAliveCount(), 1);

	// The helper still owns this object and releases it at the second CreateInstance below, so
	// neither pFirst nor pUnknown may be used after that.
	ITestComponent* pFirst = helper.GetInterface();
	IUnknownEx* pUnknown = static_cast<IUnknownEx*>(pFirst->QueryInterface(IID_IUnknownEx, VER_IUnknownEx));
	EXPECT_EQ(pUnknown, static_cast<IUnknownEx*>(pFirst));
	EXPECT_EQ(QUERY_OBJECT_PTR_INTERFACE(pUnknown, ITestComponent), pFirst);
	EXPECT_EQ(pFirst->QueryInterface(IID_ITestFaultNull, VER_IUnknownEx), nullptr);
	EXPECT_EQ(pFirst->QueryInterface(IID_ITestComponent, INTERFACE_VERSION(6, 1, 2, 0)), nullptr);
	IUnknownEx* pNone = NULL;
	EXPECT_EQ(QUERY_OBJECT_PTR_INTERFACE(pNone, ITestComponent), nullptr);

	// A second creation releases the first object (and its library) before making the next.
	ASSERT_TRUE(helper.CreateInstance());
	// The counter lives in the DLL; a first object left alive in a library still loaded would make
	// this 2.
	EXPECT_EQ(helper->GetAliveCount(), 1);

	helper.CloseInstance();
	EXPECT_EQ(helper.GetInterface(), nullptr);
	EXPECT_EQ(helper.m_hDllInstance, nullptr);
	EXPECT_FALSE(IsLoaded(kGood));

	{
		CTestComponentHelper scoped;
		ASSERT_TRUE(scoped.CreateInstance());
		EXPECT_TRUE(IsLoaded(kGood));
	}
	EXPECT_FALSE(IsLoaded(kGood));   // the helper's end releases and frees
}

struct FailureRow
{
	LPCWSTR pszModule;
	LPCSTR pszProc;
	const GUID* pGuid;
	DWORD dwVersion;
	LPCWSTR pszExpect;
	// Whether the DLL is still mapped after the failed CreateInstance; once it has been loaded, a
	// later failure leaves it for CloseInstance to free.
	bool bStaysLoaded;
	const char* what;
};

TEST(ComponentHelper, ErrorTexts)
{
	const FailureRow rows[] = {
		{ L"NoSuchComponent.dll", "CreateTestComponent", &IID_ITestComponent, VER_ITestComponent,
			L"“NoSuchComponent.dll”模块加载失败", false, "library missing" },
		{ kGood, "CreateNothing", &IID_ITestComponent, VER_ITestComponent,
			L"找不到组件创建函数“CreateNothing”", true, "function missing" },
		{ kGood, "CreateTestComponent", &IID_ITestComponent, INTERFACE_VERSION(6, 2, 1, 0),
			L"调用函数“CreateTestComponent”生成对象失败", true, "version refused" },
		{ kFaulty, "CreateTestComponent", &IID_ITestFaultNull, VER_ITestComponent,
			L"调用函数“CreateTestComponent”生成对象失败", true, "NULL result" },
		{ kFaulty, "CreateTestComponent", &IID_ITestFaultWideText, VER_ITestComponent,
			L"由于“" TEST_FAULT_TEXT L"”，组件创建失败", true, "wide text thrown" },
		{ kFaulty, "CreateTestComponent", &IID_ITestFaultOther, VER_ITestComponent,
			L"组件创建函数“CreateTestComponent”产生未知异常错误，组件创建失败", true, "other thrown" },
	};
	for (const FailureRow& row : rows)
	{
		SCOPED_TRACE(row.what);
		CTempldateHelper<ITestComponent> helper(*row.pGuid, row.dwVersion, row.pszModule, row.pszProc);
		EXPECT_FALSE(helper.CreateInstance());
		EXPECT_STREQ(helper.GetErrorDescribe(), row.pszExpect);
		EXPECT_EQ(helper.GetInterface(), nullptr);
		EXPECT_EQ(helper.m_hDllInstance != NULL, row.bStaysLoaded);
		EXPECT_EQ(IsLoaded(row.pszModule), row.bStaysLoaded);
		helper.CloseInstance();
		EXPECT_FALSE(IsLoaded(row.pszModule));
	}

	// A failure after a success releases the object made before.
	CTestComponentHelper helper;
	ASSERT_TRUE(helper.CreateInstance());
	helper.SetModuleCreateInfo(kGood, "CreateNothing");
	EXPECT_FALSE(helper.CreateInstance());
	EXPECT_EQ(helper.GetInterface(), nullptr);
	helper.SetModuleCreateInfo(kGood, "CreateTestComponent");
	ASSERT_TRUE(helper.CreateInstance());
	EXPECT_EQ(helper->GetAliveCount(), 1);
	// A success clears the text that the failed creation before it left.
	EXPECT_STREQ(helper.GetErrorDescribe(), L"");
}

TEST(ComponentHelper, NamesAndTextsAreCutAndTerminated)
{
	std::wstring longModule(300, L'm');
	std::string longProc(40, 'p');
	CTempldateHelper<ITestComponent> helper(IID_ITestComponent, VER_ITestComponent,
		longModule.c_str(), longProc.c_str());
	// 300 characters are cut to 259, as MAX_PATH is 260 and one place goes to the terminator; the
	// 40 of the function name come down to 31 likewise.
	EXPECT_EQ(wcslen(helper.m_szModuleDllName), (size_t)MAX_PATH - 1);
	EXPECT_EQ(strlen(helper.m_szCreateProc), 31u);

	// A 200-character library name: the text is cut at 127 characters.
	std::wstring name(196, L'a');
	name += L".dll";
	helper.SetModuleCreateInfo(name.c_str(), "CreateTestComponent");
	EXPECT_FALSE(helper.CreateInstance());
	std::wstring text = helper.GetErrorDescribe();
	EXPECT_EQ(text.size(), 127u);
	// The opening quotation mark takes one of the 127 places, leaving 126 for the name, so neither
	// ".dll" nor the rest of the message appears.
	EXPECT_EQ(text, L"“" + name.substr(0, 126));

	// Members written directly without a terminator are terminated before use.
	memset(helper.m_szCreateProc, 'x', sizeof(helper.m_szCreateProc));
	// wmemset counts wide characters, not bytes, so the length is MAX_PATH and not the field's
	// sizeof, which would run past its end.
	wmemset(helper.m_szModuleDllName, L'y', MAX_PATH);
	EXPECT_FALSE(helper.CreateInstance());
	EXPECT_EQ(helper.m_szModuleDllName[MAX_PATH - 1], L'\0');
	EXPECT_EQ(helper.m_szCreateProc[31], '\0');
	EXPECT_EQ(wcslen(helper.GetErrorDescribe()), 127u);
}

} // namespace
