// The exception family: deletion rules, TRY/CATCH, error texts, system error causes.
#include <afx.h>

#include <gtest/gtest.h>

namespace {

// Checks how long thrown exception objects live, which texts they give and how system errors map
// to causes. CCountedException keeps g_nLive at the number of its objects alive, so the macro
// tests, which reset it first, can see when the caught one is deleted. The TRY and CATCH macros
// delete it after the handler; a plain C++ catch leaves that to the code, through Delete.
int g_nLive = 0;

class CCountedException : public CException
{
public:
	CCountedException() { ++g_nLive; }
	~CCountedException() { --g_nLive; }
};

void ThrowCounted()
{
	throw new CCountedException;
}

TEST(Exceptions, TryCatchDeletesTheCaughtException)
{
	g_nLive = 0;
	bool bCaught = false;
	TRY
	{
		ThrowCounted();
	}
	// Handlers are tried in order. The thrown class is not a CFileException, so control passes on
	// to the CException handler.
	CATCH(CFileException, e)
	{
		ADD_FAILURE() << "wrong handler";
	}
	AND_CATCH(CException, e)
	{
		bCaught = true;
		// The object is still alive inside the handler; the macro deletes it only when the block
		// is left.
		EXPECT_EQ(g_nLive, 1);
	}
	END_CATCH
	EXPECT_TRUE(bCaught);
	EXPECT_EQ(g_nLive, 0);

	TRY
	{
		ThrowCounted();
	}
	CATCH_ALL(e)
	{
		EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
	}
	END_CATCH_ALL
	EXPECT_EQ(g_nLive, 0);
}

TEST(Exceptions, ThrowLastKeepsItForTheOuterHandler)
{
	g_nLive = 0;
	CException* pOuter = NULL;
	try
	{
		TRY
		{
			ThrowCounted();
		}
		CATCH(CException, e)
		{
			// Passes the same pointer on. The inner block must then not delete the object, or the
			// outer handler would receive a dead one.
			THROW_LAST();
		}
		END_CATCH
	}
	catch (CException* e)
	{
		pOuter = e;
	}
	ASSERT_NE(pOuter, nullptr);
	EXPECT_EQ(g_nLive, 1);
	pOuter->Delete();
	EXPECT_EQ(g_nLive, 0);
}

TEST(Exceptions, SharedObjectsAreNotDeleted)
{
	CException* pFirst = NULL;
	CException* pSecond = NULL;
	// Delete does not free this shared object, which is why pFirst can still be compared and asked
	// for its class below.
	try { AfxThrowMemoryException(); } catch (CMemoryException* e) { pFirst = e; e->Delete(); }
	try { AfxThrowMemoryException(); } catch (CException* e) { pSecond = e; e->Delete(); }
	ASSERT_NE(pFirst, nullptr);
	EXPECT_EQ(pFirst, pSecond);
	EXPECT_TRUE(pFirst->IsKindOf(RUNTIME_CLASS(CMemoryException)));

	// Lambdas without captures convert to a plain function pointer, so throwing functions that
	// take an argument fit the table too.
	struct Row { void (*pfnThrow)(); CRuntimeClass* pClass; };
	const Row rows[] = {
		{ [] { AfxThrowInvalidArgException(); }, RUNTIME_CLASS(CInvalidArgException) },
		{ [] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException) },
		{ [] { AfxThrowResourceException(); }, RUNTIME_CLASS(CResourceException) },
		{ [] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException) },
		{ [] { AfxThrowFileException(CFileException::diskFull); }, RUNTIME_CLASS(CFileException) },
		{ [] { AfxThrowArchiveException(CArchiveException::badClass); }, RUNTIME_CLASS(CArchiveException) },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.pClass->m_lpszClassName);
		try
		{
			row.pfnThrow();
			ADD_FAILURE() << "did not throw";
		}
		catch (CException* e)
		{
			// Compares the exact class; IsKindOf would also accept a class derived from the
			// expected one.
			EXPECT_EQ(e->GetRuntimeClass(), row.pClass);
			e->Delete();
		}
	}
}

