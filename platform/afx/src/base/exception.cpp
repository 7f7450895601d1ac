// The exception family and the AfxThrow functions.
#include "afx.h"

#include <errno.h>

namespace {

// Copies a message into the caller's buffer, cut and terminated. TRUE when there is a text.
BOOL CopyMessage(LPTSTR lpszError, UINT nMaxError, LPCTSTR pszText, PUINT pnHelpContext)
{
	// Cleared before any early return, so the caller never reads an unset help context even when
	// the result is FALSE.
	if (pnHelpContext != NULL)
		*pnHelpContext = 0;
	// With no room even for a terminator nothing is written. This also keeps nMaxError - 1 below
	// from wrapping round to a huge value.
	if (lpszError == NULL || nMaxError == 0)
		return FALSE;
	if (pszText == NULL || *pszText == 0)
	{
		// The buffer becomes an empty string, so a caller who ignores the FALSE result still has
		// valid text.
		lpszError[0] = 0;
		return FALSE;
	}
	// One place is kept for the terminator: with nMaxError 8, "Out of memory." is cut from 14
	// characters to 7 and the buffer holds "Out of " and a zero.
	size_t n = wcslen(pszText);
	if (n > nMaxError - 1)
		n = nMaxError - 1;
	memcpy(lpszError, pszText, n * sizeof(TCHAR));
	lpszError[n] = 0;
	return TRUE;
}

} // namespace

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CException, CObject)

CException::CException()
	: m_bAutoDelete(TRUE)
{
}

// Pass FALSE for an object that was not made with new, such as the static ones thrown below, so
// that Delete leaves it alone.
CException::CException(BOOL bAutoDelete)
	: m_bAutoDelete(bAutoDelete)
{
}

CException::~CException()
{
}

// Handlers call this instead of delete, since they cannot tell a shared exception from one on the
// heap. After the call the pointer must be treated as gone.
void CException::Delete()
{
	if (m_bAutoDelete > 0)
		delete this;
}

// The base class has no text: passing NULL makes CopyMessage empty the buffer and return FALSE.
// Derived classes override this to supply one.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
	return CopyMessage(lpszError, nMaxError, NULL, pnHelpContext);
}

// Releases the exception held by the link when the link goes out of scope. It goes through Delete,
// so a shared static exception survives.
AFX_EXCEPTION_LINK::~AFX_EXCEPTION_LINK()
{
	if (m_pException != NULL)
		m_pException->Delete();
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSimpleException, CException)

CSimpleException::CSimpleException()
	: m_pszMessage(NULL)
{
}

// Leaves the message NULL; the classes made by AFX_SIMPLE_EXCEPTION set it in their constructor
// bodies, after this has run.
CSimpleException::CSimpleException(BOOL bAutoDelete)
	: CException(bAutoDelete), m_pszMessage(NULL)
{
}

CSimpleException::~CSimpleException()
{
}

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
	return CopyMessage(lpszError, nMaxError, m_pszMessage, pnHelpContext);
}

// Only the pointer to text is stored, never a copy, so text must outlive the object, as a string
// literal does. Both constructors set it, so heap and shared objects report the same message.
#define AFX_SIMPLE_EXCEPTION(class_name, text) \
	IMPLEMENT_DYNAMIC(class_name, CSimpleException) \
	class_name::class_name() { m_pszMessage = text; } \
	class_name::class_name(BOOL bAutoDelete) : CSimpleException(bAutoDelete) \
		{ m_pszMessage = text; } \
	class_name::~class_name() {}

// CUserException alone has a NULL text, so its GetErrorMessage returns FALSE and gives an empty
// string.
AFX_SIMPLE_EXCEPTION(CMemoryException, L"Out of memory.")
AFX_SIMPLE_EXCEPTION(CNotSupportedException, L"An unsupported operation was attempted.")
AFX_SIMPLE_EXCEPTION(CInvalidArgException, L"Encountered an improper argument.")
AFX_SIMPLE_EXCEPTION(CResourceException, L"A required resource was unavailable.")
AFX_SIMPLE_EXCEPTION(CUserException, NULL)

// The shared objects are made on first use: a memory exception must not need memory.
void AFXAPI AfxThrowMemoryException()
{
	// Built with FALSE, so that a handler's call to Delete does not try to free static storage. It
	// is thrown by pointer, and handlers must catch a pointer type.
	static CMemoryException s_exception(FALSE);
	throw &s_exception;
}

void AFXAPI AfxThrowInvalidArgException()
{
	static CInvalidArgException s_exception(FALSE);
	throw &s_exception;
}

void AFXAPI AfxThrowNotSupportedException()
{
	static CNotSupportedException s_exception(FALSE);
	throw &s_exception;
}

void AFXAPI AfxThrowResourceException()
{
	static CResourceException s_exception(FALSE);
	throw &s_exception;
}

