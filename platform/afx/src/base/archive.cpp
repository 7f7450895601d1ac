// CArchive: buffered typed reading and writing of values, strings and objects over a CFile.
//
// Object references: 0 is NULL; every class and every object gets the next index of one
// counter, starting at 1, when it is first written. A new class is written as 0xFFFF and its
// class reference (schema, name length, name); a known class as 0x8000 | index; a known
// object as its index; indexes from 0x7FFF on as 0x7FFF and a DWORD (with 0x80000000 set for
// a class).
#include "afx.h"

namespace {

const WORD wNullTag = 0;
const WORD wNewClassTag = 0xFFFF;
const WORD wClassTag = 0x8000;
const DWORD dwBigClassTag = 0x80000000;
const WORD wBigObjectTag = 0x7FFF;
const DWORD nMaxMapCount = 0x3FFFFFFE;

const BYTE kindClass = 1;
const BYTE kindObject = 2;

// Class names in an archive are at most this long.
const WORD nMaxClassName = 64;

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
	: m_pFile(pFile), m_nMode(nMode), m_bUserBuf(lpBuf != NULL), m_nBufSize(nBufSize),
	  m_lpBufStart(NULL), m_lpBufCur(NULL), m_lpBufMax(NULL), m_nObjectSchema((UINT)-1),
	  m_nMapCount(1), m_pStoreMap(NULL), m_pLoadArray(NULL), m_pLoadKinds(NULL), m_pSchemaMap(NULL)
{
	if (pFile == NULL)
		AfxThrowInvalidArgException();
	if (m_nBufSize < 128)
		m_nBufSize = 128;
	if (lpBuf != NULL)
	{
		m_lpBufStart = static_cast<BYTE*>(lpBuf);
	}
	else
	{
		m_lpBufStart = new (std::nothrow) BYTE[m_nBufSize];
		if (m_lpBufStart == NULL)
			AfxThrowMemoryException();
	}
	m_lpBufCur = m_lpBufStart;
	// Storing: the free room runs to the end; loading: nothing read yet.
	m_lpBufMax = IsStoring() ? m_lpBufStart + m_nBufSize : m_lpBufStart;
	m_strFileName = pFile->GetFilePath();
}

CArchive::~CArchive()
{
	// Whatever happens, no exception leaves the destructor.
	try
	{
		if (m_pFile != NULL && !(m_nMode & bNoFlushOnDelete))
			Close();
	}
	catch (CException* e)
	{
		e->Delete();
	}
	catch (...)
	{
	}
	Abort();
	if (!m_bUserBuf)
		delete[] m_lpBufStart;
	m_lpBufStart = NULL;
}

void CArchive::ClearMaps()
{
	delete m_pStoreMap;
	m_pStoreMap = NULL;
	delete m_pLoadArray;
	m_pLoadArray = NULL;
	delete m_pLoadKinds;
	m_pLoadKinds = NULL;
	delete m_pSchemaMap;
	m_pSchemaMap = NULL;
}

UINT CArchive::GetObjectSchema()
{
	UINT nResult = m_nObjectSchema;
	m_nObjectSchema = (UINT)-1;
	return nResult;
}

// ---------------------------------------------------------------------------------------------
// Bytes

void CArchive::FillBuffer(UINT nBytesNeeded)
{
	// Keep what is left unread, then read behind it.
	UINT nUnused = (UINT)(m_lpBufMax - m_lpBufCur);
	if (nUnused > 0 && m_lpBufCur != m_lpBufStart)
		memmove(m_lpBufStart, m_lpBufCur, nUnused);
	m_lpBufCur = m_lpBufStart;
	m_lpBufMax = m_lpBufStart + nUnused;
	UINT nTotal = nUnused;
	while (nTotal < nBytesNeeded)
	{
		UINT nRead = m_pFile->Read(m_lpBufMax, (UINT)m_nBufSize - nTotal);
		if (nRead == 0)
			break;
		m_lpBufMax += nRead;
		nTotal += nRead;
	}
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
	if (nMax == 0)
		return 0;
	if (lpBuf == NULL)
		AfxThrowInvalidArgException();
	if (!IsLoading())
		AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
	if (m_pFile == NULL)
		AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);

