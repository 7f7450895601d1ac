// CStdioFile: line-oriented files on a C run-time stream over the CFile handle.
#include "afx.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile()
	: m_pStream(NULL), m_bText(TRUE)
{
}

// Wraps a stream that is already open. m_hFile becomes the system handle under the stream's
// descriptor, so both name one file. m_bText starts as TRUE whatever mode the stream was opened
// in.
CStdioFile::CStdioFile(FILE* pOpenStream)
	: m_pStream(pOpenStream), m_bText(TRUE)
{
	if (pOpenStream != NULL)
		m_hFile = (HANDLE)_get_osfhandle(_fileno(pOpenStream));
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags)
	: m_pStream(NULL), m_bText(TRUE)
{
	CFileException e;
	if (!Open(lpszFileName, nOpenFlags, &e))
		AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile()
{
	// Abort is used because Close throws when fclose fails, and a destructor must not throw.
	if (m_pStream != NULL && m_bCloseOnDelete)
		Abort();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
	// An object that already has a stream refuses a second Open and keeps the first stream as it
	// was.
	if (m_pStream != NULL)
	{
		if (pError != NULL)
		{
			pError->m_cause = CFileException::genericException;
			pError->m_strFileName = lpszFileName;
		}
		return FALSE;
	}
	// The text and binary bits concern the stream mode built below, so the base class gets the
	// flags without them.
	if (!CFile::Open(lpszFileName, nOpenFlags & ~(UINT)(typeText | typeBinary), pError))
		return FALSE;

	// The stream mode that matches the open flags: create or append for writing, '+' when
	// the reading and writing parts differ, 't' or 'b'.
	wchar_t szMode[4];
	int nMode = 0;
	// Up to three letters and the terminator fill szMode. For example, modeCreate with
	// modeReadWrite and typeBinary gives "w+b", modeCreate with modeWrite gives "wt", and
	// modeWrite alone gives "at", which keeps the existing contents.
	if (nOpenFlags & modeCreate)
		szMode[nMode++] = (nOpenFlags & modeNoTruncate) ? L'a' : L'w';
	else if (nOpenFlags & modeWrite)
		szMode[nMode++] = L'a';
	else
		szMode[nMode++] = L'r';
	if ((szMode[0] == L'r' && (nOpenFlags & modeReadWrite)) ||
		(szMode[0] != L'r' && !(nOpenFlags & modeWrite)))
		szMode[nMode++] = L'+';
	int nFlags = _O_RDONLY | _O_TEXT;
	if (nOpenFlags & (modeWrite | modeReadWrite))
		nFlags ^= _O_RDONLY;
	m_bText = (nOpenFlags & typeBinary) == 0;
	if (!m_bText)
	{
		szMode[nMode++] = L'b';
		nFlags ^= _O_TEXT;
	}
	else
	{
		szMode[nMode++] = L't';
	}
	szMode[nMode] = 0;

	int fd = _open_osfhandle((intptr_t)m_hFile, nFlags);
	FILE* pStream = fd != -1 ? _wfdopen(fd, szMode) : NULL;
	if (pStream == NULL)
	{
		// Once _open_osfhandle succeeds the descriptor owns the handle, so exactly one of the two
		// calls may close it. Closing both would close the handle twice.
		if (fd != -1)
			_close(fd);   // closes the handle too
		else
			::CloseHandle(m_hFile);
		m_hFile = INVALID_HANDLE_VALUE;
		m_bCloseOnDelete = FALSE;
		if (pError != NULL)
		{
			pError->m_cause = CFileException::ErrnoToException(errno);
			pError->m_lOsError = _doserrno;
		}
		m_strFileName.Empty();
		return FALSE;
	}
	m_pStream = pStream;
	return TRUE;
}

BOOL CStdioFile::ReadString(CString& rString)
{
	rString.Empty();
	if (m_pStream == NULL)
		AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
	if (m_bText)
	{
		// The line is gathered as bytes and converted once at the end, so a double-byte character
		// that straddles two chunks stays whole. A line of 300 bytes arrives as 255 bytes, then 45
		// and the newline.
		CStringA line;
		char chunk[256];
		for (;;)
		{
			if (fgets(chunk, sizeof(chunk), m_pStream) == NULL)
			{
				// fgets returns NULL both at the end of the file and on failure, and ferror tells
				// them apart. At the end, bytes already gathered still count as a last line
				// without a newline.
				if (ferror(m_pStream))
				{
					clearerr(m_pStream);
					CFileException::ThrowErrno(errno, m_strFileName);
				}
				break;
			}
			line += chunk;
			size_t n = strlen(chunk);
			if (n == 0 || chunk[n - 1] == '\n')
				break;
		}
		int nLen = line.GetLength();
		// A blank line still holds its newline here, so it gives TRUE with an empty string. FALSE
		// means nothing was left to read.
		if (nLen == 0)
			return FALSE;
		if (line[nLen - 1] == '\n')
			--nLen;
		rString = CString(line.GetString(), nLen);
		return TRUE;
	}

	// In binary mode the stream holds wide characters, which go into rString without conversion.
	wchar_t chunk[256];
	for (;;)
	{
		if (fgetws(chunk, 256, m_pStream) == NULL)
		{
			if (ferror(m_pStream))
			{
				clearerr(m_pStream);
				CFileException::ThrowErrno(errno, m_strFileName);
			}
			break;
		}
		rString += chunk;
		size_t n = wcslen(chunk);
		if (n == 0 || chunk[n - 1] == L'\n')
			break;
	}
	int nLen = rString.GetLength();
	if (nLen == 0)
		return FALSE;
	if (rString[nLen - 1] == L'\n')
		rString.Truncate(nLen - 1);
	return TRUE;
}

// Reads at most nMax - 1 characters and, unlike the CString overload, keeps the newline in the
// result. NULL means the end of the file.
LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
	if (lpsz == NULL || nMax == 0)
		AfxThrowInvalidArgException();
	if (m_pStream == NULL)
		AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
	if (!m_bText)
	{
		LPTSTR p = fgetws(lpsz, (int)nMax, m_pStream);
		if (p == NULL && ferror(m_pStream))
		{
			clearerr(m_pStream);
			CFileException::ThrowErrno(errno, m_strFileName);
		}
		return p;
	}
	// At most nMax - 1 bytes give at most nMax - 1 characters.
	CStringA bytes;
	LPSTR pBytes = bytes.GetBuffer((int)nMax);
	if (fgets(pBytes, (int)nMax, m_pStream) == NULL)
	{
		bytes.ReleaseBuffer(0);
		if (ferror(m_pStream))
		{
			clearerr(m_pStream);
			CFileException::ThrowErrno(errno, m_strFileName);
		}
		return NULL;
	}
	bytes.ReleaseBuffer();
	int nBytes = bytes.GetLength();
	// A double-byte character cut in two is left for the next read.
	if (nBytes > 1 && bytes[nBytes - 1] != '\n')
	{
		int nLead = 0;
		for (int i = 0; i < nBytes; ++i)
		{
			// Whether a byte is a lead byte depends on what precedes it, so the scan runs from the
			// start and steps over whole pairs. nLead is set only when the last byte begins a
			// pair.
			if (IsDBCSLeadByte((BYTE)bytes[i]) && i + 1 < nBytes)
				++i;
			else if (IsDBCSLeadByte((BYTE)bytes[i]))
				nLead = 1;
		}
		if (nLead)
		{
			// With nMax 4 and the bytes 'a', 'b' and a lead byte, the lead byte goes back to the
			// stream and "ab" is returned. The next read then gets the pair complete.
			ungetc((unsigned char)bytes[nBytes - 1], m_pStream);
			--nBytes;
		}
	}
	int nWide = MultiByteToWideChar(CP_ACP, 0, bytes, nBytes, lpsz, (int)nMax - 1);
	lpsz[nWide > 0 ? nWide : 0] = 0;
	return lpsz;
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
	if (lpsz == NULL)
		AfxThrowInvalidArgException();
	if (m_pStream == NULL)
		AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
	int nResult;
	if (m_bText)
	{
		// Text mode stores CP_ACP bytes. No newline is added, so the caller supplies the line
		// ends.
		CStringA narrow(lpsz);
		nResult = fputs(narrow, m_pStream);
	}
	else
	{
		nResult = fputws(lpsz, m_pStream);
	}
	if (nResult == EOF)
		CFileException::ThrowErrno(errno, m_strFileName);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
	if (nCount == 0)
		return 0;
	if (m_pStream == NULL)
		AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
	size_t n = fread(lpBuf, 1, nCount, m_pStream);
	// Bytes that arrived before an error are returned as a short count. The exception is thrown
	// only when nothing was read.
	if (n == 0 && ferror(m_pStream))
	{
		clearerr(m_pStream);
		CFileException::ThrowErrno(errno, m_strFileName);
	}
	return (UINT)n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
	if (m_pStream == NULL)
		AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
	if (fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
		CFileException::ThrowErrno(errno, m_strFileName);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
	if (m_pStream == NULL)
		AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
	int nOrigin = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
	// The stream is moved, not the bare handle, so that its buffer and position stay in step.
	if (_fseeki64(m_pStream, lOff, nOrigin) != 0)
		AfxThrowFileException(CFileException::badSeek, _doserrno, m_strFileName);
	return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const
{
	if (m_pStream == NULL)
		AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
	__int64 pos = _ftelli64(m_pStream);
	if (pos < 0)
		AfxThrowFileException(CFileException::invalidFile, _doserrno, m_strFileName);
	return (ULONGLONG)pos;
}

ULONGLONG CStdioFile::GetLength() const
{
	if (m_pStream == NULL)
		AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
	// Written data may still sit in the stream's buffer, where the base class can't count it.
	fflush(m_pStream);
	return CFile::GetLength();
}

void CStdioFile::Flush()
{
	if (m_pStream != NULL && fflush(m_pStream) != 0)
		AfxThrowFileException(CFileException::diskFull, _doserrno, m_strFileName);
}

void CStdioFile::Close()
{
	int nErr = 0;
	if (m_pStream != NULL)
		nErr = fclose(m_pStream);   // closes the handle as well
	// The members are reset before the throw, because fclose ends the stream even when it fails
	// and a second fclose on it would be invalid. The name is copied first so the exception can
	// still carry it.
	m_pStream = NULL;
	m_hFile = INVALID_HANDLE_VALUE;
	m_bCloseOnDelete = FALSE;
	CString strName = m_strFileName;
	m_strFileName.Empty();
	if (nErr != 0)
		AfxThrowFileException(CFileException::diskFull, _doserrno, strName);
}

void CStdioFile::Abort()
{
	// A stream that this object is not to close is merely let go. A failing fclose is not
	// reported.
	if (m_pStream != NULL && m_bCloseOnDelete)
		fclose(m_pStream);
	m_pStream = NULL;
	m_hFile = INVALID_HANDLE_VALUE;
	m_bCloseOnDelete = FALSE;
	m_strFileName.Empty();
}
