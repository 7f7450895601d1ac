// CFile, CStdioFile, CTime: opening and its errors, reading and writing, lines, time parts.
#include <afx.h>

#include <gtest/gtest.h>

namespace {

// A folder of the test's own in the temporary folder, removed again at the end.
class FileTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		wchar_t temp[MAX_PATH];
		GetTempPathW(MAX_PATH, temp);
		// The path from GetTempPathW already ends in a backslash. The process id keeps test runs
		// that overlap in time out of each other's folder.
		m_dir.Format(L"%safx_file_test_%lu", temp, GetCurrentProcessId());
		CreateDirectoryW(m_dir, NULL);
	}
	void TearDown() override
	{
		WIN32_FIND_DATAW fd;
		// RemoveDirectoryW fails on a folder that still has files in it, so they are deleted
		// first. The attribute test skips the . and .. entries.
		HANDLE h = FindFirstFileW(m_dir + L"\\*", &fd);
		if (h != INVALID_HANDLE_VALUE)
		{
			// FindFirstFileW has already delivered one entry, so the body runs before the first
			// FindNextFileW.
			do
			{
				if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
					DeleteFileW(m_dir + L"\\" + fd.cFileName);
			} while (FindNextFileW(h, &fd));
			FindClose(h);
		}
		RemoveDirectoryW(m_dir);
	}
	CString Path(LPCWSTR name) const { return m_dir + L"\\" + name; }

	CString m_dir;
};

