// A room filling with 10,000 users, then searches by user id and by nick name, through
// Roster.dll loaded by name as the lobby loads it. Beside each figure: the same work on a
// plain contiguous array of the user records (the linear-scan limit of the same algorithm) and
// on a hash index (what an index would buy).
#include <RosterInterface.h>
#include <IUserInformation.h>
#include <algorithm>
#include <chrono>
#include <random>
#include <stdio.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const DWORD kUsers = 10000;
const DWORD kSearches = 10000;

double MicrosecondsOf(const std::chrono::steady_clock::time_point& start)
{
	return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// A companion store with a tenth of the users marked, answering through a hash index so that
// the figures are the manager's, not the double's.
class CIndexedStore : public IUserInformation
{
public:
	explicit CIndexedStore(DWORD dwMarked)
	{
		m_Records.resize(dwMarked);
		for (DWORD i = 0; i < dwMarked; i++)
		{
			tagCompanionInfo& Record = m_Records[i];
			memset(&Record, 0, sizeof(Record));
			Record.dwUserID = 1 + i * 10;
			Record.dwGameID = Record.dwUserID + 500000;
			Record.cbCompanion = COMPANION_FRIEND;
			_snwprintf(Record.szNickName, LEN_NICKNAME - 1, L"玩家%lu", Record.dwUserID);
			m_Index[Record.dwUserID] = &Record;
		}
	}
	virtual VOID Release() {}
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer)
	{
		QUERYINTERFACE(IUserInformation, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IUserInformation, Guid, dwQueryVer);
		return NULL;
	}
	virtual bool LoadInformation() { return true; }
	virtual bool SetUserCompanionSink(IUnknownEx*) { return true; }
	virtual tagCompanionInfo* EmunCompanionInfo(WORD wIndex) { return wIndex < m_Records.size() ? &m_Records[wIndex] : NULL; }
	virtual tagCompanionInfo* SearchCompanionInfo(DWORD dwUserID)
	{
		auto it = m_Index.find(dwUserID);
		return it != m_Index.end() ? it->second : NULL;
	}
	virtual tagCompanionInfo* InsertCompanionInfo(IClientUserItem*, BYTE) { return NULL; }

private:
	std::vector<tagCompanionInfo> m_Records;
	std::unordered_map<DWORD, tagCompanionInfo*> m_Index;
};

// A sink that counts, as the room view's list would be told.
class CCountingSink : public IUserManagerSink
{
public:
	virtual VOID Release() {}
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer)
	{
		QUERYINTERFACE(IUserManagerSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IUserManagerSink, Guid, dwQueryVer);
		return NULL;
	}
	virtual VOID OnUserItemActive(IClientUserItem*) { m_dwEvents++; }
	virtual VOID OnUserItemDelete(IClientUserItem*) { m_dwEvents++; }
	virtual VOID OnUserFaceUpdate(IClientUserItem*) { m_dwEvents++; }
	virtual VOID OnUserAttribUpdate(IClientUserItem*, const tagUserAttrib*) { m_dwEvents++; }
	virtual VOID OnUserStatusUpdate(IClientUserItem*, const tagUserStatus*) { m_dwEvents++; }
	virtual VOID OnUserScoreUpdate(IClientUserItem*, const tagUserScore*) { m_dwEvents++; }
	DWORD m_dwEvents = 0;
};

std::vector<tagUserInfo> MakeUsers()
{
	std::vector<tagUserInfo> users(kUsers);
	for (DWORD i = 0; i < kUsers; i++)
	{
		tagUserInfo& Info = users[i];
		memset(&Info, 0, sizeof(Info));
		Info.dwUserID = 1 + i;
		Info.dwGameID = 500001 + i;
		_snwprintf(Info.szNickName, LEN_NICKNAME - 1, L"玩家%lu", Info.dwUserID);
		Info.wTableID = INVALID_TABLE;
		Info.wChairID = INVALID_CHAIR;
		Info.cbUserStatus = US_FREE;
	}
	return users;
}

void Report(const char* pszWhat, double dMicroseconds, DWORD dwCount)
{
	printf("%-52s %10.0f us  %8.3f us each\n", pszWhat, dMicroseconds, dMicroseconds / dwCount);
}