TEST(Exceptions, ErrorMessagesAreCutAndTerminated)
{
	TCHAR buffer[64];
	// Starts at a value other than 0, so the check below shows that GetErrorMessage wrote it.
	UINT nHelp = 77;
	CFileException file(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, L"C:\\x\\data.bin");
	EXPECT_EQ(file.m_cause, CFileException::fileNotFound);
	EXPECT_EQ(file.m_lOsError, (LONG)ERROR_FILE_NOT_FOUND);
	EXPECT_STREQ(file.m_strFileName, L"C:\\x\\data.bin");
	ASSERT_TRUE(file.GetErrorMessage(buffer, 64, &nHelp));
	EXPECT_STREQ(buffer, L"C:\\x\\data.bin was not found.");
	EXPECT_EQ(nHelp, 0u);

	// The fill value marks untouched characters. With a limit of 6, five characters and the
	// terminator take indexes 0 to 5, so index 6 must keep the mark.
	wmemset(buffer, 0xB0B0, 64);
	ASSERT_TRUE(file.GetErrorMessage(buffer, 6));
	EXPECT_STREQ(buffer, L"C:\\x\\");
	EXPECT_EQ(buffer[6], (wchar_t)0xB0B0);   // nothing written past the limit

	CFileException unnamed(CFileException::accessDenied);
	ASSERT_TRUE(unnamed.GetErrorMessage(buffer, 64));
	EXPECT_STREQ(buffer, L"Access to an unnamed file was denied.");

	CArchiveException archive(CArchiveException::endOfFile, L"h.qxc");
	ASSERT_TRUE(archive.GetErrorMessage(buffer, 64));
	EXPECT_STREQ(buffer, L"An unexpected end of file was encountered while reading h.qxc.");

	try { AfxThrowMemoryException(); }
	catch (CException* e)
	{
		EXPECT_TRUE(e->GetErrorMessage(buffer, 64));
		EXPECT_STREQ(buffer, L"Out of memory.");
		// A buffer of length 0 has no room even for the terminator, so the call has to fail.
		EXPECT_FALSE(e->GetErrorMessage(buffer, 0));
	}
	CUserException user;
	// There is no text for this exception, yet the buffer must be emptied and not keep its old
	// content.
	buffer[0] = L'x';
	EXPECT_FALSE(user.GetErrorMessage(buffer, 64));
	EXPECT_STREQ(buffer, L"");
}

TEST(Exceptions, OsErrorCauses)
{
	struct Row { LONG error; int cause; };
	// Several errors can share one cause, as the two disk-full codes do, and a code without a
	// cause of its own, such as 12345, becomes genericException.
	const Row rows[] = {
		{ ERROR_FILE_NOT_FOUND, CFileException::fileNotFound },
		{ ERROR_PATH_NOT_FOUND, CFileException::badPath },
		{ ERROR_ACCESS_DENIED, CFileException::accessDenied },
		{ ERROR_SHARING_VIOLATION, CFileException::sharingViolation },
		{ ERROR_LOCK_VIOLATION, CFileException::lockViolation },
		{ ERROR_HANDLE_DISK_FULL, CFileException::diskFull },
		{ ERROR_DISK_FULL, CFileException::diskFull },
		{ ERROR_HANDLE_EOF, CFileException::endOfFile },
		{ ERROR_INVALID_NAME, CFileException::badPath },
		{ ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles },
		{ ERROR_NEGATIVE_SEEK, CFileException::badSeek },
		{ NO_ERROR, CFileException::none },
		{ 12345, CFileException::genericException },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.error);
		EXPECT_EQ(CFileException::OsErrorToException(row.error), row.cause);
	}
	try
	{
		CFileException::ThrowOsError(ERROR_PATH_NOT_FOUND, L"p");
	}
	catch (CFileException* e)
	{
		EXPECT_EQ(e->m_cause, CFileException::badPath);
		EXPECT_EQ(e->m_lOsError, (LONG)ERROR_PATH_NOT_FOUND);
		EXPECT_STREQ(e->m_strFileName, L"p");
		e->Delete();
	}
}

} // namespace
