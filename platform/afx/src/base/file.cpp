// CFile on Win32 file handles.
#include "afx.h"

// Wraps one Win32 file handle, turning failed calls into CFileException, except in Open and the
// GetStatus functions, which return FALSE. Open fills in the handle, the flag that lets the
// destructor close it, and the full path; Close and Abort reset all three, so the object can be
// opened again. Reading, writing and seeking share the file pointer that Windows keeps with the
// handle, so the object stores no position of its own. The path in m_strFileName serves both the
// name functions and the error reports.
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// The part after the last path separator.
CString NamePart(const CString& path)
{
	// The rightmost of the three separators wins. "C:\dir\a.txt" has its last backslash at 6, so
	// Mid(7) gives "a.txt"; "C:a.txt" is cut after the colon. With no separator nSlash stays -1
	// and Mid(0) returns the whole string.
	int nSlash = path.ReverseFind(L'\\');
	int nForward = path.ReverseFind(L'/');
	if (nForward > nSlash)
		nSlash = nForward;
	int nColon = path.ReverseFind(L':');
	if (nColon > nSlash)
		nSlash = nColon;
	return path.Mid(nSlash + 1);
}

CTime TimeOf(const FILETIME& ft)
{
	// An all-zero FILETIME is treated as no time recorded and gives an empty CTime instead of a
	// date in 1601.
	if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0)
		return CTime();
	try
	{
		return CTime(ft);
	}
	catch (CException* e)
	{
		// A time that CTime rejects becomes an empty one, so a single odd timestamp does not make
		// GetStatus fail.
		e->Delete();
		return CTime();
	}
}

} // namespace

CFile::CFile()
	: m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE)
{
}

// Wraps a handle opened elsewhere. The destructor leaves it open because m_bCloseOnDelete is
// FALSE, but an explicit Close or Abort does close it. The file name stays empty until SetFilePath
// is called.
CFile::CFile(HANDLE hFile)
	: m_hFile(hFile), m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags)
	: m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE)
{
	// Open reports through a local exception object, whose cause, system error and name are then
	// thrown as a new exception.
	CFileException e;
	if (!Open(lpszFileName, nOpenFlags, &e))
		AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
	// Closed without throwing: an exception must not leave a destructor.
	if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete)
		Abort();
}