// Fills a room, searches it and empties it; the figures of one room.
bool RunRoom(const char* pszRoom, const std::vector<tagUserInfo>& users, const std::vector<DWORD>& order,
	IUserInformation& Store)
{
	CPlazaUserManagerHelper Manager;
	if (!Manager.CreateInstance())
	{
		wprintf(L"cannot create the room manager: %s\n", Manager.GetErrorDescribe());
		return false;
	}
	CCountingSink Sink;
	Manager->SetUserInformation(&Store);
	Manager->SetUserManagerSink(&Sink);

	tagCustomFaceInfo Face;
	memset(&Face, 0, sizeof(Face));
	std::vector<tagUserInfo> copies(users);
	// As the room view fills it: every arriving user is looked up first (a miss) and then added.
	auto start = std::chrono::steady_clock::now();
	for (DWORD i = 0; i < kUsers; i++)
		if (Manager->SearchUserByUserID(copies[i].dwUserID) == NULL) Manager->ActiveUserItem(copies[i], Face);
	char szWhat[96];
	snprintf(szWhat, sizeof(szWhat), "%s: fill with %lu users", pszRoom, (unsigned long)kUsers);
	Report(szWhat, MicrosecondsOf(start), kUsers);

	DWORD dwFound = 0;
	start = std::chrono::steady_clock::now();
	for (DWORD i = 0; i < kSearches; i++) dwFound += Manager->SearchUserByUserID(users[order[i]].dwUserID) != NULL;
	snprintf(szWhat, sizeof(szWhat), "%s: SearchUserByUserID x %lu", pszRoom, (unsigned long)kSearches);
	Report(szWhat, MicrosecondsOf(start), kSearches);

	start = std::chrono::steady_clock::now();
	for (DWORD i = 0; i < kSearches; i++) dwFound += Manager->SearchUserByNickName(users[order[i]].szNickName) != NULL;
	snprintf(szWhat, sizeof(szWhat), "%s: SearchUserByNickName x %lu", pszRoom, (unsigned long)kSearches);
	Report(szWhat, MicrosecondsOf(start), kSearches);

	// Everybody leaves in random order: each removal finds the user and closes the gap.
	std::vector<IClientUserItem*> leaving;
	for (DWORD i = 0; i < kUsers; i++) leaving.push_back(Manager->SearchUserByUserID(users[order[i]].dwUserID));
	start = std::chrono::steady_clock::now();
	for (IClientUserItem* pItem : leaving) Manager->DeleteUserItem(pItem);
	snprintf(szWhat, sizeof(szWhat), "%s: %lu users leave", pszRoom, (unsigned long)kUsers);
	Report(szWhat, MicrosecondsOf(start), kUsers);

	if (dwFound != 2 * kSearches || Sink.m_dwEvents != 2 * kUsers || Manager->GetActiveUserCount() != 0)
	{
		printf("unexpected result: found %lu, events %lu\n", (unsigned long)dwFound, (unsigned long)Sink.m_dwEvents);
		return false;
	}
	return true;
}

} // namespace

int main()
{
	const std::vector<tagUserInfo> users = MakeUsers();
	std::vector<DWORD> order(kUsers);
	for (DWORD i = 0; i < kUsers; i++) order[i] = i;
	std::shuffle(order.begin(), order.end(), std::mt19937(11));
	CIndexedStore Store(kUsers / 10);

	printf("room user manager, %lu users (a tenth of them marked in the companion store)\n", (unsigned long)kUsers);
	// The first room makes its items; the second reuses them from the shared pool.
	if (!RunRoom("first room", users, order, Store)) return 1;
	if (!RunRoom("second room", users, order, Store)) return 1;

	// The same work on a plain array of the records and on a hash index.
	unsigned long long ullSink = 0;
	auto start = std::chrono::steady_clock::now();
	std::vector<tagUserInfo> plain;
	for (DWORD i = 0; i < kUsers; i++) plain.push_back(users[i]);
	Report("baseline: push 10000 records into a std::vector", MicrosecondsOf(start), kUsers);

	start = std::chrono::steady_clock::now();
	for (DWORD i = 0; i < kSearches; i++)
	{
		DWORD dwUserID = users[order[i]].dwUserID;
		for (const tagUserInfo& Info : plain)
			if (Info.dwUserID == dwUserID) { ullSink += Info.dwGameID; break; }
	}
	Report("baseline: linear scan by user id x 10000", MicrosecondsOf(start), kSearches);

	start = std::chrono::steady_clock::now();
	for (DWORD i = 0; i < kSearches; i++)
	{
		LPCWSTR pszName = users[order[i]].szNickName;
		for (const tagUserInfo& Info : plain)
			if (wcscmp(Info.szNickName, pszName) == 0) { ullSink += Info.dwGameID; break; }
	}
	Report("baseline: linear scan by nick name x 10000", MicrosecondsOf(start), kSearches);

	std::unordered_map<DWORD, const tagUserInfo*> byID;
	for (const tagUserInfo& Info : plain) byID[Info.dwUserID] = &Info;
	start = std::chrono::steady_clock::now();
	for (DWORD i = 0; i < kSearches; i++) ullSink += byID[users[order[i]].dwUserID]->dwGameID;
	Report("baseline: hash index by user id x 10000", MicrosecondsOf(start), kSearches);

	printf("(checksum %llu)\n", ullSink);
	return 0;
}
