// The companion store and its file (see UserInformation.h for the file and how it is kept).
#include "UserInformation.h"
#include <FieldText.h>
#include <QXService.h>
#include <new>
#include <stdio.h>

// Keeps companion records in memory and mirrors each mark into a compound file that holds one
// sub-storage per user. LoadInformation appends what the file holds to the active list.
// InsertCompanionInfo changes or adds a record there, tells the sink, then has WriteCompanionFile
// build a complete new file beside the old one, check it and move it into place. A lock file keeps
// writers of different processes apart, and a file judged damaged is renamed, not overwritten. The
// active and buffer lists own their records, the buffer holding those free for reuse.
CUserInformation* CUserInformation::m_pUserInformation = NULL;

namespace {

// Compound files demand exclusive sharing for nested storages and streams, so one mode serves the
// root and everything opened below it.
const DWORD STORE_OPEN_READ = STGM_READ | STGM_SHARE_EXCLUSIVE;
// Without STGM_CREATE a creation fails when the name is taken; WriteRecord then falls back to the
// replacing mode below.
const DWORD STORE_CREATE = STGM_SHARE_EXCLUSIVE | STGM_WRITE;
const DWORD STORE_CREATE_REPLACE = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;

void TraceFailure(LPCWSTR pszWhat, HRESULT hr = S_OK)
{
	WCHAR szLine[160];
	int n = _snwprintf(szLine, 159, L"UserInformation: %s (0x%08lX)\r\n", pszWhat, (unsigned long)hr);
	// _snwprintf gives a negative count when it cuts and writes no terminator when the text fills
	// all 159 places. Both cases end at index 159, the one place kept free.
	szLine[(n < 0 || n > 159) ? 159 : n] = 0;
	OutputDebugStringW(szLine);
}

// Takes the pointer by reference and clears it, so that error paths may release a pointer that was
// never set or was released before.
template<class T> void ReleaseObject(T*& pObject)
{
	if (pObject != NULL) pObject->Release();
	pObject = NULL;
}

// How a file that would not open as a compound file is to be treated.
enum enOpenFailure { FileAbsent, FileBusy, FileDamaged, FileUnavailable };

// The class decides what happens to the file: absent lets a writer start afresh, damaged has it
// renamed, busy and unavailable leave it untouched.
enOpenFailure ClassifyOpenFailure(HRESULT hr)
{
	switch (hr)
	{
	case STG_E_FILENOTFOUND:
	case STG_E_PATHNOTFOUND:
	case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND):
	case HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND):
		return FileAbsent;
	case STG_E_SHAREVIOLATION:
	case STG_E_LOCKVIOLATION:
	case STG_E_ACCESSDENIED:
	case HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION):
	case HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION):
	case HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED):
		return FileBusy;
	// These codes speak of the process or the arguments, not of the file's content, so the file
	// must not be set aside for them.
	case E_OUTOFMEMORY:
	case STG_E_INSUFFICIENTMEMORY:
	case STG_E_TOOMANYOPENFILES:
	case E_INVALIDARG:
	case STG_E_INVALIDNAME:
	case STG_E_INVALIDFLAG:
		return FileUnavailable;
	// Any code not listed above counts as damage and gets the file renamed; a further harmless
	// code needs its own case.
	default:
		// Not a compound file, a bad header, a broken sector chain, a file too short.
		return FileDamaged;
	}
}

// Separates a shortage, after which the file stays in place, from broken content, after which
// LoadInformation sets it aside.
bool IsResourceFailure(HRESULT hr)
{
	return hr == E_OUTOFMEMORY || hr == STG_E_INSUFFICIENTMEMORY || hr == STG_E_TOOMANYOPENFILES;
}

// Refuses a path that does not fit instead of cutting it, since a cut path would name another
// file. A count of exactly MAX_PATH is refused too, as no terminator was written then.
bool PathWithSuffix(WCHAR szTarget[MAX_PATH], LPCWSTR pszPath, LPCWSTR pszSuffix)
{
	int n = _snwprintf(szTarget, MAX_PATH, L"%s%s", pszPath, pszSuffix);
	if (n < 0 || n >= MAX_PATH)
	{
		szTarget[0] = 0;
		return false;
	}
	return true;
}

