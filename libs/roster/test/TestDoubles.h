// Test doubles of the managers' neighbours: a companion store kept in memory that records what
// it is asked to record, and a sink that writes down every event with what it could read.
#pragma once
#include <IUserManager.h>
#include <IUserInformation.h>
#include <functional>
#include <string>
#include <vector>

// Stands in for the two neighbours of a user manager, so that a test can set up marks beforehand
// and compare calls afterwards. Tests fill the store with Add, which leaves no trace, while
// InsertCompanionInfo logs the request and then updates the record. The sink turns what it hears
// into an Event through Record, copying the user's id and name during the call because the item
// may serve another user later. MakeUser builds the zeroed user record that the fixtures pass in.
class CTestCompanionStore : public IUserInformation
{
public:
	struct Insert
	{
		DWORD dwUserID;
		DWORD dwGameID;
		std::wstring strNickName;
		std::wstring strNote;
		BYTE cbCompanion;
	};

	virtual VOID Release() {}
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer)
	{
		QUERYINTERFACE(IUserInformation, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IUserInformation, Guid, dwQueryVer);
		return NULL;
	}
	virtual bool LoadInformation() { return true; }
	virtual bool SetUserCompanionSink(IUnknownEx*) { return true; }
	virtual tagCompanionInfo* EmunCompanionInfo(WORD wIndex)
	{
		return wIndex < m_Records.size() ? &m_Records[wIndex] : NULL;
	}
	virtual tagCompanionInfo* SearchCompanionInfo(DWORD dwUserID)
	{
		for (tagCompanionInfo& Record : m_Records)
			if (Record.dwUserID == dwUserID) return &Record;
		return NULL;
	}
	// Fills the record from the item, as the real store does.
	virtual tagCompanionInfo* InsertCompanionInfo(IClientUserItem* pItem, BYTE cbCompanion)
	{
		if (pItem == NULL) return NULL;
		// Logged before the record changes, with copies of the texts, so a test can still read
		// what the item held at this moment.
		m_Inserts.push_back({ pItem->GetUserID(), pItem->GetGameID(), pItem->GetNickName(),
			pItem->GetUserNoteInfo(), cbCompanion });
		tagCompanionInfo* pRecord = SearchCompanionInfo(pItem->GetUserID());
		// A known user is overwritten in place, so repeated inserts keep one record for an id.
		if (pRecord == NULL)
		{
			m_Records.push_back(tagCompanionInfo());
			pRecord = &m_Records.back();
			memset(pRecord, 0, sizeof(*pRecord));
		}
		pRecord->dwUserID = pItem->GetUserID();
		pRecord->dwGameID = pItem->GetGameID();
		pRecord->cbCompanion = cbCompanion;
		lstrcpynW(pRecord->szNickName, pItem->GetNickName(), LEN_NICKNAME);
		lstrcpynW(pRecord->szUserNote, pItem->GetUserNoteInfo(), LEN_USER_NOTE);
		return pRecord;
	}

	// Unlike InsertCompanionInfo this logs nothing, so m_Inserts holds only what was asked for
	// through the interface. It does not look for an id already present, and a search returns the
	// first match.
	void Add(DWORD dwUserID, DWORD dwGameID, LPCWSTR pszNickName, BYTE cbCompanion, LPCWSTR pszNote)
	{
		tagCompanionInfo Record;
		memset(&Record, 0, sizeof(Record));
		Record.dwUserID = dwUserID;
		Record.dwGameID = dwGameID;
		Record.cbCompanion = cbCompanion;
		lstrcpynW(Record.szNickName, pszNickName, LEN_NICKNAME);
		lstrcpynW(Record.szUserNote, pszNote, LEN_USER_NOTE);
		// Records are handed out as pointers into the vector; with room for 64, adding up to that
		// many does not move them.
		m_Records.reserve(64);
		m_Records.push_back(Record);
	}

	std::vector<tagCompanionInfo> m_Records;
	std::vector<Insert> m_Inserts;
};

// An object that answers no query at all.
class CMute : public IUnknownEx
{
public:
	virtual VOID Release() {}
	virtual VOID* QueryInterface(REFGUID, DWORD) { return NULL; }
};

class CTestUserSink : public IUserManagerSink
{
public:
	struct Event
	{
		std::string strKind;
		IClientUserItem* pItem;
		DWORD dwUserID;              // what the item held during the call
		std::wstring strNickName;
		tagUserScore LastScore;
		tagUserStatus LastStatus;
		BYTE cbLastCompanion;
	};

	virtual VOID Release() {}
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer)
	{
		QUERYINTERFACE(IUserManagerSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IUserManagerSink, Guid, dwQueryVer);
		return NULL;
	}
	virtual VOID OnUserItemActive(IClientUserItem* p)
	{
		// Logged before the callback runs, so when the callback deletes the user the list reads
		// active, delete.
		Record("active", p);
		if (m_OnActive) m_OnActive(p);
	}
	virtual VOID OnUserItemDelete(IClientUserItem* p)
	{
		Record("delete", p);
		if (m_OnDelete) m_OnDelete(p);
	}
	virtual VOID OnUserFaceUpdate(IClientUserItem* p) { Record("face", p); }
	virtual VOID OnUserAttribUpdate(IClientUserItem* p, const tagUserAttrib* pLast)
	{
		// The returned reference points into m_Events and is used at once, before another event
		// can make the vector grow and move it.
		Record("attrib", p).cbLastCompanion = pLast->cbCompanion;
	}
	virtual VOID OnUserStatusUpdate(IClientUserItem* p, const tagUserStatus* pLast)
	{
		Record("status", p).LastStatus = *pLast;
	}
	virtual VOID OnUserScoreUpdate(IClientUserItem* p, const tagUserScore* pLast)
	{
		Record("score", p).LastScore = *pLast;
	}

	Event& Record(const char* pszKind, IClientUserItem* p)
	{
		Event e;
		// The plain members of a local Event start out undefined, and an update event fills in
		// just one of them afterwards.
		memset(&e.LastScore, 0, sizeof(e.LastScore));
		memset(&e.LastStatus, 0, sizeof(e.LastStatus));
		e.cbLastCompanion = 0;
		e.strKind = pszKind;
		e.pItem = p;
		e.dwUserID = p->GetUserID();
		e.strNickName = p->GetNickName();
		m_Events.push_back(e);
		return m_Events.back();
	}
	std::vector<std::string> Kinds() const
	{
		std::vector<std::string> kinds;
		for (const Event& e : m_Events) kinds.push_back(e.strKind);
		return kinds;
	}

	std::vector<Event> m_Events;
	std::function<void(IClientUserItem*)> m_OnActive;
	std::function<void(IClientUserItem*)> m_OnDelete;
};

inline tagUserInfo MakeUser(DWORD dwUserID, LPCWSTR pszNickName, WORD wChairID = INVALID_CHAIR,
	BYTE cbStatus = US_FREE)
{
	tagUserInfo Info;
	memset(&Info, 0, sizeof(Info));
	Info.dwUserID = dwUserID;
	// User 3 gets game id 100003, which keeps the two kinds of id apart in lookups.
	Info.dwGameID = dwUserID + 100000;
	lstrcpynW(Info.szNickName, pszNickName, LEN_NICKNAME);
	Info.wTableID = wChairID == INVALID_CHAIR ? INVALID_TABLE : 1;
	Info.wChairID = wChairID;
	Info.cbUserStatus = cbStatus;
	return Info;
}
