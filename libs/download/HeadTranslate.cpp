// Response header fields: Content-Length, ETag, Transfer-Encoding and Location.
#include "HeadTranslate.h"
#include <string.h>

namespace {

bool IsBlank(BYTE c)
{
	return c == ' ' || c == '\t';
}

// Folds A to Z only, independent of locale; every other byte passes unchanged.
char LowerCase(BYTE c)
{
	return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
}

} // namespace

CHeadTranslate::CHeadTranslate()
{
	m_pcbHeadData = NULL;
	CleanData();
}

CHeadTranslate::~CHeadTranslate()
{
}

VOID CHeadTranslate::CleanData()
{
	// The header bytes are only pointed to, so dropping the pointer frees nothing.
	m_pcbHeadData = NULL;
	m_wHeadSize = 0;
	m_dwTotalFileSize = 0;
	m_bTotalFileSize = false;
	m_bChunked = false;
	m_bConnectionClose = false;
	m_szFileEntityTag[0] = 0;
}

// Finds the first line with this field name, in any letter case. On success the value points into
// the header bytes without a terminator; on failure both outputs stay untouched.
bool CHeadTranslate::FindField(const char* pszName, const BYTE*& pcbValue, WORD& wValueSize) const
{
	if (m_pcbHeadData == NULL) return false;
	size_t nNameLength = strlen(pszName);

	// The first line is the status line; fields follow, one per line.
	WORD wLineStart = 0;
	while (wLineStart < m_wHeadSize)
	{
		WORD wLineEnd = wLineStart;
		while (wLineEnd < m_wHeadSize && m_pcbHeadData[wLineEnd] != '\r' && m_pcbHeadData[wLineEnd] != '\n')
			wLineEnd++;

		const BYTE* pcbLine = m_pcbHeadData + wLineStart;
		WORD wLineSize = WORD(wLineEnd - wLineStart);
		// The size test comes first so that the colon is looked for inside the line.
		if (wLineStart > 0 && wLineSize > nNameLength && pcbLine[nNameLength] == ':')
		{
			bool bSameName = true;
			for (size_t i = 0; i < nNameLength && bSameName; i++)
				bSameName = LowerCase(pcbLine[i]) == LowerCase(BYTE(pszName[i]));
			if (bSameName)
			{
				// For "Content-Length: 42" the name has 14 characters, so the value starts at 15
				// and moves to 16 past the blank. A field with nothing after the colon is still
				// found, with size 0.
				WORD wBegin = WORD(nNameLength + 1), wEnd = wLineSize;
				while (wBegin < wEnd && IsBlank(pcbLine[wBegin])) wBegin++;
				while (wEnd > wBegin && IsBlank(pcbLine[wEnd - 1])) wEnd--;
				pcbValue = pcbLine + wBegin;
				wValueSize = WORD(wEnd - wBegin);
				return true;
			}
		}

		// Takes CRLF, a lone CR or a lone LF as one line end, so each pass moves forward.
		wLineStart = wLineEnd;
		if (wLineStart < m_wHeadSize && m_pcbHeadData[wLineStart] == '\r') wLineStart++;
		if (wLineStart < m_wHeadSize && m_pcbHeadData[wLineStart] == '\n') wLineStart++;
	}
	return false;
}

// Reads the fields below at once, but GetLocation searches the bytes later, so the caller's buffer
// must stay unchanged until then.
VOID CHeadTranslate::SetHeadData(BYTE* pcbHeadData, WORD wHeadSize)
{
	CleanData();
	m_pcbHeadData = pcbHeadData;
	m_wHeadSize = pcbHeadData != NULL ? wHeadSize : 0;

	const BYTE* pcbValue = NULL;
	WORD wValueSize = 0;

	if (FindField("Content-Length", pcbValue, wValueSize) && wValueSize > 0)
	{
		unsigned long long ullLength = 0;
		bool bDigits = true;
		for (WORD i = 0; i < wValueSize && bDigits; i++)
		{
			bDigits = pcbValue[i] >= '0' && pcbValue[i] <= '9';
			if (bDigits) ullLength = ullLength * 10 + (pcbValue[i] - '0');
			// Checked after each digit, so the 64-bit sum cannot overflow: 4294967295 is accepted,
			// 4294967296 leaves the length unknown, as does "12a".
			if (ullLength > 0xFFFFFFFFull) bDigits = false;
		}
		if (bDigits)
		{
			m_dwTotalFileSize = static_cast<DWORD>(ullLength);
			m_bTotalFileSize = true;
		}
	}

	if (FindField("Transfer-Encoding", pcbValue, wValueSize))
	{
		static const char kIdentity[] = "identity";
		bool bIdentity = wValueSize == sizeof(kIdentity) - 1;
		for (WORD i = 0; i < wValueSize && bIdentity; i++)
			bIdentity = LowerCase(pcbValue[i]) == kIdentity[i];
		// Whatever is not exactly "identity" counts as chunked, even an empty value.
		m_bChunked = !bIdentity;
	}

	if (FindField("Connection", pcbValue, wValueSize))
	{
		static const char kClose[] = "close";
		bool bClose = wValueSize == sizeof(kClose) - 1;
		for (WORD i = 0; i < wValueSize && bClose; i++)
			bClose = LowerCase(pcbValue[i]) == kClose[i];
		m_bConnectionClose = bClose;
	}

	// A strong tag in quotes; its characters up to the closing quote, at most 31.
	if (FindField("ETag", pcbValue, wValueSize) && wValueSize >= 2 && pcbValue[0] == '"')
	{
		// For "abc" in quotes the value size is 5 and the count stops at 3.
		WORD wTagSize = 0;
		while (wTagSize + 1 < wValueSize && pcbValue[wTagSize + 1] != '"') wTagSize++;
		if (wTagSize > 31) wTagSize = 31;
		for (WORD i = 0; i < wTagSize; i++) m_szFileEntityTag[i] = pcbValue[i + 1];
		m_szFileEntityTag[wTagSize] = 0;
	}
}

bool CHeadTranslate::GetLocation(LPWSTR pszLocation, WORD wMaxCount) const
{
	if (pszLocation == NULL || wMaxCount == 0) return false;
	pszLocation[0] = 0;
	const BYTE* pcbValue = NULL;
	WORD wValueSize = 0;
	if (!FindField("Location", pcbValue, wValueSize) || wValueSize == 0) return false;
	// Too long a target is refused, not cut, since a shortened address would lead elsewhere.
	if (wValueSize >= wMaxCount) return false;
	int nChars = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(pcbValue), wValueSize,
		pszLocation, wMaxCount - 1);
	if (nChars <= 0) return false;
	// The conversion was given an explicit length, so it writes no terminator itself.
	pszLocation[nChars] = 0;
	return true;
}
