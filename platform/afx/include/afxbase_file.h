// CTime and CTimeSpan, CFile and CStdioFile, CArchive. Included by afx.h.
#pragma once
#include "afx.h"

#include <stdio.h>
#include <time.h>

class CMapPtrToPtr;
class CPtrArray;
class CByteArray;

// ---------------------------------------------------------------------------------------------
// Time: seconds since 1970-01-01 00:00 UTC in 64 bits; the parts are in local time.

class AFX_API CTimeSpan
{
public:
	CTimeSpan() : m_timeSpan(0) {}
	CTimeSpan(__time64_t time) : m_timeSpan(time) {}
	CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

	LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
	LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
	LONG GetHours() const { return (LONG)(GetTotalHours() - GetDays() * 24); }
	LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
	LONG GetMinutes() const { return (LONG)(GetTotalMinutes() - GetTotalHours() * 60); }
	LONGLONG GetTotalSeconds() const { return m_timeSpan; }
	LONG GetSeconds() const { return (LONG)(GetTotalSeconds() - GetTotalMinutes() * 60); }
	__time64_t GetTimeSpan() const { return m_timeSpan; }

	CTimeSpan operator+(CTimeSpan span) const { return CTimeSpan(m_timeSpan + span.m_timeSpan); }
	CTimeSpan operator-(CTimeSpan span) const { return CTimeSpan(m_timeSpan - span.m_timeSpan); }
	CTimeSpan& operator+=(CTimeSpan span) { m_timeSpan += span.m_timeSpan; return *this; }
	CTimeSpan& operator-=(CTimeSpan span) { m_timeSpan -= span.m_timeSpan; return *this; }
	bool operator==(CTimeSpan span) const { return m_timeSpan == span.m_timeSpan; }
	bool operator!=(CTimeSpan span) const { return m_timeSpan != span.m_timeSpan; }
	bool operator<(CTimeSpan span) const { return m_timeSpan < span.m_timeSpan; }
	bool operator>(CTimeSpan span) const { return m_timeSpan > span.m_timeSpan; }
	bool operator<=(CTimeSpan span) const { return m_timeSpan <= span.m_timeSpan; }
	bool operator>=(CTimeSpan span) const { return m_timeSpan >= span.m_timeSpan; }

	// %D days, %H hours, %M minutes, %S seconds (two digits each but days), %% a percent.
	CString Format(LPCTSTR pszFormat) const;

private:
	__time64_t m_timeSpan;
};

class AFX_API CTime
{
public:
	static CTime WINAPI GetCurrentTime();

	CTime() : m_time(0) {}
	CTime(__time64_t time) : m_time(time) {}
	// Local time; a part out of range or a time that cannot be represented throws
	// CInvalidArgException. nDST: 1 summer time, 0 standard time, -1 as the date has it.
	CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
	CTime(WORD wDosDate, WORD wDosTime, int nDST = -1);
	// A year before 1900 gives the time 0.
	CTime(const SYSTEMTIME& st, int nDST = -1);
	CTime(const FILETIME& ft, int nDST = -1);

	CTime& operator=(__time64_t time) { m_time = time; return *this; }

	__time64_t GetTime() const { return m_time; }
	struct tm* GetLocalTm(struct tm* ptm) const;
	struct tm* GetGmtTm(struct tm* ptm) const;
	BOOL GetAsSystemTime(SYSTEMTIME& st) const;

	int GetYear() const;
	int GetMonth() const;
	int GetDay() const;
	int GetHour() const;
	int GetMinute() const;
	int GetSecond() const;
	int GetDayOfWeek() const;   // 1 = Sunday

	CTimeSpan operator-(CTime time) const { return CTimeSpan(m_time - time.m_time); }
	CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
	CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
	CTime& operator+=(CTimeSpan span) { m_time += span.GetTimeSpan(); return *this; }
	CTime& operator-=(CTimeSpan span) { m_time -= span.GetTimeSpan(); return *this; }
	bool operator==(CTime time) const { return m_time == time.m_time; }
	bool operator!=(CTime time) const { return m_time != time.m_time; }
	bool operator<(CTime time) const { return m_time < time.m_time; }
	bool operator>(CTime time) const { return m_time > time.m_time; }
	bool operator<=(CTime time) const { return m_time <= time.m_time; }
	bool operator>=(CTime time) const { return m_time >= time.m_time; }

	// The strftime codes, local time or UTC; empty when the time cannot be shown.
	CString Format(LPCTSTR pszFormat) const;
	CString FormatGmt(LPCTSTR pszFormat) const;

private:
	__time64_t m_time;
};

// ---------------------------------------------------------------------------------------------
// Files

struct CFileStatus
{
	CTime m_ctime;
	CTime m_mtime;
	CTime m_atime;
	ULONGLONG m_size;
	BYTE m_attribute;
	BYTE m_padding;
	TCHAR m_szFullName[MAX_PATH];
};