// The ID is printed as a signed number: 4294967295 becomes "-1". The longest result has 11
// characters and fits. WriteRecord and VerifyRecord must agree on this name, while ReadRecords
// takes the ID from the record itself.
void StorageName(WCHAR szName[16], DWORD dwUserID)
{
	_snwprintf(szName, 16, L"%ld", (long)(LONG)dwUserID);
	szName[15] = 0;
}

} // namespace

// The first instance takes the static pointer; later ones leave it alone, and the destructor
// clears it only for the instance that holds it.
CUserInformation::CUserInformation() : m_pIUserCompanionSink(NULL)
{
	if (m_pUserInformation == NULL) m_pUserInformation = this;
}

// Record pointers handed out by the search, enumeration and insert methods end here.
CUserInformation::~CUserInformation()
{
	for (INT_PTR i = 0; i < m_CompanionInfoActive.GetCount(); i++) delete m_CompanionInfoActive[i];
	for (INT_PTR i = 0; i < m_CompanionInfoBuffer.GetCount(); i++) delete m_CompanionInfoBuffer[i];
	m_CompanionInfoActive.RemoveAll();
	m_CompanionInfoBuffer.RemoveAll();
	if (m_pUserInformation == this) m_pUserInformation = NULL;
}

// There is no reference count: one call ends the object, which must therefore come from new, as
// CreateUserInformation makes it.
VOID CUserInformation::Release()
{
	delete this;
}

VOID* CUserInformation::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(IUserInformation, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(IUserInformation, Guid, dwQueryVer);
	return NULL;
}

// On failure the path is left empty. It is built anew for each load and write, so both follow the
// current work directory.
bool CUserInformation::GetStoreFilePath(WCHAR szPath[MAX_PATH])
{
	WCHAR szDirectory[MAX_PATH] = L"";
	szPath[0] = 0;
	if (!CQXService::GetWorkDirectory(szDirectory, MAX_PATH)) return false;
	int n = _snwprintf(szPath, MAX_PATH, L"%s\\%s", szDirectory, USER_INFORMATION_FILE);
	if (n < 0 || n >= MAX_PATH)
	{
		szPath[0] = 0;
		return false;
	}
	return true;
}

// NULL detaches the sink and counts as success. An object without the interface gives false and
// also drops the sink set before. The pointer is not released here, so the sink must stay alive
// while it is set.
bool CUserInformation::SetUserCompanionSink(IUnknownEx* pIUnknownEx)
{
	if (pIUnknownEx == NULL)
	{
		m_pIUserCompanionSink = NULL;
		return true;
	}
	m_pIUserCompanionSink = QUERY_OBJECT_PTR_INTERFACE(pIUnknownEx, IUserCompanionSink);
	return m_pIUserCompanionSink != NULL;
}

// An index past the end gives NULL, so a caller can count up from 0 until NULL comes back.
tagCompanionInfo* CUserInformation::EmunCompanionInfo(WORD wIndex)
{
	if (wIndex >= m_CompanionInfoActive.GetCount()) return NULL;
	return m_CompanionInfoActive[wIndex];
}

tagCompanionInfo* CUserInformation::SearchCompanionInfo(DWORD dwUserID)
{
	for (INT_PTR i = 0; i < m_CompanionInfoActive.GetCount(); i++)
		if (m_CompanionInfoActive[i]->dwUserID == dwUserID) return m_CompanionInfoActive[i];
	return NULL;
}

