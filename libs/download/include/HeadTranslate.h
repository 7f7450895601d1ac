// CHeadTranslate: reads the fields the download needs from a response header. Header names
// are matched whole and without regard to case.
#pragma once
#include "DownLoadDefs.h"

class DOWNLOAD_CLASS CHeadTranslate
{
public:
	CHeadTranslate();
	virtual ~CHeadTranslate();

	// Keeps the header (not a copy) and reads the fields.
	VOID SetHeadData(BYTE* pcbHeadData, WORD wHeadSize);
	VOID CleanData();

	// The Content-Length; 0 when there is none (see HasTotalFileSize).
	DWORD GetTotalFileSize() const { return m_dwTotalFileSize; }
	// Whether the header gave a usable Content-Length (a decimal number within 32 bits).
	bool HasTotalFileSize() const { return m_bTotalFileSize; }
	// The quoted entity tag without its quotes, at most 31 characters.
	LPCWSTR GetFileEntityTag() const { return m_szFileEntityTag; }
	// Whether the body is sent in chunks (Transfer-Encoding other than identity).
	bool IsChunked() const { return m_bChunked; }
	// Whether the server closes the connection after this answer ("Connection: close").
	bool IsConnectionClose() const { return m_bConnectionClose; }
	// The Location value (up to the end of its line); false when there is none or it would
	// not fit the buffer with its terminator.
	bool GetLocation(LPWSTR pszLocation, WORD wMaxCount) const;

private:
	// The value of the named header line (whole name, any case), blanks around it trimmed;
	// false when the header has no such line.
	bool FindField(const char* pszName, const BYTE*& pcbValue, WORD& wValueSize) const;

	BYTE* m_pcbHeadData;
	WORD m_wHeadSize;
	DWORD m_dwTotalFileSize;
	bool m_bTotalFileSize;
	bool m_bChunked;
	bool m_bConnectionClose;
	WCHAR m_szFileEntityTag[32];
};
