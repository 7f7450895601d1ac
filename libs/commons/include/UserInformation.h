// CUserInformation: the companion store, the player's friend and detest marks (with a note per
// user), kept across runs in the compound file "UserInformation.DAT" of the work directory.
//
// File: the root holds one storage per marked user, named by the user id in decimal ("%ld");
// each holds one stream "CompanionInfo" of exactly 140 bytes, the tagCompanionInfo record.
// Loading takes the user id from the record, not from the storage's name; a storage without
// the stream is skipped.
//
// The file is never lost to a failed or partial write:
//  * A mark is written into a new file beside the old one ("UserInformation.DAT.new"): a copy
//    of the old file with the user's storage replaced, or, when there is no readable old file,
//    every record the store holds. The new file is read back and only then moved over the old
//    one. Any failure on the way leaves the old file as it was and removes the new one.
//  * Writers of all processes take turns through "UserInformation.DAT.lock" (held open without
//    sharing while a mark is written, deleted when closed). A process that finds the lock or
//    the file itself held by another one fails at once: the mark stays in memory, the answer
//    is NULL.
//  * A damaged or short file (not a compound file, a broken storage, a stream shorter than a
//    record) is read as empty and renamed beside itself ("UserInformation.DAT.damaged", then
//    ".damaged.2" ...) before anything is written; when it cannot be renamed, nothing is
//    written over it.
// Failures are reported to the debugger output only; the player is not told.
#pragma once
#include "CommonsDefs.h"
#include <IUserInformation.h>
#include <IClientUserItem.h>
#include <QXArray.h>
#include <objidl.h>

#define USER_INFORMATION_FILE    L"UserInformation.DAT"
// The stream of each user's storage.
#define COMPANION_STREAM_NAME    L"CompanionInfo"

typedef CQXArray<tagCompanionInfo*> CCompanionInfoArray;

class COMMONS_CLASS CUserInformation : public IUserInformation
{
public:
	CUserInformation();

	// IUnknownEx: Release deletes the store.
	virtual VOID Release();
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);

	// IUserInformation
	// Reads every record of the file (appended to those held); false when there is no file,
	// it is held by another process, or it is damaged (then it is set aside and the records
	// of this load are dropped).
	virtual bool LoadInformation();
	virtual bool SetUserCompanionSink(IUnknownEx* pIUnknownEx);
	virtual tagCompanionInfo* EmunCompanionInfo(WORD wIndex);
	virtual tagCompanionInfo* SearchCompanionInfo(DWORD dwUserID);
	// Updates or adds the user's record (relation, game id, nickname and note cut to 31
	// characters), tells the sink and writes the record to the file. NULL for a NULL item, when
	// no record can be made, or when the file cannot be written (the record keeps its new
	// values in memory).
	virtual tagCompanionInfo* InsertCompanionInfo(IClientUserItem* pIClientUserItem, BYTE cbCompanion);

	virtual ~CUserInformation();

	// The first store constructed in the process (NULL after it is destroyed).
	static CUserInformation* GetInstance() { return m_pUserInformation; }

	// The file's full path ("work directory\UserInformation.DAT"); false when it does not fit.
	static bool GetStoreFilePath(WCHAR szPath[MAX_PATH]);

protected:
	// Creates the root storage of the new file at the path (create, read/write, exclusive,
	// direct mode). Replaceable so that a write that fails part-way can be produced.
	virtual HRESULT CreateTargetStorage(LPCWSTR pszPath, IStorage** ppIStorage);

private:
	enum enReadResult { ReadDone, ReadBroken, ReadNoMemory };

	CUserInformation(const CUserInformation&);
	CUserInformation& operator=(const CUserInformation&);

	tagCompanionInfo* CreateCompanionItem();
	enReadResult ReadRecords(IStorage* pIStorageRoot);
	bool WriteCompanionFile(const tagCompanionInfo* pCompanionInfo);
	bool FillTargetStorage(IStorage* pIStorageTarget, IStorage* pIStorageSource,
		const tagCompanionInfo* pCompanionInfo);
	static bool WriteRecord(IStorage* pIStorageRoot, const tagCompanionInfo* pCompanionInfo);
	static bool VerifyRecord(LPCWSTR pszPath, const tagCompanionInfo* pCompanionInfo);
	static bool SetDamagedFileAside(LPCWSTR pszPath);

	IUserCompanionSink* m_pIUserCompanionSink;   // NULL when none
	CCompanionInfoArray m_CompanionInfoActive;   // the records, in order of creation
	CCompanionInfoArray m_CompanionInfoBuffer;   // spare records (none: nothing is removed)

	static CUserInformation* m_pUserInformation;
};

// A new store as the interface asked for; NULL (nothing left behind) when it cannot be made
// or does not answer the query.
extern "C" COMMONS_CLASS VOID* CreateUserInformation(REFGUID Guid, DWORD dwInterfaceVer);