// The record is already in the active list when this returns, with user ID 0, so the caller must
// fill it at once. When memory runs out the result is NULL and the list is unchanged.
tagCompanionInfo* CUserInformation::CreateCompanionItem()
{
	tagCompanionInfo* pCompanionInfo = NULL;
	if (m_CompanionInfoBuffer.GetCount() > 0)
	{
		pCompanionInfo = m_CompanionInfoBuffer[m_CompanionInfoBuffer.GetCount() - 1];
		m_CompanionInfoBuffer.RemoveAt(m_CompanionInfoBuffer.GetCount() - 1);
	}
	else
	{
		pCompanionInfo = new (std::nothrow) tagCompanionInfo;
		if (pCompanionInfo == NULL) return NULL;
	}
	// A reused record still holds its former user's data and a fresh one holds undefined bytes.
	// The structure goes to the file as raw bytes, so all of it is cleared.
	ZeroMemory(pCompanionInfo, sizeof(tagCompanionInfo));
	m_CompanionInfoActive.Add(pCompanionInfo);
	return pCompanionInfo;
}

// True means that the enumeration reached its end without a failure. False covers an absent or
// busy file as well as a damaged one.
bool CUserInformation::LoadInformation()
{
	WCHAR szPath[MAX_PATH];
	if (!GetStoreFilePath(szPath)) return false;

	IStorage* pIStorageRoot = NULL;
	HRESULT hr = StgOpenStorage(szPath, NULL, STORE_OPEN_READ, NULL, 0, &pIStorageRoot);
	if (FAILED(hr) || pIStorageRoot == NULL)
	{
		if (ClassifyOpenFailure(hr) == FileDamaged)
		{
			TraceFailure(L"the file is no compound file; set aside", hr);
			SetDamagedFileAside(szPath);
		}
		return false;
	}

	// New records are appended, so all beyond this count came from this load. With 3 records
	// before and 5 read when the file proves broken, the list goes from 8 back to 3 and five
	// records move to the buffer.
	INT_PTR nFirst = m_CompanionInfoActive.GetCount();
	enReadResult Result = ReadRecords(pIStorageRoot);
	// The root is open exclusively and must be closed before the file can be renamed below.
	ReleaseObject(pIStorageRoot);
	if (Result == ReadDone) return true;

	// After ReadNoMemory the records read so far stay and the file is not moved. A later mark
	// copies a readable old file whole, so records not loaded are kept in it.
	if (Result == ReadBroken)
	{
		// A damaged file counts as empty: what this load took from it goes, and the file is
		// kept aside so that the next mark does not write over it unread.
		while (m_CompanionInfoActive.GetCount() > nFirst)
		{
			INT_PTR nLast = m_CompanionInfoActive.GetCount() - 1;
			m_CompanionInfoBuffer.Add(m_CompanionInfoActive[nLast]);
			m_CompanionInfoActive.RemoveAt(nLast);
		}
		SetDamagedFileAside(szPath);
	}
	return false;
}