	BYTE* pOut = static_cast<BYTE*>(lpBuf);
	UINT nLeft = nMax;
	// First what the buffer holds.
	UINT nTemp = (UINT)(m_lpBufMax - m_lpBufCur);
	if (nTemp > nLeft)
		nTemp = nLeft;
	memcpy(pOut, m_lpBufCur, nTemp);
	m_lpBufCur += nTemp;
	pOut += nTemp;
	nLeft -= nTemp;
	// Large reads go to the file directly, the rest through the buffer.
	while (nLeft >= (UINT)m_nBufSize)
	{
		UINT nRead = m_pFile->Read(pOut, nLeft);
		if (nRead == 0)
			return nMax - nLeft;
		pOut += nRead;
		nLeft -= nRead;
	}
	if (nLeft > 0)
	{
		FillBuffer(nLeft);
		nTemp = (UINT)(m_lpBufMax - m_lpBufCur);
		if (nTemp > nLeft)
			nTemp = nLeft;
		memcpy(pOut, m_lpBufCur, nTemp);
		m_lpBufCur += nTemp;
		nLeft -= nTemp;
	}
	return nMax - nLeft;
}

void CArchive::EnsureRead(void* lpBuf, UINT nCount)
{
	if (nCount == 0)
		return;
	if (IsLoading() && (UINT)(m_lpBufMax - m_lpBufCur) >= nCount)
	{
		memcpy(lpBuf, m_lpBufCur, nCount);
		m_lpBufCur += nCount;
		return;
	}
	if (Read(lpBuf, nCount) != nCount)
		AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
	if (nMax == 0)
		return;
	if (lpBuf == NULL)
		AfxThrowInvalidArgException();
	if (!IsStoring())
		AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
	if (m_pFile == NULL)
		AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);

	const BYTE* pIn = static_cast<const BYTE*>(lpBuf);
	UINT nTemp = (UINT)(m_lpBufMax - m_lpBufCur);
	if (nTemp > nMax)
		nTemp = nMax;
	memcpy(m_lpBufCur, pIn, nTemp);
	m_lpBufCur += nTemp;
	pIn += nTemp;
	nMax -= nTemp;
	if (nMax > 0)
	{
		FlushBuffer();
		if (nMax >= (UINT)m_nBufSize)
		{
			m_pFile->Write(pIn, nMax);
		}
		else
		{
			memcpy(m_lpBufCur, pIn, nMax);
			m_lpBufCur += nMax;
		}
	}
}

void CArchive::FlushBuffer()
{
	if (m_lpBufCur != m_lpBufStart)
	{
		UINT nCount = (UINT)(m_lpBufCur - m_lpBufStart);
		m_lpBufCur = m_lpBufStart;
		m_pFile->Write(m_lpBufStart, nCount);
	}
}

void CArchive::Flush()
{
	if (m_pFile == NULL)
		return;
	if (IsStoring())
	{
		FlushBuffer();
		m_pFile->Flush();
	}
	else if (m_lpBufMax != m_lpBufCur)
	{
		// Give back what was read ahead, so the file stands right after the data used.
		LONGLONG nBack = (LONGLONG)(m_lpBufMax - m_lpBufCur);
		m_lpBufCur = m_lpBufMax;
		m_pFile->Seek(-nBack, CFile::current);
	}
}

void CArchive::Close()
{
	Flush();
	m_pFile = NULL;
}

void CArchive::Abort()
{
	ClearMaps();
	m_pFile = NULL;
}

// ---------------------------------------------------------------------------------------------
// Counts