// A file on a Win32 handle. Open reports failure by FALSE and the CFileException it is given;
// the constructor with a name and every operation throw CFileException* on failure.
class AFX_API CFile : public CObject
{
	DECLARE_DYNAMIC(CFile)
public:
	enum OpenFlags
	{
		modeRead = 0x00000,
		modeWrite = 0x00001,
		modeReadWrite = 0x00002,
		shareCompat = 0x00000,
		shareExclusive = 0x00010,
		shareDenyWrite = 0x00020,
		shareDenyRead = 0x00030,
		shareDenyNone = 0x00040,
		modeNoInherit = 0x00080,
		modeCreate = 0x01000,
		modeNoTruncate = 0x02000,
		typeText = 0x04000,
		typeBinary = 0x08000,
		osNoBuffer = 0x10000,
		osWriteThrough = 0x20000,
		osRandomAccess = 0x40000,
		osSequentialScan = 0x80000
	};
	enum Attribute
	{
		normal = 0x00,
		readOnly = 0x01,
		hidden = 0x02,
		system = 0x04,
		volume = 0x08,
		directory = 0x10,
		archive = 0x20
	};
	enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

	// The handle of a file that is not open (INVALID_HANDLE_VALUE).
	static const HANDLE hFileNull;

	CFile();
	CFile(HANDLE hFile);
	CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
	virtual ~CFile();

	HANDLE m_hFile;
	operator HANDLE() const { return m_hFile; }

	virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);
	virtual UINT Read(void* lpBuf, UINT nCount);
	virtual void Write(const void* lpBuf, UINT nCount);
	virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
	void SeekToBegin() { Seek(0, begin); }
	ULONGLONG SeekToEnd() { return Seek(0, end); }
	virtual ULONGLONG GetLength() const;
	virtual void SetLength(ULONGLONG dwNewLen);
	virtual ULONGLONG GetPosition() const;
	virtual void Flush();
	virtual void Close();
	// Closes without reporting errors.
	virtual void Abort();

	virtual CString GetFileName() const;
	virtual CString GetFileTitle() const;
	virtual CString GetFilePath() const;
	virtual void SetFilePath(LPCTSTR lpszNewName);
	virtual BOOL GetStatus(CFileStatus& rStatus) const;

	static BOOL PASCAL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
	static void PASCAL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
	static void PASCAL Remove(LPCTSTR lpszFileName);

protected:
	BOOL m_bCloseOnDelete;
	CString m_strFileName;
};

// A file read and written by lines through the C run-time stream. In text mode lines are ANSI
// text (converted through the ANSI code page) with CR LF endings; with typeBinary they are
// UTF-16 as they stand.
class AFX_API CStdioFile : public CFile
{
	DECLARE_DYNAMIC(CStdioFile)
public:
	CStdioFile();
	CStdioFile(FILE* pOpenStream);
	CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
	virtual ~CStdioFile();

	FILE* m_pStream;

	// One line without its line end; FALSE at the end of the file.
	virtual BOOL ReadString(CString& rString);
	// One line with its line end, at most nMax - 1 characters; NULL at the end of the file.
	virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
	// Writes the text; "\n" becomes CR LF in text mode.
	virtual void WriteString(LPCTSTR lpsz);

	virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);
	virtual UINT Read(void* lpBuf, UINT nCount);
	virtual void Write(const void* lpBuf, UINT nCount);
	virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
	virtual ULONGLONG GetLength() const;
	virtual ULONGLONG GetPosition() const;
	virtual void Flush();
	virtual void Close();
	virtual void Abort();

private:
	BOOL m_bText;
};

// ---------------------------------------------------------------------------------------------
// Archives: typed values, strings and objects written to and read from a CFile through a
// buffer. The format is the one of the class library the layer follows. Reading never goes
// past the end of the data: too little data, a bad tag, an unknown class or a wrong schema
// throw CArchiveException*.

class AFX_API CArchive
{
public:
	enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

	CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
	~CArchive();

	BOOL IsLoading() const { return (m_nMode & load) != 0; }
	BOOL IsStoring() const { return (m_nMode & load) == 0; }
	BOOL IsByteSwapping() const { return FALSE; }
	BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
	CFile* GetFile() const { return m_pFile; }

	// The schema of the object being read, for its Serialize (once: it is reset after).
	UINT GetObjectSchema();
	void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

	// Reads up to nMax bytes; fewer only at the end of the data.
	UINT Read(void* lpBuf, UINT nMax);
	// Reads exactly nCount bytes or throws CArchiveException::endOfFile.
	void EnsureRead(void* lpBuf, UINT nCount);
	void Write(const void* lpBuf, UINT nMax);
	void Flush();
	void Close();
	void Abort();