TEST_F(FileTest, OpenErrorsGiveTheirCause)
{
	struct Row { CString path; UINT flags; int cause; };
	// A missing file and a missing folder are told apart. Asking to create the file does not help
	// when its folder is absent.
	const Row rows[] = {
		{ Path(L"missing.bin"), CFile::modeRead, CFileException::fileNotFound },
		{ Path(L"no such folder\\x.bin"), CFile::modeRead, CFileException::badPath },
		{ Path(L"no such folder\\x.bin"), CFile::modeCreate | CFile::modeWrite, CFileException::badPath },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(CStringA(row.path).GetString());
		CFile file;
		// Given this object, Open fills it in and returns FALSE instead of throwing. It is a
		// local, so no Delete is needed.
		CFileException e;
		EXPECT_FALSE(file.Open(row.path, row.flags, &e));
		EXPECT_EQ(e.m_cause, row.cause);
		// CFileException starts with -1 here, so another value shows that the system's code was
		// stored.
		EXPECT_NE(e.m_lOsError, -1);
		EXPECT_STREQ(e.m_strFileName, row.path);
		EXPECT_EQ(file.m_hFile, CFile::hFileNull);
	}

	// The constructor throws the same.
	try
	{
		CFile file(Path(L"missing.bin"), CFile::modeRead);
		ADD_FAILURE() << "opened a missing file";
	}
	catch (CFileException* e)
	{
		EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
		e->Delete();
	}

	// A file held exclusively cannot be opened again.
	CFile holder(Path(L"held.bin"), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
	CFile second;
	CFileException e;
	// This open shares everything, so the refusal comes from the exclusive holder alone. Both
	// files close at the end of the body, before TearDown deletes them.
	EXPECT_FALSE(second.Open(Path(L"held.bin"), CFile::modeRead | CFile::shareDenyNone, &e));
	EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
}

TEST_F(FileTest, ReadWriteSeekLength)
{
	CFile file;
	ASSERT_TRUE(file.Open(Path(L"data.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
	EXPECT_STREQ(file.GetFileName(), L"data.bin");
	EXPECT_STREQ(file.GetFileTitle(), L"data");
	EXPECT_STREQ(file.GetFilePath(), Path(L"data.bin"));
	file.Write("0123456789", 10);
	EXPECT_EQ(file.GetLength(), 10u);
	EXPECT_EQ(file.GetPosition(), 10u);
	file.SeekToBegin();
	// The zero fill terminates the four characters read below.
	char buffer[16] = {};
	EXPECT_EQ(file.Read(buffer, 4), 4u);
	EXPECT_STREQ(buffer, "0123");
	// Two bytes before the end of 10 is position 8. The next read therefore gets 2 of the 16 bytes
	// it asks for, and a read at the end returns 0 without throwing.
	EXPECT_EQ(file.Seek(-2, CFile::end), 8u);
	EXPECT_EQ(file.Read(buffer, 16), 2u);   // short read at the end
	EXPECT_EQ(file.Read(buffer, 16), 0u);
	// Cuts the file from 10 bytes to 3 while the position is at 10, so SeekToEnd then has to go
	// back to 3.
	file.SetLength(3);
	EXPECT_EQ(file.SeekToEnd(), 3u);
	file.Flush();

	CFileStatus status;
	EXPECT_TRUE(file.GetStatus(status));
	EXPECT_EQ(status.m_size, 3u);
	file.Close();
	EXPECT_EQ(file.m_hFile, CFile::hFileNull);
	file.Close();   // closing twice is harmless

	EXPECT_TRUE(CFile::GetStatus(Path(L"data.bin"), status));
	EXPECT_EQ(status.m_size, 3u);
	EXPECT_STREQ(status.m_szFullName, Path(L"data.bin"));
	EXPECT_FALSE(CFile::GetStatus(Path(L"missing.bin"), status));

	// modeNoTruncate keeps what is there.
	CFile again(Path(L"data.bin"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
	EXPECT_EQ(again.GetLength(), 3u);
	// Rename works on the path, and a handle still open on the file could make it fail.
	again.Close();

	CFile::Rename(Path(L"data.bin"), Path(L"renamed.bin"));
	EXPECT_TRUE(CFile::GetStatus(Path(L"renamed.bin"), status));
	CFile::Remove(Path(L"renamed.bin"));
	try
	{
		CFile::Remove(Path(L"renamed.bin"));
		ADD_FAILURE() << "removed a missing file";
	}
	catch (CFileException* e)
	{
		EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
		e->Delete();
	}
}

TEST_F(FileTest, WriteToReadOnlyFileThrows)
{
	{
		// Only makes the file; leaving the block closes it, so that it can be opened for reading.
		CFile create(Path(L"ro.bin"), CFile::modeCreate | CFile::modeWrite);
	}
	CFile file(Path(L"ro.bin"), CFile::modeRead);
	try
	{
		// The handle has no write access, so the system refuses the call and the exception carries
		// the file's name.
		file.Write("x", 1);
		ADD_FAILURE() << "wrote to a file opened for reading";
	}
	catch (CFileException* e)
	{
		EXPECT_EQ(e->m_cause, CFileException::accessDenied);
		EXPECT_STREQ(e->m_strFileName, Path(L"ro.bin"));
		e->Delete();
	}
}

TEST_F(FileTest, StdioLinesInTextAndBinaryMode)
{
	{
		// The block closes the file, which brings buffered text to disk before it is read back
		// raw.
		CStdioFile out(Path(L"lines.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
		out.WriteString(L"first line\n");
		out.WriteString(L"中文行\n");
		out.WriteString(L"\n");
		out.WriteString(L"last without end");
	}
	// On disk: ANSI (code page 936) with CR LF.
	{
		CFile raw(Path(L"lines.txt"), CFile::modeRead);
		char bytes[64] = {};
		UINT n = raw.Read(bytes, sizeof(bytes) - 1);
		// Each \n became CR LF, and the three Chinese characters take two bytes each. Passing n
		// compares the bytes actually read.
		EXPECT_EQ(CStringA(bytes, (int)n), CStringA("first line\r\n\xD6\xD0\xCE\xC4\xD0\xD0\r\n\r\nlast without end"));
	}
	CStdioFile in(Path(L"lines.txt"), CFile::modeRead | CFile::typeText);
	CString line;
	const wchar_t* expect[] = { L"first line", L"中文行", L"", L"last without end" };
	// ReadString drops the line end, so an empty line gives TRUE with an empty string. Text after
	// the last line end still counts as a line, and only the call after it returns FALSE.
	for (const wchar_t* e : expect)
	{
		ASSERT_TRUE(in.ReadString(line));
		EXPECT_STREQ(line, e);
	}
	EXPECT_FALSE(in.ReadString(line));
	EXPECT_TRUE(line.IsEmpty());

	in.SeekToBegin();
	wchar_t small[6];
	ASSERT_NE(in.ReadString(small, 6), nullptr);
	EXPECT_STREQ(small, L"first");   // cut at nMax - 1

	{
		CStdioFile out(Path(L"wide.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
		// Binary mode converts nothing: no CR is added before \n and no byte order mark is
		// written, which leaves 3 * 2 = 6 bytes.
		out.WriteString(L"宽\n字");
	}
	CStdioFile wide(Path(L"wide.txt"), CFile::modeRead | CFile::typeBinary);
	EXPECT_EQ(wide.GetLength(), 6u);   // three UTF-16 units, as they stand
	ASSERT_TRUE(wide.ReadString(line));
	EXPECT_STREQ(line, L"宽");
	ASSERT_TRUE(wide.ReadString(line));
	EXPECT_STREQ(line, L"字");
	EXPECT_FALSE(wide.ReadString(line));
}

TEST(CTimeValues, PartsAndConversions)
{
	CTime t(2024, 2, 29, 13, 45, 30);
	EXPECT_EQ(t.GetYear(), 2024);
	EXPECT_EQ(t.GetMonth(), 2);
	EXPECT_EQ(t.GetDay(), 29);
	EXPECT_EQ(t.GetHour(), 13);
	EXPECT_EQ(t.GetMinute(), 45);
	EXPECT_EQ(t.GetSecond(), 30);
	// CTime counts the days of the week from 1 for Sunday and SYSTEMTIME from 0, so the same day
	// is 5 here and 4 below.
	EXPECT_EQ(t.GetDayOfWeek(), 5);   // a Thursday
	EXPECT_STREQ(t.Format(L"%Y-%m-%d %H:%M:%S"), L"2024-02-29 13:45:30");
	EXPECT_STREQ(t.Format(L""), L"");

	SYSTEMTIME st;
	ASSERT_TRUE(t.GetAsSystemTime(st));
	EXPECT_EQ(st.wYear, 2024);
	EXPECT_EQ(st.wDayOfWeek, 4);
	EXPECT_EQ(CTime(st), t);

	FILETIME ft, local;
	// st holds local time, while CTime takes a FILETIME as UTC, so the value is converted in
	// between.
	SystemTimeToFileTime(&st, &local);
	LocalFileTimeToFileTime(&local, &ft);
	EXPECT_EQ(CTime(ft), t);

	st.wYear = 1601;
	EXPECT_EQ(CTime(st).GetTime(), 0);   // before 1900: time 0

	// Adds 1 day 02:03:04 to 29 February 13:45:30, which gives 1 March 15:48:34 and so crosses the
	// end of a leap month. The span is 86400 + 7200 + 180 + 4 = 93784 seconds.
	CTime later = t + CTimeSpan(1, 2, 3, 4);
	CTimeSpan span = later - t;
	EXPECT_EQ(span.GetDays(), 1);
	EXPECT_EQ(span.GetHours(), 2);
	EXPECT_EQ(span.GetMinutes(), 3);
	EXPECT_EQ(span.GetSeconds(), 4);
	EXPECT_EQ(span.GetTotalSeconds(), 93784);
	// %D is the number of whole days without padding, the time parts have two digits, and %% gives
	// one percent sign.
	EXPECT_STREQ(span.Format(L"%D days %H:%M:%S %%"), L"1 days 02:03:04 %");
	EXPECT_EQ(later.GetDay(), 1);
	EXPECT_EQ(later.GetMonth(), 3);
	EXPECT_TRUE(later > t);
	EXPECT_TRUE(t - CTimeSpan(0, 0, 0, 30) < t);

	CTime now = CTime::GetCurrentTime();
	EXPECT_GE(now.GetYear(), 2024);

	// The nearest values on each side of the valid months 1 to 12.
	for (int bad : { 0, 13 })
	{
		try
		{
			CTime invalid(2024, bad, 1, 0, 0, 0);
			ADD_FAILURE() << "month " << bad << " accepted";
		}
		catch (CInvalidArgException* e)
		{
			e->Delete();
		}
	}
}

} // namespace