// Visits the root's elements one at a time and stops at the first failure. Elements other than
// storages are passed over.
CUserInformation::enReadResult CUserInformation::ReadRecords(IStorage* pIStorageRoot)
{
	IEnumSTATSTG* pIEnumSTATSTG = NULL;
	HRESULT hr = pIStorageRoot->EnumElements(0, NULL, 0, &pIEnumSTATSTG);
	if (FAILED(hr) || pIEnumSTATSTG == NULL)
	{
		TraceFailure(L"EnumElements Create pIEnumSTATSTG Error", hr);
		return IsResourceFailure(hr) ? ReadNoMemory : ReadBroken;
	}

	enReadResult Result = ReadDone;
	for (;;)
	{
		STATSTG Statstg;
		ZeroMemory(&Statstg, sizeof(Statstg));
		ULONG uFetched = 0;
		hr = pIEnumSTATSTG->Next(1, &Statstg, &uFetched);
		// The end of the enumeration is S_FALSE, which is no failure code, so Result stays
		// ReadDone.
		if (hr != S_OK || uFetched != 1)
		{
			if (FAILED(hr))
			{
				TraceFailure(L"EnumElements Next Error", hr);
				Result = IsResourceFailure(hr) ? ReadNoMemory : ReadBroken;
			}
			break;
		}

		if (Statstg.type == STGTY_STORAGE && Statstg.pwcsName != NULL)
		{
			IStorage* pIStorageSub = NULL;
			IStream* pIStreamSub = NULL;
			hr = pIStorageRoot->OpenStorage(Statstg.pwcsName, NULL, STORE_OPEN_READ, NULL, 0, &pIStorageSub);
			if (FAILED(hr) || pIStorageSub == NULL)
			{
				TraceFailure(L"CreateStorage Create pIStorageSub Error", hr);
				Result = IsResourceFailure(hr) ? ReadNoMemory : ReadBroken;
			}
			else
			{
				hr = pIStorageSub->OpenStream(COMPANION_STREAM_NAME, NULL, STORE_OPEN_READ, 0, &pIStreamSub);
				if (SUCCEEDED(hr) && pIStreamSub != NULL)
				{
					// The stream is read into a local first, so a short or failed read adds
					// nothing to the list.
					tagCompanionInfo CompanionInfo;
					ZeroMemory(&CompanionInfo, sizeof(CompanionInfo));
					ULONG uRead = 0;
					hr = pIStreamSub->Read(&CompanionInfo, sizeof(CompanionInfo), &uRead);
					// Read can succeed with fewer bytes than asked, hence the exact count. If the
					// structure grows, streams written with the smaller size come up short here
					// and count as broken.
					if (FAILED(hr) || uRead != sizeof(CompanionInfo))
					{
						TraceFailure(L"Read Data CompanionInfo Error", hr);
						Result = IsResourceFailure(hr) ? ReadNoMemory : ReadBroken;
					}
					else
					{
						tagCompanionInfo* pCompanionInfo = CreateCompanionItem();
						if (pCompanionInfo == NULL)
						{
							TraceFailure(L"CreateCompanionItem Error", E_OUTOFMEMORY);
							Result = ReadNoMemory;
						}
						else
						{
							// The texts of a file are outside input: end them within their fields.
							CompanionInfo.szUserNote[LEN_USER_NOTE - 1] = 0;
							CompanionInfo.szNickName[LEN_NICKNAME - 1] = 0;
							*pCompanionInfo = CompanionInfo;
						}
					}
				}
				else if (hr != STG_E_FILENOTFOUND)
				{
					// A storage without the stream is skipped; one whose stream cannot be
					// opened is broken.
					TraceFailure(L"OpenStream CompanionInfo Error", hr);
					Result = IsResourceFailure(hr) ? ReadNoMemory : ReadBroken;
				}
			}
			ReleaseObject(pIStreamSub);
			ReleaseObject(pIStorageSub);
		}
		// The enumerator allocates the name and leaves it to the caller to free. This stands
		// before the break, so that a failed turn frees it too.
		CoTaskMemFree(Statstg.pwcsName);
		if (Result != ReadDone) break;
	}
	ReleaseObject(pIEnumSTATSTG);
	return Result;
}

// Updates the user's record or adds one. NULL can also mean that only the file write failed: the
// record in memory has then changed and the sink has been told.
tagCompanionInfo* CUserInformation::InsertCompanionInfo(IClientUserItem* pIClientUserItem, BYTE cbCompanion)
{
	if (pIClientUserItem == NULL) return NULL;

	DWORD dwUserID = pIClientUserItem->GetUserID();
	tagCompanionInfo* pCompanionInfo = SearchCompanionInfo(dwUserID);
	// Noted before creation, because afterwards the user is in the list either way and the sink
	// needs to know which case it was.
	bool bInsert = (pCompanionInfo == NULL);
	if (bInsert)
	{
		pCompanionInfo = CreateCompanionItem();
		if (pCompanionInfo == NULL)
		{
			TraceFailure(L"CreateCompanionItem Error", E_OUTOFMEMORY);
			return NULL;
		}
	}

	pCompanionInfo->cbCompanion = cbCompanion;
	pCompanionInfo->dwGameID = pIClientUserItem->GetGameID();
	pCompanionInfo->dwUserID = dwUserID;
	CopyFieldText(pCompanionInfo->szNickName, pIClientUserItem->GetNickName());
	CopyFieldText(pCompanionInfo->szUserNote, pIClientUserItem->GetUserNoteInfo());

	if (m_pIUserCompanionSink != NULL)
	{
		if (bInsert) m_pIUserCompanionSink->OnCompanionInsert(pCompanionInfo);
		else m_pIUserCompanionSink->OnCompanionUpdate(pCompanionInfo);
	}

	return WriteCompanionFile(pCompanionInfo) ? pCompanionInfo : NULL;
}