	CObject* ReadObject(const CRuntimeClass* pClass);
	void WriteObject(const CObject* pOb);
	CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL,
		UINT* pSchema = NULL, DWORD* pObTag = NULL);
	void WriteClass(const CRuntimeClass* pClassRef);
	// Enters an object in the map of objects written or read without writing or reading it.
	void MapObject(const CObject* pOb);

	// Element counts: a WORD, or 0xFFFF and a DWORD.
	DWORD_PTR ReadCount();
	void WriteCount(DWORD_PTR dwCount);

	CArchive& operator<<(BYTE by) { return WriteValue(by); }
	CArchive& operator<<(WORD w) { return WriteValue(w); }
	CArchive& operator<<(LONG l) { return WriteValue(l); }
	CArchive& operator<<(DWORD dw) { return WriteValue(dw); }
	CArchive& operator<<(float f) { return WriteValue(f); }
	CArchive& operator<<(double d) { return WriteValue(d); }
	CArchive& operator<<(LONGLONG n) { return WriteValue(n); }
	CArchive& operator<<(ULONGLONG n) { return WriteValue(n); }
	CArchive& operator<<(int i) { return WriteValue((LONG)i); }
	CArchive& operator<<(unsigned u) { return WriteValue((LONG)u); }
	CArchive& operator<<(short w) { return WriteValue((WORD)w); }
	CArchive& operator<<(char ch) { return WriteValue((BYTE)ch); }
	CArchive& operator<<(wchar_t ch) { return WriteValue((WORD)ch); }
	CArchive& operator<<(bool b) { return WriteValue((BYTE)(b ? 1 : 0)); }

	CArchive& operator>>(BYTE& by) { return ReadValue(by); }
	CArchive& operator>>(WORD& w) { return ReadValue(w); }
	CArchive& operator>>(LONG& l) { return ReadValue(l); }
	CArchive& operator>>(DWORD& dw) { return ReadValue(dw); }
	CArchive& operator>>(float& f) { return ReadValue(f); }
	CArchive& operator>>(double& d) { return ReadValue(d); }
	CArchive& operator>>(LONGLONG& n) { return ReadValue(n); }
	CArchive& operator>>(ULONGLONG& n) { return ReadValue(n); }
	CArchive& operator>>(int& i) { LONG l; ReadValue(l); i = (int)l; return *this; }
	CArchive& operator>>(unsigned& u) { LONG l; ReadValue(l); u = (unsigned)l; return *this; }
	CArchive& operator>>(short& w) { WORD v; ReadValue(v); w = (short)v; return *this; }
	CArchive& operator>>(char& ch) { BYTE v; ReadValue(v); ch = (char)v; return *this; }
	CArchive& operator>>(wchar_t& ch) { WORD v; ReadValue(v); ch = (wchar_t)v; return *this; }
	CArchive& operator>>(bool& b) { BYTE v; ReadValue(v); b = v != 0; return *this; }

	CString m_strFileName;

private:
	CArchive(const CArchive&) = delete;
	CArchive& operator=(const CArchive&) = delete;

	template<class T> CArchive& WriteValue(T value) { Write(&value, sizeof(T)); return *this; }
	template<class T> CArchive& ReadValue(T& value) { EnsureRead(&value, sizeof(T)); return *this; }

	void FillBuffer(UINT nBytesNeeded);
	void FlushBuffer();
	void CheckCount();
	void ClearMaps();
	void MarkLoaded(DWORD nIndex, BOOL bClass);

	CFile* m_pFile;
	UINT m_nMode;
	BOOL m_bUserBuf;
	int m_nBufSize;
	BYTE* m_lpBufStart;
	BYTE* m_lpBufCur;
	BYTE* m_lpBufMax;
	UINT m_nObjectSchema;
	DWORD m_nMapCount;
	CMapPtrToPtr* m_pStoreMap;
	CPtrArray* m_pLoadArray;
	CByteArray* m_pLoadKinds;   // per load entry: 1 class, 2 object
	CMapPtrToPtr* m_pSchemaMap;
};

// Strings in the archive form: a length (one byte below 255, else 0xFF and a WORD below
// 0xFFFE, else 0xFF, 0xFFFF and a DWORD) and the characters; UTF-16 texts are marked by 0xFF
// and the WORD 0xFFFE before their length. Narrow texts are read through the ANSI code page.
AFX_API CArchive& AFXAPI operator<<(CArchive& ar, const CString& string);
AFX_API CArchive& AFXAPI operator>>(CArchive& ar, CString& string);
AFX_API CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb);
AFX_API CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb);
AFX_API CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb);

template<class TYPE>
CArchive& AFXAPI AfxReadObjectInto(CArchive& ar, TYPE*& pOb)
{
	pOb = static_cast<TYPE*>(ar.ReadObject(RUNTIME_CLASS(TYPE)));
	return ar;
}