// Returns FALSE on failure instead of throwing, with the reason in pError if one was given. The
// members are set after CreateFileW has succeeded, so a failed call leaves the object closed and
// unchanged.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
	if (pError != NULL)
	{
		pError->m_cause = CFileException::none;
		pError->m_lOsError = -1;
		pError->m_strFileName = lpszFileName;
	}
	if (m_hFile != INVALID_HANDLE_VALUE)
	{
		// Already open: refused, the open file stays as it is.
		if (pError != NULL)
			pError->m_cause = CFileException::genericException;
		return FALSE;
	}
	// The text and binary bits have no effect here: the bytes go through unconverted either way.
	nOpenFlags &= ~(UINT)typeBinary;
	nOpenFlags &= ~(UINT)typeText;

	// The full path is what the object reports afterwards.
	CString strFullPath;
	if (lpszFileName != NULL && *lpszFileName != 0)
	{
		DWORD n = GetFullPathNameW(lpszFileName, MAX_PATH, strFullPath.GetBuffer(MAX_PATH), NULL);
		// On success GetFullPathNameW returns the length without the terminator; if the buffer is
		// too small, it returns the size needed including it. A result of MAX_PATH or more
		// therefore means nothing usable was written, and the path is fetched again with a buffer
		// of the size asked for.
		if (n == 0 || n >= MAX_PATH)
		{
			strFullPath.ReleaseBuffer(0);
			n = GetFullPathNameW(lpszFileName, 0, NULL, NULL);
			if (n != 0)
			{
				GetFullPathNameW(lpszFileName, n, strFullPath.GetBuffer((int)n), NULL);
				strFullPath.ReleaseBuffer();
			}
		}
		else
		{
			strFullPath.ReleaseBuffer((int)n);
		}
	}
	// If no full path could be made, the name is kept as the caller gave it.
	if (strFullPath.IsEmpty())
		strFullPath = lpszFileName;

	DWORD dwAccess = 0;
	// The low two bits are an access value, not separate flags, so they are compared as a whole.
	// The unused combination falls back to reading.
	switch (nOpenFlags & 3)
	{
	case modeRead: dwAccess = GENERIC_READ; break;
	case modeWrite: dwAccess = GENERIC_WRITE; break;
	case modeReadWrite: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
	default: dwAccess = GENERIC_READ; break;
	}
	DWORD dwShare = 0;
	switch (nOpenFlags & 0x70)
	{
	case shareCompat:
	case shareExclusive: dwShare = 0; break;
	case shareDenyWrite: dwShare = FILE_SHARE_READ; break;
	case shareDenyRead: dwShare = FILE_SHARE_WRITE; break;
	case shareDenyNone: dwShare = FILE_SHARE_WRITE | FILE_SHARE_READ; break;
	default: dwShare = 0; break;
	}
	SECURITY_ATTRIBUTES sa = { sizeof(sa), NULL, (nOpenFlags & modeNoInherit) == 0 };
	DWORD dwCreate = OPEN_EXISTING;
	// modeNoTruncate matters only together with modeCreate: OPEN_ALWAYS keeps the content of an
	// existing file, CREATE_ALWAYS empties it. Without modeCreate the file must already exist.
	if (nOpenFlags & modeCreate)
		dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
	DWORD dwFlags = FILE_ATTRIBUTE_NORMAL;
	if (nOpenFlags & osNoBuffer)
		dwFlags |= FILE_FLAG_NO_BUFFERING;
	if (nOpenFlags & osWriteThrough)
		dwFlags |= FILE_FLAG_WRITE_THROUGH;
	if (nOpenFlags & osRandomAccess)
		dwFlags |= FILE_FLAG_RANDOM_ACCESS;
	if (nOpenFlags & osSequentialScan)
		dwFlags |= FILE_FLAG_SEQUENTIAL_SCAN;

	HANDLE hFile = ::CreateFileW(lpszFileName != NULL ? lpszFileName : L"", dwAccess, dwShare,
		&sa, dwCreate, dwFlags, NULL);
	if (hFile == INVALID_HANDLE_VALUE)
	{
		// Fetched before anything else, since a later system call could overwrite the error code.
		DWORD dwError = GetLastError();
		if (pError != NULL)
		{
			pError->m_lOsError = (LONG)dwError;
			pError->m_cause = CFileException::OsErrorToException((LONG)dwError);
		}
		return FALSE;
	}
	m_hFile = hFile;
	m_bCloseOnDelete = TRUE;
	m_strFileName = strFullPath;
	return TRUE;
}

// Returns the number of bytes read, which may be less than nCount; at the end of a disk file it is
// 0, not an exception.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
	if (nCount == 0)
		return 0;
	if (lpBuf == NULL)
		AfxThrowInvalidArgException();
	DWORD dwRead = 0;
	if (!::ReadFile(m_hFile, lpBuf, nCount, &dwRead, NULL))
		CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
	return (UINT)dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
	if (nCount == 0)
		return;
	if (lpBuf == NULL)
		AfxThrowInvalidArgException();
	DWORD dwWritten = 0;
	if (!::WriteFile(m_hFile, lpBuf, nCount, &dwWritten, NULL))
		CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
	// A write that stops short means the disk is full.
	if (dwWritten != nCount)
		AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
	// The origin is translated explicitly, and an unknown value is refused before the file pointer
	// moves.
	DWORD dwMethod = nFrom == begin ? FILE_BEGIN : nFrom == current ? FILE_CURRENT : nFrom == end ? FILE_END : 0xFFFFFFFF;
	if (dwMethod == 0xFFFFFFFF)
		AfxThrowInvalidArgException();
	LARGE_INTEGER li, result;
	li.QuadPart = lOff;
	if (!::SetFilePointerEx(m_hFile, li, &result, dwMethod))
		CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
	return (ULONGLONG)result.QuadPart;
}

ULONGLONG CFile::GetLength() const
{
	LARGE_INTEGER li;
	if (!::GetFileSizeEx(m_hFile, &li))
		CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
	return (ULONGLONG)li.QuadPart;
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
	// SetEndOfFile cuts or extends the file at the current pointer, so the pointer has to move
	// first. It stays at the new end afterwards.
	Seek((LONGLONG)dwNewLen, begin);
	if (!::SetEndOfFile(m_hFile))
		CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
}

ULONGLONG CFile::GetPosition() const
{
	LARGE_INTEGER zero, result;
	// Moving by zero from the current position changes nothing but returns the position.
	zero.QuadPart = 0;
	if (!::SetFilePointerEx(m_hFile, zero, &result, FILE_CURRENT))
		CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
	return (ULONGLONG)result.QuadPart;
}

void CFile::Flush()
{
	if (m_hFile == INVALID_HANDLE_VALUE)
		return;
	if (!::FlushFileBuffers(m_hFile))
		CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
}

