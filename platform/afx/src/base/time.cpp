// CTime and CTimeSpan on msvcrt's 64-bit time functions.
#include "afx.h"

#include <wchar.h>

// Builds, splits and formats spans and points in time, both held as 64-bit counts of seconds.
// Calendar parts pass through MakeLocalTime on the way in, and the getters and formatters come
// back through GetLocalTm or GetGmtTm. The getters throw when a time cannot be converted, whereas
// the formatters return an empty string. In this constructor 24LL makes the whole sum 64-bit: 1
// day, 2 hours, 3 minutes and 4 seconds give 93784.
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
	: m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + 24LL * lDays)))
{
}

CString CTimeSpan::Format(LPCTSTR pszFormat) const
{
	CString result;
	if (pszFormat == NULL)
		return result;
	for (LPCTSTR p = pszFormat; *p != 0; ++p)
	{
		// A lone percent sign at the end is copied as text, which also keeps the ++p below from
		// stepping past the terminator.
		if (*p != L'%' || p[1] == 0)
		{
			result += *p;
			continue;
		}
		CString part;
		switch (*++p)
		{
		case L'D': part.Format(L"%I64d", GetDays()); break;
		case L'H': part.Format(L"%02ld", GetHours()); break;
		case L'M': part.Format(L"%02ld", GetMinutes()); break;
		case L'S': part.Format(L"%02ld", GetSeconds()); break;
		case L'%': part = L"%"; break;
		default: part = CString(L'%') + *p; break;
		}
		result += part;
	}
	return result;
}

// ---------------------------------------------------------------------------------------------

namespace {

__time64_t MakeLocalTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
	// The day is checked against 31 for every month; _mktime64 carries an excess over, so 31 April
	// becomes 1 May.
	if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 ||
		nHour < 0 || nHour > 23 || nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59)
		AfxThrowInvalidArgException();
	struct tm atm = {};
	atm.tm_sec = nSec;
	atm.tm_min = nMin;
	atm.tm_hour = nHour;
	atm.tm_mday = nDay;
	atm.tm_mon = nMonth - 1;
	atm.tm_year = nYear - 1900;
	atm.tm_isdst = nDST;
	__time64_t t = _mktime64(&atm);
	if (t == -1)
		AfxThrowInvalidArgException();
	return t;
}

} // namespace

CTime WINAPI CTime::GetCurrentTime()
{
	return CTime(_time64(NULL));
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
	: m_time(MakeLocalTime(nYear, nMonth, nDay, nHour, nMin, nSec, nDST))
{
}

// Unpacks the DOS bit fields, with years from 1980 and seconds in steps of two: date 0x5A21 is 1
// January 2025 and time 0x6BCA is 13:30:20. A zero month or day throws in MakeLocalTime.
CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
	: m_time(MakeLocalTime((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0xF, wDosDate & 0x1F,
		wDosTime >> 11, (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2, nDST))
{
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
	: m_time(0)
{
	// An earlier year, as in a zeroed structure, leaves the time at 0 instead of throwing.
	// Milliseconds are dropped.
	if (st.wYear >= 1900)
		m_time = MakeLocalTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST);
}

CTime::CTime(const FILETIME& ft, int nDST)
	: m_time(0)
{
	FILETIME local;
	SYSTEMTIME st;
	// Converted to local time first, because MakeLocalTime reads its parts as local.
	if (!FileTimeToLocalFileTime(&ft, &local) || !FileTimeToSystemTime(&local, &st))
		AfxThrowInvalidArgException();
	*this = CTime(st, nDST);
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
	if (ptm == NULL)
		return NULL;
	// The runtime reuses this buffer for later conversions on the thread, hence the copy into the
	// caller's structure.
	struct tm* p = _localtime64(&m_time);
	if (p == NULL)
		return NULL;
	*ptm = *p;
	return ptm;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
	if (ptm == NULL)
		return NULL;
	struct tm* p = _gmtime64(&m_time);
	if (p == NULL)
		return NULL;
	*ptm = *p;
	return ptm;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
	struct tm ttm;
	if (GetLocalTm(&ttm) == NULL)
		return FALSE;
	st.wYear = (WORD)(1900 + ttm.tm_year);
	st.wMonth = (WORD)(1 + ttm.tm_mon);
	// Sunday is 0 here as in struct tm, while GetDayOfWeek counts it as 1.
	st.wDayOfWeek = (WORD)ttm.tm_wday;
	st.wDay = (WORD)ttm.tm_mday;
	st.wHour = (WORD)ttm.tm_hour;
	st.wMinute = (WORD)ttm.tm_min;
	st.wSecond = (WORD)ttm.tm_sec;
	st.wMilliseconds = 0;
	return TRUE;
}

namespace {

struct tm LocalPartsOf(const CTime& time)
{
	struct tm ttm;
	if (time.GetLocalTm(&ttm) == NULL)
		AfxThrowInvalidArgException();
	return ttm;
}

CString FormatTm(const struct tm* ptm, LPCTSTR pszFormat)
{
	CString result;
	if (ptm == NULL || pszFormat == NULL || *pszFormat == 0)
		return result;
	// wcsftime gives 0 both for an empty result and for a buffer too small: grow a few times.
	for (size_t nSize = 128; nSize <= 128 * 1024; nSize *= 4)
	{
		// The sizes run 128, 512, 2048 and so on to 131072, six tries in all. A format that truly
		// yields nothing goes through all six and returns empty.
		LPWSTR p = result.GetBuffer((int)nSize);
		size_t n = wcsftime(p, nSize, pszFormat, ptm);
		if (n > 0)
		{
			result.ReleaseBuffer((int)n);
			return result;
		}
		// Closes the buffer at length 0 before the next GetBuffer, so no partial text survives a
		// failed try.
		result.ReleaseBuffer(0);
	}
	return result;
}

} // namespace

int CTime::GetYear() const { return LocalPartsOf(*this).tm_year + 1900; }
int CTime::GetMonth() const { return LocalPartsOf(*this).tm_mon + 1; }
int CTime::GetDay() const { return LocalPartsOf(*this).tm_mday; }
int CTime::GetHour() const { return LocalPartsOf(*this).tm_hour; }
int CTime::GetMinute() const { return LocalPartsOf(*this).tm_min; }
int CTime::GetSecond() const { return LocalPartsOf(*this).tm_sec; }
int CTime::GetDayOfWeek() const { return LocalPartsOf(*this).tm_wday + 1; }

CString CTime::Format(LPCTSTR pszFormat) const
{
	struct tm ttm;
	// A failed conversion passes NULL on, which FormatTm turns into an empty string without
	// reading ttm.
	return FormatTm(GetLocalTm(&ttm), pszFormat);
}

CString CTime::FormatGmt(LPCTSTR pszFormat) const
{
	struct tm ttm;
	return FormatTm(GetGmtTm(&ttm), pszFormat);
}