void AFXAPI AfxThrowUserException()
{
	// Unlike the shared ones above, this is a new object with auto-delete on, so the handler that
	// ends it must call Delete.
	throw new CUserException;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
	: m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

CFileException::~CFileException()
{
}

// Throws with both the portable cause and the raw system code, so a handler can test m_cause and
// still read the exact error from m_lOsError.
void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
	AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
	// The cause comes from nErrno, but the system code stored is _doserrno, which the C runtime
	// sets with its own failures. Call this right after the failing runtime function, before
	// another one changes that value.
	AfxThrowFileException(ErrnoToException(nErrno), _doserrno, lpszFileName);
}

// Maps a Windows error code to one of the class's causes by searching a table. Many codes share a
// cause: ERROR_HANDLE_DISK_FULL and ERROR_DISK_FULL both give diskFull.
int PASCAL CFileException::OsErrorToException(LONG lOsError)
{
	struct Row { LONG error; int cause; };
	static const Row rows[] = {
		{ NO_ERROR, none },
		{ ERROR_FILE_NOT_FOUND, fileNotFound },
		{ ERROR_PATH_NOT_FOUND, badPath },
		{ ERROR_TOO_MANY_OPEN_FILES, tooManyOpenFiles },
		{ ERROR_ACCESS_DENIED, accessDenied },
		{ ERROR_INVALID_HANDLE, invalidFile },
		{ ERROR_BAD_FORMAT, invalidFile },
		{ ERROR_INVALID_ACCESS, accessDenied },
		{ ERROR_INVALID_DRIVE, badPath },
		{ ERROR_CURRENT_DIRECTORY, removeCurrentDir },
		{ ERROR_NOT_SAME_DEVICE, badPath },
		{ ERROR_NO_MORE_FILES, fileNotFound },
		{ ERROR_WRITE_PROTECT, accessDenied },
		{ ERROR_BAD_UNIT, hardIO },
		{ ERROR_NOT_READY, hardIO },
		{ ERROR_BAD_COMMAND, hardIO },
		{ ERROR_CRC, hardIO },
		{ ERROR_BAD_LENGTH, badSeek },
		{ ERROR_SEEK, badSeek },
		{ ERROR_NOT_DOS_DISK, invalidFile },
		{ ERROR_SECTOR_NOT_FOUND, badSeek },
		{ ERROR_WRITE_FAULT, accessDenied },
		{ ERROR_READ_FAULT, badSeek },
		{ ERROR_SHARING_VIOLATION, sharingViolation },
		{ ERROR_LOCK_VIOLATION, lockViolation },
		{ ERROR_WRONG_DISK, badSeek },
		{ ERROR_SHARING_BUFFER_EXCEEDED, tooManyOpenFiles },
		{ ERROR_HANDLE_EOF, endOfFile },
		{ ERROR_HANDLE_DISK_FULL, diskFull },
		{ ERROR_DUP_NAME, badPath },
		{ ERROR_BAD_NETPATH, badPath },
		{ ERROR_NETWORK_BUSY, accessDenied },
		{ ERROR_DEV_NOT_EXIST, badPath },
		{ ERROR_ADAP_HDW_ERR, hardIO },
		{ ERROR_BAD_NET_RESP, accessDenied },
		{ ERROR_UNEXP_NET_ERR, hardIO },
		{ ERROR_BAD_REM_ADAP, invalidFile },
		{ ERROR_NO_SPOOL_SPACE, directoryFull },
		{ ERROR_NETNAME_DELETED, accessDenied },
		{ ERROR_NETWORK_ACCESS_DENIED, accessDenied },
		{ ERROR_BAD_DEV_TYPE, invalidFile },
		{ ERROR_BAD_NET_NAME, badPath },
		{ ERROR_TOO_MANY_NAMES, tooManyOpenFiles },
		{ ERROR_SHARING_PAUSED, badPath },
		{ ERROR_REQ_NOT_ACCEP, accessDenied },
		{ ERROR_FILE_EXISTS, accessDenied },
		{ ERROR_CANNOT_MAKE, accessDenied },
		{ ERROR_ALREADY_ASSIGNED, badPath },
		{ ERROR_INVALID_PASSWORD, accessDenied },
		{ ERROR_NET_WRITE_FAULT, hardIO },
		{ ERROR_DISK_CHANGE, fileNotFound },
		{ ERROR_DRIVE_LOCKED, lockViolation },
		{ ERROR_BUFFER_OVERFLOW, badPath },
		{ ERROR_DISK_FULL, diskFull },
		{ ERROR_NO_MORE_SEARCH_HANDLES, tooManyOpenFiles },
		{ ERROR_INVALID_TARGET_HANDLE, invalidFile },
		{ ERROR_INVALID_CATEGORY, hardIO },
		{ ERROR_INVALID_NAME, badPath },
		{ ERROR_INVALID_LEVEL, badPath },
		{ ERROR_NO_VOLUME_LABEL, badPath },
		{ ERROR_NEGATIVE_SEEK, badSeek },
		{ ERROR_SEEK_ON_DEVICE, badSeek },
		{ ERROR_DIR_NOT_ROOT, badPath },
		{ ERROR_DIR_NOT_EMPTY, removeCurrentDir },
		{ ERROR_LABEL_TOO_LONG, badPath },
		{ ERROR_BAD_PATHNAME, badPath },
		{ ERROR_LOCK_FAILED, lockViolation },
		{ ERROR_BUSY, accessDenied },
		{ ERROR_INVALID_ORDINAL, invalidFile },
		{ ERROR_ALREADY_EXISTS, accessDenied },
		{ ERROR_INVALID_EXE_SIGNATURE, invalidFile },
		{ ERROR_BAD_EXE_FORMAT, invalidFile },
		{ ERROR_FILENAME_EXCED_RANGE, badPath },
		{ ERROR_META_EXPANSION_TOO_LONG, badPath },
		{ ERROR_DIRECTORY, badPath },
		{ ERROR_OPERATION_ABORTED, hardIO },
		{ ERROR_IO_INCOMPLETE, hardIO },
		{ ERROR_IO_PENDING, hardIO },
		{ ERROR_SWAPERROR, accessDenied },
	};
	// The search is linear and the first match wins, so the rows need no order, but a second row
	// for the same code would have no effect.
	for (const Row& row : rows)
	{
		if (row.error == lOsError)
			return row.cause;
	}
	// A code without a row still counts as an error; only NO_ERROR maps to none.
	return genericException;
}