// STGM_CREATE replaces a new file left behind by an interrupted write.
HRESULT CUserInformation::CreateTargetStorage(LPCWSTR pszPath, IStorage** ppIStorage)
{
	return StgCreateDocfile(pszPath, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, ppIStorage);
}

bool CUserInformation::WriteRecord(IStorage* pIStorageRoot, const tagCompanionInfo* pCompanionInfo)
{
	WCHAR szStorageName[16];
	StorageName(szStorageName, pCompanionInfo->dwUserID);

	IStorage* pIStorageSub = NULL;
	HRESULT hr = pIStorageRoot->CreateStorage(szStorageName, STORE_CREATE, 0, 0, &pIStorageSub);
	// In a fresh file the first attempt succeeds. After a CopyTo the user's earlier storage may be
	// there already, and this second attempt replaces it with an empty one.
	if (FAILED(hr)) hr = pIStorageRoot->CreateStorage(szStorageName, STORE_CREATE_REPLACE, 0, 0, &pIStorageSub);
	if (FAILED(hr) || pIStorageSub == NULL)
	{
		TraceFailure(L"CreateStorage Create pIStorageSub Error", hr);
		return false;
	}

	IStream* pIStreamSub = NULL;
	hr = pIStorageSub->CreateStream(COMPANION_STREAM_NAME, STORE_CREATE, 0, 0, &pIStreamSub);
	if (FAILED(hr)) hr = pIStorageSub->CreateStream(COMPANION_STREAM_NAME, STORE_CREATE_REPLACE, 0, 0, &pIStreamSub);
	if (FAILED(hr) || pIStreamSub == NULL)
	{
		TraceFailure(L"CreateStream Create pIStreamSub Error", hr);
		ReleaseObject(pIStorageSub);
		return false;
	}

	ULONG uWritten = 0;
	hr = pIStreamSub->Write(pCompanionInfo, sizeof(tagCompanionInfo), &uWritten);
	// A short write counts as a failure, even when the call itself reports success.
	bool bWritten = SUCCEEDED(hr) && uWritten == sizeof(tagCompanionInfo);
	if (!bWritten) TraceFailure(L"Write Data CompanionInfo Error", hr);
	ReleaseObject(pIStreamSub);
	ReleaseObject(pIStorageSub);
	return bWritten;
}

// With an old file holding users 10, 20 and 30 and a mark for 20, all three are copied and 20 is
// written again from memory. Without one the whole active list is written; it includes
// pCompanionInfo, because InsertCompanionInfo put it there first, and VerifyRecord relies on that.
bool CUserInformation::FillTargetStorage(IStorage* pIStorageTarget, IStorage* pIStorageSource,
	const tagCompanionInfo* pCompanionInfo)
{
	if (pIStorageSource != NULL)
	{
		// Everything the old file holds (other processes' marks included), then this user's
		// storage replaced.
		HRESULT hr = pIStorageSource->CopyTo(0, NULL, NULL, pIStorageTarget);
		if (FAILED(hr))
		{
			TraceFailure(L"CopyTo pIStorageRoot Error", hr);
			return false;
		}
		return WriteRecord(pIStorageTarget, pCompanionInfo);
	}
	// No readable old file: the new one holds every record the store knows.
	for (INT_PTR i = 0; i < m_CompanionInfoActive.GetCount(); i++)
		if (!WriteRecord(pIStorageTarget, m_CompanionInfoActive[i])) return false;
	return true;
}