DWORD_PTR CArchive::ReadCount()
{
	WORD wCount;
	*this >> wCount;
	if (wCount != 0xFFFF)
		return wCount;
	DWORD dwCount;
	*this >> dwCount;
	return dwCount;
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
	if (dwCount < 0xFFFF)
	{
		*this << (WORD)dwCount;
	}
	else
	{
		*this << (WORD)0xFFFF;
		*this << (DWORD)dwCount;
	}
}

// ---------------------------------------------------------------------------------------------
// Strings

namespace {

// The length of the next string and whether it is UTF-16.
ULONGLONG ReadStringLength(CArchive& ar, bool& bWide)
{
	BYTE bLength;
	WORD wLength;
	DWORD dwLength;
	bWide = false;
	ar >> bLength;
	if (bLength < 0xFF)
		return bLength;
	ar >> wLength;
	if (wLength == 0xFFFE)
	{
		bWide = true;
		ar >> bLength;
		if (bLength < 0xFF)
			return bLength;
		ar >> wLength;
	}
	if (wLength < 0xFFFF)
		return wLength;
	ar >> dwLength;
	if (dwLength < 0xFFFFFFFF)
		return dwLength;
	ULONGLONG qwLength;
	ar >> qwLength;
	return qwLength;
}

void WriteStringLength(CArchive& ar, UINT nLength, bool bWide)
{
	if (bWide)
	{
		ar << (BYTE)0xFF;
		ar << (WORD)0xFFFE;
	}
	if (nLength < 0xFF)
	{
		ar << (BYTE)nLength;
	}
	else if (nLength < 0xFFFE)
	{
		ar << (BYTE)0xFF;
		ar << (WORD)nLength;
	}
	else
	{
		ar << (BYTE)0xFF;
		ar << (WORD)0xFFFF;
		ar << (DWORD)nLength;
	}
}

} // namespace

CArchive& AFXAPI operator<<(CArchive& ar, const CString& string)
{
	UINT nLength = (UINT)string.GetLength();
	WriteStringLength(ar, nLength, true);
	ar.Write(string.GetString(), nLength * sizeof(wchar_t));
	return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CString& string)
{
	bool bWide;
	ULONGLONG qwLength = ReadStringLength(ar, bWide);
	size_t nCharSize = bWide ? sizeof(wchar_t) : sizeof(char);
	// A length beyond what a string can hold is bad data, not a request for memory.
	if (qwLength > (ULONGLONG)(INT_MAX / 2 - 64))
		AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
	UINT nLength = (UINT)qwLength;

	// Read in pieces, so that a corrupt length costs no more memory than the data there is.
	const UINT nPiece = 32 * 1024;
	CStringA narrow;
	CString wide;
	for (UINT nDone = 0; nDone < nLength;)
	{
		UINT nNow = nLength - nDone < nPiece ? nLength - nDone : nPiece;
		if (bWide)
		{
			LPWSTR p = wide.GetBuffer((int)(nDone + nNow));
			ar.EnsureRead(p + nDone, (UINT)(nNow * nCharSize));
			wide.ReleaseBuffer((int)(nDone + nNow));
		}
		else
		{
			LPSTR p = narrow.GetBuffer((int)(nDone + nNow));
			ar.EnsureRead(p + nDone, nNow);
			narrow.ReleaseBuffer((int)(nDone + nNow));
		}
		nDone += nNow;
	}
	if (bWide)
		string = wide;
	else
		string = CString(narrow.GetString(), narrow.GetLength());
	return ar;
}

// ---------------------------------------------------------------------------------------------
// Classes and objects

void CRuntimeClass::Store(CArchive& ar) const
{
	WORD nLen = (WORD)strlen(m_lpszClassName);
	ar << (WORD)m_wSchema << nLen;
	ar.Write(m_lpszClassName, nLen * sizeof(char));
}