// The counterpart of OsErrorToException for C runtime errors, with fewer cases; a value not
// listed, 0 included, gives genericException.
int PASCAL CFileException::ErrnoToException(int nErrno)
{
	switch (nErrno)
	{
	case EPERM:
	case EACCES: return accessDenied;
	case EBADF: return invalidFile;
	case EDEADLOCK: return sharingViolation;
	case EMFILE: return tooManyOpenFiles;
	case ENOENT:
	case ENFILE: return fileNotFound;
	case ENOSPC: return diskFull;
	case EINVAL:
	case EIO: return hardIO;
	default: return genericException;
	}
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
	// Indexed by m_cause, so the order must follow the cause values, and a new cause needs its
	// text at the matching place.
	static const LPCTSTR texts[] = {
		L"No error occurred.",
		L"An unknown error occurred while accessing %s.",
		L"%s was not found.",
		L"%s contains an incorrect path.",
		L"%s could not be opened because there are too many open files.",
		L"Access to %s was denied.",
		L"An incorrect file handle was associated with %s.",
		L"%s could not be removed because it is the current directory.",
		L"%s could not be created because the directory is full.",
		L"Seek failed on %s.",
		L"A hardware I/O error was reported while accessing %s.",
		L"A sharing violation occurred while accessing %s.",
		L"A locking violation occurred while accessing %s.",
		L"Disk full while accessing %s.",
		L"An attempt was made to access %s past its end.",
	};
	// Works on a copy because m_cause may hold any int given to the constructor. There are 15
	// texts, so 0 to 14 are used as they are, while -1 or 15 falls back to genericException
	// instead of reading outside the table.
	int cause = m_cause;
	if (cause < 0 || cause >= (int)(sizeof(texts) / sizeof(texts[0])))
		cause = genericException;
	CString text;
	// The first text has no %s and simply ignores the argument. The name is passed as data, so a
	// percent sign in a file name is not taken as a format.
	text.Format(texts[cause], m_strFileName.IsEmpty() ? L"an unnamed file" : m_strFileName.GetString());
	// CopyMessage copies the characters, so nothing refers to the local string after it is
	// destroyed.
	return CopyMessage(lpszError, nMaxError, text, pnHelpContext);
}

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
	// The exception is on the heap with auto-delete on, so whoever handles it must call Delete.
	// ThrowOsError and ThrowErrno both end here.
	throw new CFileException(cause, lOsError, lpszFileName);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
	: m_cause(cause), m_strFileName(lpszArchiveName)
{
}

CArchiveException::~CArchiveException()
{
}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
	// Also ordered by cause value, but for this class's own causes, so the two tables cannot be
	// shared.
	static const LPCTSTR texts[] = {
		L"No error occurred.",
		L"An unexpected error occurred while reading %s.",
		L"An attempt was made to write to the reading %s.",
		L"An unexpected end of file was encountered while reading %s.",
		L"An attempt was made to read from the writing %s.",
		L"%s has a bad format.",
		L"%s contained an unexpected object.",
		L"%s contains an incorrect schema.",
	};
	// With 8 texts the valid range is 0 to 7; other values are reported as genericException.
	int cause = m_cause;
	if (cause < 0 || cause >= (int)(sizeof(texts) / sizeof(texts[0])))
		cause = genericException;
	CString text;
	text.Format(texts[cause], m_strFileName.IsEmpty() ? L"an unnamed file" : m_strFileName.GetString());
	return CopyMessage(lpszError, nMaxError, text, pnHelpContext);
}

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
	// Like a file exception, this one is allocated for each throw and released by the handler
	// through Delete.
	throw new CArchiveException(cause, lpszArchiveName);
}