// Opens the finished file by its path, as a later load would, and compares the marked record byte
// for byte. The other records are not compared.
bool CUserInformation::VerifyRecord(LPCWSTR pszPath, const tagCompanionInfo* pCompanionInfo)
{
	IStorage* pIStorageRoot = NULL;
	HRESULT hr = StgOpenStorage(pszPath, NULL, STORE_OPEN_READ, NULL, 0, &pIStorageRoot);
	if (FAILED(hr) || pIStorageRoot == NULL)
	{
		TraceFailure(L"the new file does not open", hr);
		return false;
	}
	WCHAR szStorageName[16];
	StorageName(szStorageName, pCompanionInfo->dwUserID);
	IStorage* pIStorageSub = NULL;
	IStream* pIStreamSub = NULL;
	bool bSame = false;
	hr = pIStorageRoot->OpenStorage(szStorageName, NULL, STORE_OPEN_READ, NULL, 0, &pIStorageSub);
	if (SUCCEEDED(hr) && pIStorageSub != NULL)
		hr = pIStorageSub->OpenStream(COMPANION_STREAM_NAME, NULL, STORE_OPEN_READ, 0, &pIStreamSub);
	if (SUCCEEDED(hr) && pIStreamSub != NULL)
	{
		tagCompanionInfo ReadBack;
		ULONG uRead = 0;
		hr = pIStreamSub->Read(&ReadBack, sizeof(ReadBack), &uRead);
		// ReadBack is not cleared, so the comparison may run only after a full read; the order of
		// the tests ensures that.
		bSame = SUCCEEDED(hr) && uRead == sizeof(ReadBack) &&
			memcmp(&ReadBack, pCompanionInfo, sizeof(ReadBack)) == 0;
	}
	if (!bSame) TraceFailure(L"the new file does not hold the record", hr);
	ReleaseObject(pIStreamSub);
	ReleaseObject(pIStorageSub);
	ReleaseObject(pIStorageRoot);
	return bSame;
}

// Tries ".damaged", then ".damaged.2" up to ".damaged.100". The move carries no replace flag, so
// earlier damaged files are kept. Only a name already taken leads to the next attempt; another
// error ends the loop.
bool CUserInformation::SetDamagedFileAside(LPCWSTR pszPath)
{
	for (int nAttempt = 1; nAttempt <= 100; nAttempt++)
	{
		WCHAR szSuffix[24];
		if (nAttempt == 1) lstrcpyW(szSuffix, L".damaged");
		else _snwprintf(szSuffix, 24, L".damaged.%d", nAttempt), szSuffix[23] = 0;
		WCHAR szAside[MAX_PATH];
		if (!PathWithSuffix(szAside, pszPath, szSuffix)) break;
		if (MoveFileExW(pszPath, szAside, MOVEFILE_WRITE_THROUGH)) return true;
		DWORD dwError = GetLastError();
		if (dwError != ERROR_ALREADY_EXISTS && dwError != ERROR_FILE_EXISTS) break;
	}
	TraceFailure(L"the damaged file cannot be set aside", HRESULT_FROM_WIN32(GetLastError()));
	return false;
}