CRuntimeClass* PASCAL CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
	WORD wSchema, nLen;
	ar >> wSchema >> nLen;
	if (pwSchemaNum != NULL)
		*pwSchemaNum = wSchema;
	char szClassName[nMaxClassName];
	if (nLen >= nMaxClassName)
		return NULL;
	ar.EnsureRead(szClassName, nLen);
	szClassName[nLen] = 0;
	return FromName(szClassName);
}

void CArchive::CheckCount()
{
	if (m_nMapCount >= nMaxMapCount)
		AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
}

void CArchive::MarkLoaded(DWORD nIndex, BOOL bClass)
{
	m_pLoadKinds->SetAtGrow((INT_PTR)nIndex, bClass ? kindClass : kindObject);
}

void CArchive::MapObject(const CObject* pOb)
{
	if (IsStoring())
	{
		if (m_pStoreMap == NULL)
			m_pStoreMap = new CMapPtrToPtr;
		if (pOb != NULL)
		{
			void* pIndex = NULL;
			if (!m_pStoreMap->Lookup((void*)pOb, pIndex))
			{
				CheckCount();
				(*m_pStoreMap)[(void*)pOb] = (void*)(DWORD_PTR)m_nMapCount++;
			}
		}
	}
	else
	{
		if (m_pLoadArray == NULL)
		{
			m_pLoadArray = new CPtrArray;
			m_pLoadKinds = new CByteArray;
			m_pLoadArray->SetSize(0, 1024);
			m_pLoadKinds->SetSize(0, 1024);
			m_pLoadArray->SetAtGrow(0, NULL);   // index 0: the NULL object
			MarkLoaded(0, FALSE);
			m_nMapCount = 1;
		}
		if (pOb != NULL)
		{
			CheckCount();
			m_pLoadArray->SetAtGrow((INT_PTR)m_nMapCount, (void*)pOb);
			MarkLoaded(m_nMapCount++, FALSE);
		}
	}
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
	if (pClassRef == NULL)
		AfxThrowInvalidArgException();
	if (pClassRef->m_wSchema == 0xFFFF)
		AfxThrowNotSupportedException();   // not a serializable class
	if (!IsStoring())
		AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
	MapObject(NULL);

	void* pIndex = NULL;
	if (m_pStoreMap->Lookup((void*)pClassRef, pIndex))
	{
		DWORD nClassIndex = (DWORD)(DWORD_PTR)pIndex;
		if (nClassIndex < wBigObjectTag)
		{
			*this << (WORD)(wClassTag | nClassIndex);
		}
		else
		{
			*this << wBigObjectTag;
			*this << (DWORD)(dwBigClassTag | nClassIndex);
		}
	}
	else
	{
		*this << wNewClassTag;
		pClassRef->Store(*this);
		CheckCount();
		(*m_pStoreMap)[(void*)pClassRef] = (void*)(DWORD_PTR)m_nMapCount++;
	}
}

