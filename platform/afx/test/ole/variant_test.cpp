// COleVariant (ownership, conversion, comparison) and the status of the OLE exceptions.
#include "ole_test_util.h"

using namespace oletest;

namespace {

// Each row gives a value, its expected type, an equal value built separately and a different one,
// so that equality is checked both ways.
TEST(OleVariant, HoldsAndComparesEachKindOfValue)
{
	struct Case
	{
		const char* name;
		COleVariant var;
		VARTYPE vt;
		COleVariant same;
		COleVariant other;
	};
	// Two rows show a rule: a NULL string makes an empty VT_BSTR, and any nonzero number makes the
	// same VT_BOOL, so 7 and 1 compare equal.
	const Case cases[] = {
		{ "text", COleVariant(L"abc"), VT_BSTR, COleVariant(CString(L"abc")), COleVariant(L"abd") },
		{ "empty text", COleVariant(L""), VT_BSTR, COleVariant((LPCTSTR)NULL), COleVariant(L" ") },
		{ "long", COleVariant(5L), VT_I4, COleVariant(5L), COleVariant(6L) },
		{ "bool from long", COleVariant(7L, VT_BOOL), VT_BOOL, COleVariant((short)1, VT_BOOL),
			COleVariant(0L, VT_BOOL) },
		{ "error", COleVariant((long)DISP_E_PARAMNOTFOUND, VT_ERROR), VT_ERROR,
			COleVariant((long)DISP_E_PARAMNOTFOUND, VT_ERROR), COleVariant(0L, VT_ERROR) },
		{ "short", COleVariant((short)-3), VT_I2, COleVariant((short)-3), COleVariant((short)3) },
		{ "byte", COleVariant((BYTE)200), VT_UI1, COleVariant((BYTE)200), COleVariant((BYTE)201) },
		{ "double", COleVariant(2.5), VT_R8, COleVariant(2.5), COleVariant(2.25) },
		{ "empty", COleVariant(), VT_EMPTY, COleVariant(), COleVariant(0L) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.vt, V_VT(&c.var));
		EXPECT_TRUE(c.var == c.same);
		EXPECT_FALSE(c.var == c.other);
		// Copies own their own value.
		COleVariant copy(c.var);
		EXPECT_TRUE(copy == c.var);
		COleVariant assigned;
		assigned = c.var;
		EXPECT_TRUE(assigned == c.var);
		if (c.vt == VT_BSTR)
		{
			// Equal text at different addresses proves that the copy allocated its own string.
			EXPECT_NE(V_BSTR(&c.var), V_BSTR(&copy));
		}
	}
	// Index 3 is the "bool from long" row, so inserting a row above it breaks this check. The 7
	// must have become VARIANT_TRUE, which is -1.
	EXPECT_EQ(VARIANT_TRUE, V_BOOL(&cases[3].var));
}

TEST(OleVariant, ConvertsAttachesAndDetaches)
{
	COleVariant var(L"42");
	var.ChangeType(VT_I4);
	ASSERT_EQ(VT_I4, V_VT(&var));
	EXPECT_EQ(42, V_I4(&var));
	COleVariant text(L"not a number");
	EXPECT_EQ(DISP_E_TYPEMISMATCH, ThrownStatus([&] { text.ChangeType(VT_I4); }));
	EXPECT_TRUE(text == COleVariant(L"not a number"));   // left as it was

	VARIANT raw;
	::VariantInit(&raw);
	V_VT(&raw) = VT_BSTR;
	V_BSTR(&raw) = ::SysAllocString(L"mine");
	COleVariant owner(L"old");
	owner.Attach(raw);
	// Attach takes the string over and empties the source, so raw needs no clearing.
	EXPECT_EQ(VT_EMPTY, V_VT(&raw));
	EXPECT_TRUE(owner == COleVariant(L"mine"));
	// Detach works the other way: the string now belongs to back, and the test must clear it.
	VARIANT back = owner.Detach();
	EXPECT_EQ(VT_EMPTY, V_VT(&owner));
	EXPECT_STREQ(L"mine", V_BSTR(&back));
	::VariantClear(&back);
}

TEST(OleException, ProcessGivesTheStatusOfAnyException)
{
	COleException* pOle = new COleException;
	pOle->m_sc = E_ACCESSDENIED;
	COleDispatchException* pDispatch = new COleDispatchException(L"text", 0, 0);
	pDispatch->m_scError = E_POINTER;
	COleDispatchException* pCoded = new COleDispatchException(L"coded", 0, 12);
	CFileException* pFile = new CFileException;
	// FALSE turns off self-deletion, as this exception lives on the stack.
	CMemoryException memory(FALSE);
	struct Case
	{
		const char* name;
		CException* pException;
		SCODE sc;
	};
	const Case cases[] = {
		{ "ole", pOle, E_ACCESSDENIED },
		{ "dispatch with a status", pDispatch, E_POINTER },
		{ "dispatch with a code", pCoded, DISP_E_EXCEPTION },
		{ "memory", &memory, E_OUTOFMEMORY },
		{ "other", pFile, E_UNEXPECTED },
		{ "none", NULL, E_UNEXPECTED },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.sc, COleException::Process(c.pException));
	}
	TCHAR szText[64];
	// A buffer of 3 holds two characters and the terminator, so "text" is cut to "te".
	EXPECT_TRUE(pDispatch->GetErrorMessage(szText, 3));
	EXPECT_STREQ(L"te", szText);
	EXPECT_TRUE(pOle->GetErrorMessage(szText, 64));
	EXPECT_NE(0, szText[0]);
	// Process only reads the exceptions, so the ones from the heap are still the test's to delete.
	pOle->Delete();
	pDispatch->Delete();
	pCoded->Delete();
	pFile->Delete();
}

} // namespace