// Each step runs only while bWritten still holds, and the old file stays in place until the last
// move. The order matters: lock, copy, close, flush, verify, replace, unlock.
bool CUserInformation::WriteCompanionFile(const tagCompanionInfo* pCompanionInfo)
{
	WCHAR szPath[MAX_PATH], szNewPath[MAX_PATH], szLockPath[MAX_PATH];
	if (!GetStoreFilePath(szPath) || !PathWithSuffix(szNewPath, szPath, L".new") ||
		!PathWithSuffix(szLockPath, szPath, L".lock"))
	{
		TraceFailure(L"the path of the file is too long", E_INVALIDARG);
		return false;
	}

	// One writer at a time over all processes; a busy store fails at once.
	HANDLE hLock = CreateFileW(szLockPath, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_ALWAYS,
		FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, NULL);
	// Share mode 0 makes a second opener fail. The file is deleted when its handle closes, also
	// when the process dies, so no stale lock stays behind. Other failures, such as a missing
	// folder, end here too.
	if (hLock == INVALID_HANDLE_VALUE)
	{
		TraceFailure(L"the store is being written by another process", HRESULT_FROM_WIN32(GetLastError()));
		return false;
	}

	bool bWritten = false;
	IStorage* pIStorageOld = NULL;
	IStorage* pIStorageNew = NULL;
	HRESULT hr = StgOpenStorage(szPath, NULL, STORE_OPEN_READ, NULL, 0, &pIStorageOld);
	// True means that the new file may be built; with pIStorageOld NULL there is simply nothing to
	// copy.
	bool bSourceReady = SUCCEEDED(hr) && pIStorageOld != NULL;
	if (!bSourceReady)
	{
		pIStorageOld = NULL;
		switch (ClassifyOpenFailure(hr))
		{
		case FileAbsent:
			bSourceReady = true;
			break;
		case FileDamaged:
			TraceFailure(L"the file is no compound file; set aside", hr);
			// If the damaged file cannot be moved away the write is given up, since the final
			// replace would destroy it.
			bSourceReady = SetDamagedFileAside(szPath);
			break;
		// A busy or unavailable file leaves bSourceReady false: its records cannot be copied, and
		// a new file without them would lose them.
		default:
			TraceFailure(L"StgOpenStorage pIStorageRoot Error", hr);
			break;
		}
	}

	if (bSourceReady)
	{
		hr = CreateTargetStorage(szNewPath, &pIStorageNew);
		if (FAILED(hr) || pIStorageNew == NULL)
		{
			pIStorageNew = NULL;
			TraceFailure(L"StgCreateDocfile Create pIStorageRoot Error", hr);
		}
		else
		{
			bWritten = FillTargetStorage(pIStorageNew, pIStorageOld, pCompanionInfo);
			if (bWritten)
			{
				// The root is in direct mode, where Commit flushes the buffers and can report a
				// failure. Release flushes as well but has no way to report one.
				hr = pIStorageNew->Commit(STGC_DEFAULT);
				if (FAILED(hr))
				{
					TraceFailure(L"Commit pIStorageRoot Error", hr);
					bWritten = false;
				}
			}
		}
	}
	// Both files are held exclusively; the new one must be closed to be reopened for flushing and
	// checking, the old one to be replaced.
	ReleaseObject(pIStorageNew);
	ReleaseObject(pIStorageOld);

	if (bWritten)
	{
		// The new file reaches the disk and reads back before it takes the old one's place.
		HANDLE hNew = CreateFileW(szNewPath, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
		// FlushFileBuffers needs a handle with write access. The handle is closed before
		// VerifyRecord, whose exclusive open would fail against it.
		bWritten = hNew != INVALID_HANDLE_VALUE && FlushFileBuffers(hNew);
		if (hNew != INVALID_HANDLE_VALUE) CloseHandle(hNew);
		bWritten = bWritten && VerifyRecord(szNewPath, pCompanionInfo);
	}
	if (bWritten)
	{
		// A file made read-only is not to be changed (not every file system refuses to
		// replace one by itself).
		DWORD dwAttributes = GetFileAttributesW(szPath);
		// With no old file the result is INVALID_FILE_ATTRIBUTES, which has all bits set and would
		// pass for read-only without the first test.
		if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY) != 0)
		{
			TraceFailure(L"the file is read-only", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
			bWritten = false;
		}
	}
	if (bWritten)
	{
		// Both names lie in the same folder, so this is a rename and not a copy of the content.
		bWritten = MoveFileExW(szNewPath, szPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
		if (!bWritten) TraceFailure(L"the new file cannot replace the old one", HRESULT_FROM_WIN32(GetLastError()));
	}
	if (!bWritten) DeleteFileW(szNewPath);

	// The lock goes last, because the ".new" name is shared by all writers.
	CloseHandle(hLock);
	return bWritten;
}

// The caller owns the result and ends it through Release. When the interface is refused, nobody
// else knows the object, so it is deleted here.
extern "C" COMMONS_CLASS VOID* CreateUserInformation(REFGUID Guid, DWORD dwInterfaceVer)
{
	CUserInformation* pUserInformation = new (std::nothrow) CUserInformation();
	if (pUserInformation == NULL) return NULL;
	VOID* pObject = pUserInformation->QueryInterface(Guid, dwInterfaceVer);
	if (pObject == NULL) delete pUserInformation;
	return pObject;
}