void CArchive::WriteObject(const CObject* pOb)
{
	if (!IsStoring())
		AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
	MapObject(NULL);

	void* pIndex = NULL;
	if (pOb == NULL)
	{
		*this << wNullTag;
	}
	else if (m_pStoreMap->Lookup((void*)pOb, pIndex))
	{
		DWORD nObIndex = (DWORD)(DWORD_PTR)pIndex;
		if (nObIndex < wBigObjectTag)
		{
			*this << (WORD)nObIndex;
		}
		else
		{
			*this << wBigObjectTag;
			*this << nObIndex;
		}
	}
	else
	{
		WriteClass(pOb->GetRuntimeClass());
		CheckCount();
		(*m_pStoreMap)[(void*)pOb] = (void*)(DWORD_PTR)m_nMapCount++;
		const_cast<CObject*>(pOb)->Serialize(*this);
	}
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema,
	DWORD* pObTag)
{
	if (pClassRefRequested != NULL && pClassRefRequested->m_wSchema == 0xFFFF)
		AfxThrowNotSupportedException();
	if (!IsLoading())
		AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
	MapObject(NULL);

	DWORD obTag;
	WORD wTag;
	*this >> wTag;
	if (wTag == wBigObjectTag)
		*this >> obTag;
	else
		obTag = ((DWORD)(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

	// An object tag where only a class may stand is bad data.
	if (!(obTag & dwBigClassTag))
	{
		if (pObTag == NULL)
			AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
		*pObTag = obTag;
		return NULL;
	}

	CRuntimeClass* pClassRef;
	UINT nSchema;
	if (wTag == wNewClassTag)
	{
		pClassRef = CRuntimeClass::Load(*this, &nSchema);
		if (pClassRef == NULL)
			AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
		if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema)
		{
			if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
				AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
			// An older (or newer) schema of a versionable class: Serialize decides.
			if (m_pSchemaMap == NULL)
				m_pSchemaMap = new CMapPtrToPtr;
			m_pSchemaMap->SetAt(pClassRef, (void*)(DWORD_PTR)nSchema);
		}
		CheckCount();
		m_pLoadArray->SetAtGrow((INT_PTR)m_nMapCount, pClassRef);
		MarkLoaded(m_nMapCount++, TRUE);
	}
	else
	{
		// A class read before: its index must name a class.
		DWORD nClassIndex = obTag & ~dwBigClassTag;
		if (nClassIndex == 0 || nClassIndex >= m_nMapCount ||
			m_pLoadKinds->GetAt((INT_PTR)nClassIndex) != kindClass)
			AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
		pClassRef = static_cast<CRuntimeClass*>(m_pLoadArray->GetAt((INT_PTR)nClassIndex));
		void* pTemp = NULL;
		if (m_pSchemaMap != NULL && m_pSchemaMap->Lookup(pClassRef, pTemp))
			nSchema = (UINT)(UINT_PTR)pTemp;
		else
			nSchema = pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA;
	}

	if (pClassRefRequested != NULL && !pClassRef->IsDerivedFrom(pClassRefRequested))
		AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);

	if (pSchema != NULL)
		*pSchema = nSchema;
	else
		m_nObjectSchema = nSchema;
	if (pObTag != NULL)
		*pObTag = obTag;
	return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
	UINT nSchema;
	DWORD obTag;
	CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

	if (pClassRef == NULL)
	{
		// An object read before (or NULL): its index must name an object.
		if (obTag >= m_nMapCount || m_pLoadKinds->GetAt((INT_PTR)obTag) != kindObject)
			AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
		CObject* pOb = static_cast<CObject*>(m_pLoadArray->GetAt((INT_PTR)obTag));
		if (pOb != NULL && pClassRefRequested != NULL && !pOb->IsKindOf(pClassRefRequested))
			AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
		return pOb;
	}

	CObject* pOb = pClassRef->CreateObject();
	if (pOb == NULL)
		AfxThrowMemoryException();
	// Entered before its own data is read, so that what it holds may point back to it.
	DWORD nIndex = m_nMapCount;
	try
	{
		CheckCount();
		m_pLoadArray->SetAtGrow((INT_PTR)nIndex, pOb);
		MarkLoaded(m_nMapCount++, FALSE);
		UINT nSchemaSave = m_nObjectSchema;
		m_nObjectSchema = nSchema;
		pOb->Serialize(*this);
		m_nObjectSchema = nSchemaSave;
	}
	catch (...)
	{
		// The object never reaches the caller: it is deleted here, not leaked.
		if (m_pLoadArray != NULL && nIndex < (DWORD)m_pLoadArray->GetSize())
			m_pLoadArray->SetAt((INT_PTR)nIndex, NULL);
		delete pOb;
		throw;
	}
	return pOb;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb)
{
	ar.WriteObject(pOb);
	return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb)
{
	pOb = ar.ReadObject(NULL);
	return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb)
{
	pOb = ar.ReadObject(NULL);
	return ar;
}