void CFile::Close()
{
	BOOL bError = FALSE;
	DWORD dwError = 0;
	if (m_hFile != INVALID_HANDLE_VALUE)
	{
		bError = !::CloseHandle(m_hFile);
		// Meaningful only when bError is set; saved here because the string work below may change
		// the last error.
		dwError = GetLastError();
	}
	// The state is cleared before any throw, so after a failed Close the destructor does not try
	// the same handle again. The name is copied first because the exception still needs it.
	m_hFile = INVALID_HANDLE_VALUE;
	m_bCloseOnDelete = FALSE;
	CString strName = m_strFileName;
	m_strFileName.Empty();
	if (bError)
		CFileException::ThrowOsError((LONG)dwError, strName);
}

// Does the same as Close but ignores a failing CloseHandle, which is why the destructor can use
// it.
void CFile::Abort()
{
	if (m_hFile != INVALID_HANDLE_VALUE)
		::CloseHandle(m_hFile);
	m_hFile = INVALID_HANDLE_VALUE;
	m_bCloseOnDelete = FALSE;
	m_strFileName.Empty();
}

CString CFile::GetFileName() const
{
	return NamePart(m_strFileName);
}

CString CFile::GetFileTitle() const
{
	CString name = GetFileName();
	int nDot = name.ReverseFind(L'.');
	// The last extension is dropped: "a.tar.gz" gives "a.tar". A dot at position 0 does not count,
	// so ".profile" stays whole.
	return nDot > 0 ? name.Left(nDot) : name;
}

CString CFile::GetFilePath() const
{
	return m_strFileName;
}

// Changes the reported name only; the file on disk is neither renamed nor reopened.
void CFile::SetFilePath(LPCTSTR lpszNewName)
{
	m_strFileName = lpszNewName;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
	rStatus = CFileStatus();
	size_t n = (size_t)m_strFileName.GetLength();
	// The status holds a fixed array, so a longer path is cut to MAX_PATH - 1 characters plus the
	// terminator.
	if (n >= MAX_PATH)
		n = MAX_PATH - 1;
	wmemcpy(rStatus.m_szFullName, m_strFileName, n);
	rStatus.m_szFullName[n] = 0;
	// A closed file still succeeds, with just the name filled in.
	if (m_hFile == INVALID_HANDLE_VALUE)
		return TRUE;
	BY_HANDLE_FILE_INFORMATION info;
	if (!::GetFileInformationByHandle(m_hFile, &info))
		return FALSE;
	rStatus.m_ctime = TimeOf(info.ftCreationTime);
	rStatus.m_atime = TimeOf(info.ftLastAccessTime);
	rStatus.m_mtime = TimeOf(info.ftLastWriteTime);
	// The size arrives in two 32-bit halves. The high half is widened before the shift: high 1 and
	// low 0 give 4294967296.
	rStatus.m_size = ((ULONGLONG)info.nFileSizeHigh << 32) | info.nFileSizeLow;
	// Just the low eight attribute bits fit: archive (0x20) is kept, compressed (0x800) is lost.
	rStatus.m_attribute = (BYTE)info.dwFileAttributes;
	return TRUE;
}

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
	rStatus = CFileStatus();
	if (lpszFileName == NULL || *lpszFileName == 0)
		return FALSE;
	DWORD n = GetFullPathNameW(lpszFileName, MAX_PATH, rStatus.m_szFullName, NULL);
	// Here a path that does not fit is a failure, unlike in the member function, which shortens
	// it.
	if (n == 0 || n >= MAX_PATH)
	{
		rStatus.m_szFullName[0] = 0;
		return FALSE;
	}
	WIN32_FILE_ATTRIBUTE_DATA data;
	if (!::GetFileAttributesExW(lpszFileName, GetFileExInfoStandard, &data))
		return FALSE;
	rStatus.m_ctime = TimeOf(data.ftCreationTime);
	rStatus.m_atime = TimeOf(data.ftLastAccessTime);
	rStatus.m_mtime = TimeOf(data.ftLastWriteTime);
	rStatus.m_size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
	rStatus.m_attribute = (BYTE)data.dwFileAttributes;
	return TRUE;
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
	if (!::MoveFileW(lpszOldName, lpszNewName))
		CFileException::ThrowOsError((LONG)GetLastError(), lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName)
{
	if (!::DeleteFileW(lpszFileName))
		CFileException::ThrowOsError((LONG)GetLastError(), lpszFileName);
}
