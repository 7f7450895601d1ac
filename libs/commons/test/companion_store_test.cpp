// The companion store against its real file in the test program's own folder (the store keeps
// it in the running program's folder): the file's layout byte for byte, loading, damaged and
// short files, writes that fail part-way, and a second process of this program that holds the
// file or writes marks at the same time.
#include <Commons.h>
#include <RosterInterface.h>
#include <VtableSlot.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

typedef std::vector<BYTE> Bytes;

// The path is asked from the store class itself, so the fixtures are laid and the results read
// exactly where the store works.
std::wstring StorePath()
{
	WCHAR szPath[MAX_PATH];
	EXPECT_TRUE(CUserInformation::GetStoreFilePath(szPath));
	return szPath;
}

// A failed attribute query counts as absence, and a folder of that name would count as present.
bool FileExists(const std::wstring& path)
{
	return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file that is missing or cannot be opened gives no bytes, the same result as an empty file;
// FileExists tells the two apart.
Bytes ReadFileBytes(const std::wstring& path)
{
	Bytes bytes;
	// Sharing for reading alone makes the open fail while another handle has write access, so the
	// file must be closed by its writer before it is compared.
	HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
	if (h == INVALID_HANDLE_VALUE) return bytes;
	DWORD dwSize = GetFileSize(h, NULL);
	bytes.resize(dwSize);
	DWORD dwRead = 0;
	// Taking the address of element 0 needs at least one element, hence the test for a size of
	// zero. The resize afterwards cuts the vector to what was really read.
	if (dwSize > 0) ReadFile(h, &bytes[0], dwSize, &dwRead, NULL);
	bytes.resize(dwRead);
	CloseHandle(h);
	return bytes;
}

// Replaces whatever stands at the path. An ASSERT in a void helper leaves the helper but not the
// test that called it.
void WriteFileBytes(const std::wstring& path, const Bytes& bytes)
{
	HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
	ASSERT_NE(INVALID_HANDLE_VALUE, h);
	DWORD dwWritten = 0;
	if (!bytes.empty()) WriteFile(h, &bytes[0], DWORD(bytes.size()), &dwWritten, NULL);
	// The handle is closed before the length is checked, so a short write does not leave the file
	// open for the cleanup that follows.
	CloseHandle(h);
	ASSERT_EQ(bytes.size(), dwWritten);
}

// All tests of the fixture share one path, so this runs before and after each of them. Names that
// do not exist are simply not deleted.
void RemoveStoreFiles()
{
	std::wstring path = StorePath();
	const wchar_t* suffixes[] = { L"", L".new", L".lock", L".damaged" };
	for (const wchar_t* suffix : suffixes)
	{
		std::wstring p = path + suffix;
		// DeleteFileW refuses a read-only file, and the read-only test can stop with that
		// attribute still set.
		SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
		DeleteFileW(p.c_str());
	}
	// Copies set aside after the first carry a number starting at 2, as in ".damaged.2".
	for (int i = 2; i <= 5; i++) DeleteFileW((path + L".damaged." + std::to_wstring(i)).c_str());
}

// The record as the file must hold it, laid out by hand: DWORD user id, DWORD game id, BYTE
// relation, a zero byte, the note and the nickname as 32 UTF-16LE units each, two zero bytes.
Bytes RecordBytes(DWORD dwUserID, DWORD dwGameID, BYTE cbCompanion, const std::wstring& note,
	const std::wstring& nick)
{
	// The sizes add up to 4 + 4 + 1 + 1 + 64 + 64 + 2 = 140, so the note starts at offset 10, the
	// nickname at 74 and the last two bytes at 138. Whatever is not set below stays zero, which
	// also demands zeros behind a short text.
	Bytes b(140, 0);
	// Lowest byte first: 1007 is 0x3EF and becomes EF 03 00 00.
	for (int i = 0; i < 4; i++) b[i] = BYTE(dwUserID >> (8 * i));
	for (int i = 0; i < 4; i++) b[4 + i] = BYTE(dwGameID >> (8 * i));
	b[8] = cbCompanion;
	// At most 31 units are copied, so the 32nd stays zero and ends the text. Callers may therefore
	// pass a longer text and get the cut record that the store is expected to write.
	for (size_t i = 0; i < note.size() && i < 31; i++)
	{
		b[10 + 2 * i] = BYTE(note[i]);
		b[11 + 2 * i] = BYTE(note[i] >> 8);
	}
	for (size_t i = 0; i < nick.size() && i < 31; i++)
	{
		b[74 + 2 * i] = BYTE(nick[i]);
		b[75 + 2 * i] = BYTE(nick[i] >> 8);
	}
	return b;
}

// What a compound file holds: the root's elements by name, each a storage with its elements
// (a stream's bytes, or "<storage>" for a nested storage), or a stream ("<stream>").
struct StoreContent
{
	// Tells a file that could not be opened from one that opened and holds nothing.
	bool bOpened = false;
	std::map<std::wstring, std::map<std::wstring, Bytes>> storages;
	std::vector<std::wstring> rootStreams;
};

// One read of at most 4096 bytes is ample for a 140-byte record; a longer stream would be cut
// there. A read that delivers nothing gives an empty vector.
Bytes StreamBytes(IStream* pStream)
{
	Bytes bytes(4096);
	ULONG uRead = 0;
	pStream->Read(&bytes[0], ULONG(bytes.size()), &uRead);
	bytes.resize(uRead);
	return bytes;
}

StoreContent ReadStore(const std::wstring& path)
{
	StoreContent content;
	IStorage* pRoot = NULL;
	// The open is exclusive, so it fails while anyone else has the file open; the result then
	// comes back with bOpened still false.
	if (FAILED(StgOpenStorage(path.c_str(), NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, NULL, 0, &pRoot))) return content;
	content.bOpened = true;
	IEnumSTATSTG* pEnum = NULL;
	pRoot->EnumElements(0, NULL, 0, &pEnum);
	STATSTG stat;
	while (pEnum != NULL && pEnum->Next(1, &stat, NULL) == S_OK)
	{
		std::wstring name = stat.pwcsName;
		if (stat.type == STGTY_STORAGE)
		{
			// The entry is made before the storage is opened, so a storage that cannot be opened
			// still counts in the number of storages, with no elements.
			std::map<std::wstring, Bytes>& inner = content.storages[name];
			IStorage* pSub = NULL;
			if (SUCCEEDED(pRoot->OpenStorage(stat.pwcsName, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, NULL, 0, &pSub)))
			{
				IEnumSTATSTG* pSubEnum = NULL;
				pSub->EnumElements(0, NULL, 0, &pSubEnum);
				STATSTG subStat;
				while (pSubEnum != NULL && pSubEnum->Next(1, &subStat, NULL) == S_OK)
				{
					IStream* pStream = NULL;
					// A nested storage or a stream that will not open is still entered under its
					// name, with no bytes, so that a check of the element count notices it.
					if (subStat.type == STGTY_STREAM &&
						SUCCEEDED(pSub->OpenStream(subStat.pwcsName, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream)))
					{
						inner[subStat.pwcsName] = StreamBytes(pStream);
						pStream->Release();
					}
					else
					{
						inner[subStat.pwcsName] = Bytes();
					}
					// Next allocates each name for the caller, who has to free it once it has been
					// copied into the map.
					CoTaskMemFree(subStat.pwcsName);
				}
				if (pSubEnum != NULL) pSubEnum->Release();
				pSub->Release();
			}
		}
		else
		{
			content.rootStreams.push_back(name);
		}
		CoTaskMemFree(stat.pwcsName);
	}
	if (pEnum != NULL) pEnum->Release();
	pRoot->Release();
	return content;
}

// A fixture file built with the storage functions: storages by name, each with an optional
// "CompanionInfo" stream of the given bytes.
struct FixtureStorage
{
	std::wstring name;
	// When false the storage is created empty and the bytes below are ignored.
	bool bStream;
	Bytes stream;
};

// Builds the file without any code of the store, so that loading is tested against independent
// input. An existing file at the path is replaced.
void BuildStore(const std::wstring& path, const std::vector<FixtureStorage>& storages)
{
	IStorage* pRoot = NULL;
	ASSERT_HRESULT_SUCCEEDED(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &pRoot));
	for (const FixtureStorage& s : storages)
	{
		IStorage* pSub = NULL;
		ASSERT_HRESULT_SUCCEEDED(pRoot->CreateStorage(s.name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &pSub));
		if (s.bStream)
		{
			IStream* pStream = NULL;
			ASSERT_HRESULT_SUCCEEDED(pSub->CreateStream(L"CompanionInfo", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &pStream));
			ULONG uWritten = 0;
			// Element 0 of an empty vector must not be touched; without bytes the stream exists
			// with length zero.
			if (!s.stream.empty()) pStream->Write(&s.stream[0], ULONG(s.stream.size()), &uWritten);
			pStream->Release();
		}
		pSub->Release();
	}
	// The root was opened exclusively, so it has to be released before a test reads the file or
	// hands it to a store.
	pRoot->Release();
}

// A user as the room user manager hands him over: a real client user item of Roster.dll.
class UserItem
{
public:
	UserItem(DWORD dwUserID, DWORD dwGameID, const std::wstring& nick, const std::wstring& note = L"")
	{
		m_pItem = static_cast<IClientUserItem*>(CreateClientUserItem(IID_IClientUserItem, VER_IClientUserItem));
		// GetUserInfo hands out the item's own structure, so the ids and the nickname are written
		// straight into it, while the note goes through its setter. The nickname is cut to
		// LEN_NICKNAME - 1 characters.
		tagUserInfo* pInfo = m_pItem->GetUserInfo();
		pInfo->dwUserID = dwUserID;
		pInfo->dwGameID = dwGameID;
		lstrcpynW(pInfo->szNickName, nick.c_str(), LEN_NICKNAME);
		m_pItem->SetUserNoteInfo(note.c_str());
	}
	// The wrapper owns the item, so the pointers it hands out are good only while the wrapper
	// lives.
	~UserItem() { m_pItem->Release(); }
	IClientUserItem* operator->() { return m_pItem; }
	// Lets a UserItem be passed directly where the store expects the interface pointer.
	operator IClientUserItem*() { return m_pItem; }
private:
	IClientUserItem* m_pItem;
	// A copy would release the same item a second time.
	UserItem(const UserItem&) = delete;
	UserItem& operator=(const UserItem&) = delete;
};

// Takes the structure as it lies in memory, filler bytes included. Comparing it with RecordBytes
// therefore also checks that the structure is 140 bytes long and that its filler is zero.
Bytes InfoBytes(const tagCompanionInfo* pInfo)
{
	const BYTE* p = reinterpret_cast<const BYTE*>(pInfo);
	return Bytes(p, p + sizeof(tagCompanionInfo));
}

// ---------------------------------------------------------------------------------------------
// A second process of this program.

const wchar_t kHoldArgument[] = L"--hold-companion-file";
// main picks a child by the first seven characters, "--mark-" here, and RunChild then compares the
// whole word.
const wchar_t kMarkArgument[] = L"--mark-companions";

class ChildProcess
{
public:
	// Starts the running program again from its own path, so the child works on the store file in
	// the same folder.
	explicit ChildProcess(const std::wstring& arguments)
	{
		WCHAR szProgram[MAX_PATH];
		GetModuleFileNameW(NULL, szProgram, MAX_PATH);
		// The quotes keep a program path with spaces together as one argument.
		std::wstring command = L"\"" + std::wstring(szProgram) + L"\" " + arguments;
		STARTUPINFOW si = { sizeof(si) };
		ZeroMemory(&m_pi, sizeof(m_pi));
		// CreateProcessW may write into the command line it is given, so it gets a modifiable
		// buffer with its own closing zero.
		std::vector<wchar_t> buffer(command.begin(), command.end());
		buffer.push_back(0);
		// No handles are inherited; the child finds the events by the names in its arguments.
		m_bStarted = CreateProcessW(NULL, &buffer[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &m_pi) != FALSE;
	}
	// A child that does not end within 30 seconds is killed, since it could otherwise keep the
	// store file open during the tests that follow.
	~ChildProcess()
	{
		// Without a started process there are no handles to wait for or to close.
		if (!m_bStarted) return;
		if (WaitForSingleObject(m_pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(m_pi.hProcess, 99);
		CloseHandle(m_pi.hThread);
		CloseHandle(m_pi.hProcess);
	}
	bool Started() const { return m_bStarted; }
	// The exit code once it ended within the time, else -1.
	int Wait(DWORD dwTimeOut)
	{
		// The -1 for a timeout cannot be mistaken for a result of RunChild, whose codes run from 0
		// to 5.
		if (WaitForSingleObject(m_pi.hProcess, dwTimeOut) != WAIT_OBJECT_0) return -1;
		DWORD dwCode = 0;
		GetExitCodeProcess(m_pi.hProcess, &dwCode);
		return int(dwCode);
	}
	HANDLE Process() const { return m_pi.hProcess; }
private:
	PROCESS_INFORMATION m_pi;
	bool m_bStarted;
};

// The process id keeps two runs of the tests from meeting in the same events. The parent passes
// finished names to the child, because this function called in the child would put in the child's
// id and give another name.
std::wstring EventName(const wchar_t* pszWhat)
{
	return L"Local\\kivo_companion_" + std::wstring(pszWhat) + L"_" + std::to_wstring(GetCurrentProcessId());
}

// Waits for the event or for the process to end (a child that failed early), within the time.
bool WaitForEvent(HANDLE hEvent, HANDLE hProcess, DWORD dwTimeOut)
{
	// The event comes first because the wait reports the lowest signalled index: a child that set
	// the event and ended at once still counts as success. An ended process alone gives index 1
	// and so false, as does a timeout.
	HANDLE handles[2] = { hEvent, hProcess };
	return WaitForMultipleObjects(2, handles, FALSE, dwTimeOut) == WAIT_OBJECT_0;
}

// Marks users [first, first + count) as friends, each retried while the store is busy (another
// process writes), within a time limit; the number that could not be written.
int MarkUsers(CUserInformation& Store, DWORD dwFirst, DWORD dwCount, DWORD dwTimeOut)
{
	int nFailed = 0;
	// The time limit covers the whole run and not each user. Once it has passed, every remaining
	// user still gets one attempt before being counted as failed. The unsigned difference stays
	// right when the tick count wraps.
	DWORD dwStart = GetTickCount();
	for (DWORD id = dwFirst; id < dwFirst + dwCount; id++)
	{
		// User 2003 gets game id 52003, "user2003" and "note2003"; the test of the two processes
		// rebuilds its expected records by the same rule.
		UserItem user(id, 50000 + id, L"user" + std::to_wstring(id), L"note" + std::to_wstring(id));
		// NULL means that the file was not written, although the record is already in memory. A
		// further attempt updates that record and does not add a second one.
		while (Store.InsertCompanionInfo(user, COMPANION_FRIEND) == NULL)
		{
			if (GetTickCount() - dwStart > dwTimeOut)
			{
				nFailed++;
				break;
			}
			// Gives up the rest of the time slice, so that the other process has a chance to
			// finish its write.
			SwitchToThread();
		}
	}
	return nFailed;
}

// ---------------------------------------------------------------------------------------------

class CompanionStoreTest : public testing::Test
{
protected:
	// Cleaning before the test as well removes what an aborted earlier run left behind.
	void SetUp() override { RemoveStoreFiles(); }
	void TearDown() override { RemoveStoreFiles(); }
};

TEST_F(CompanionStoreTest, FileHoldsOneStorageAndStreamPerUserByteForByte)
{
	{
		// The inner block ends the store before the file is examined, so the checks see what is on
		// disk with no store alive.
		CUserInformation Store;
		UserItem alice(7, 1007, L"Alice", L"met at table 3");
		UserItem zero(0, 1, L"Zero");
		// The highest id and a game id with the top bit set show whether a number is treated as
		// signed, and the Chinese texts show that both bytes of a character are stored.
		UserItem high(0xFFFFFFFF, 0x80000001, L"\u5f20\u4e09", L"\u670b\u53cb");
		ASSERT_NE(nullptr, Store.InsertCompanionInfo(alice, COMPANION_FRIEND));
		ASSERT_NE(nullptr, Store.InsertCompanionInfo(zero, COMPANION_DETEST));
		ASSERT_NE(nullptr, Store.InsertCompanionInfo(high, COMPANION_FRIEND));
	}

	Bytes file = ReadFileBytes(StorePath());
	const BYTE signature[8] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
	// The size is asserted first because the signature is compared through the address of the
	// first byte.
	ASSERT_GE(file.size(), 512u);
	EXPECT_EQ(0, memcmp(&file[0], signature, 8)) << "a compound file";

	StoreContent content = ReadStore(StorePath());
	ASSERT_TRUE(content.bOpened);
	EXPECT_TRUE(content.rootStreams.empty());
	// A storage is named after the user id written as a signed decimal number, so 0xFFFFFFFF is
	// filed as "-1", while the record itself holds FF FF FF FF. The relation byte is 1 for a
	// friend and 2 for a detested user.
	struct Row { const wchar_t* name; Bytes record; } rows[] = {
		{ L"7", RecordBytes(7, 1007, 1, L"met at table 3", L"Alice") },
		{ L"0", RecordBytes(0, 1, 2, L"", L"Zero") },
		{ L"-1", RecordBytes(0xFFFFFFFF, 0x80000001, 1, L"\u670b\u53cb", L"\u5f20\u4e09") },
	};
	ASSERT_EQ(3u, content.storages.size());
	for (const Row& row : rows)
	{
		SCOPED_TRACE(testing::Message() << "storage " << std::string(row.name, row.name + wcslen(row.name)));
		// The count is checked before the lookup because the map's index operator would silently
		// add a missing name.
		ASSERT_EQ(1u, content.storages.count(row.name));
		const std::map<std::wstring, Bytes>& inner = content.storages[row.name];
		ASSERT_EQ(1u, inner.size());
		ASSERT_EQ(1u, inner.count(L"CompanionInfo"));
		EXPECT_EQ(row.record, inner.at(L"CompanionInfo"));
	}
	// Both helper files of a write must be gone after the last successful mark.
	EXPECT_FALSE(FileExists(StorePath() + L".new"));
	EXPECT_FALSE(FileExists(StorePath() + L".lock"));

	// A new store reads them back in the file's order with the same bytes.
	CUserInformation Again;
	ASSERT_TRUE(Again.LoadInformation());
	int nFound = 0;
	for (const Row& row : rows)
	{
		// Puts the id together again from the record's first four bytes, lowest first. Each byte
		// is widened to DWORD before its shift, since 0xFF shifted by 24 would not fit a signed
		// int.
		DWORD dwUserID = DWORD(row.record[0]) | DWORD(row.record[1]) << 8 | DWORD(row.record[2]) << 16 | DWORD(row.record[3]) << 24;
		tagCompanionInfo* pInfo = Again.SearchCompanionInfo(dwUserID);
		ASSERT_NE(nullptr, pInfo);
		EXPECT_EQ(row.record, InfoBytes(pInfo));
		nFound++;
	}
	EXPECT_EQ(3, nFound);
	// Three records fill the indexes 0 to 2; the NULL at index 3 is how a walk over the store
	// finds its end.
	EXPECT_NE(nullptr, Again.EmunCompanionInfo(2));
	EXPECT_EQ(nullptr, Again.EmunCompanionInfo(3));
}

TEST_F(CompanionStoreTest, MarkingAgainUpdatesTheOneRecordAndStorage)
{
	CUserInformation Store;
	UserItem bob(42, 4242, L"Bob", L"first");
	tagCompanionInfo* pFirst = Store.InsertCompanionInfo(bob, COMPANION_FRIEND);
	ASSERT_NE(nullptr, pFirst);
	// A new name, a new game id and note, a new relation, then relation 0: still one record.
	lstrcpyW(bob->GetUserInfo()->szNickName, L"Bobby");
	bob->GetUserInfo()->dwGameID = 4343;
	bob->SetUserNoteInfo(L"second");
	// The same pointer must come back each time: a record is changed in place, so a pointer
	// obtained earlier still shows the current values.
	EXPECT_EQ(pFirst, Store.InsertCompanionInfo(bob, COMPANION_FRIEND));
	EXPECT_EQ(pFirst, Store.InsertCompanionInfo(bob, COMPANION_DETEST));
	// Relation 0 does not remove the user; the record stays in memory and in the file with a zero
	// relation byte.
	EXPECT_EQ(pFirst, Store.InsertCompanionInfo(bob, COMPANION_NONE));
	EXPECT_EQ(pFirst, Store.EmunCompanionInfo(0));
	EXPECT_EQ(nullptr, Store.EmunCompanionInfo(1));

	StoreContent content = ReadStore(StorePath());
	ASSERT_EQ(1u, content.storages.size());
	EXPECT_EQ(RecordBytes(42, 4343, 0, L"second", L"Bobby"), content.storages[L"42"][L"CompanionInfo"]);
}

TEST_F(CompanionStoreTest, TextsLongerThanTheirFieldsAreCutTo31Characters)
{
	CUserInformation Store;
	std::wstring nick40(40, L'n'), note40(40, L'o');
	// The capital letter sits at index 30, the last character that may survive, so a cut one
	// character too early or too late shows in the comparison.
	nick40[30] = L'N';
	UserItem user(5, 55, L"", L"");
	// The item keeps 31 characters of a longer nickname too; write all 32 units of its field
	// unterminated so that the store itself must cut.
	for (int i = 0; i < LEN_NICKNAME; i++) user->GetUserInfo()->szNickName[i] = nick40[i];
	user->SetUserNoteInfo(note40.c_str());
	tagCompanionInfo* pInfo = Store.InsertCompanionInfo(user, COMPANION_FRIEND);
	ASSERT_NE(nullptr, pInfo);
	EXPECT_EQ(nick40.substr(0, 31), std::wstring(pInfo->szNickName));
	EXPECT_EQ(note40.substr(0, 31), std::wstring(pInfo->szUserNote));
	// RecordBytes cuts the 40 characters to 31 as well, so this also demands a zero 32nd unit in
	// both fields of the file.
	EXPECT_EQ(RecordBytes(5, 55, 1, note40, nick40), ReadStore(StorePath()).storages[L"5"][L"CompanionInfo"]);
}

TEST_F(CompanionStoreTest, LoadingSkipsStoragesWithoutTheStreamAndEndsTextsInTheirFields)
{
	Bytes unterminated = RecordBytes(9, 99, 2, L"", L"");
	// Fills offsets 10 to 137, which is the whole note and the whole nickname, with the letter A
	// and no closing zero anywhere. The two bytes at the end of the record stay zero.
	for (int i = 10; i < 138; i++) unterminated[i] = (i % 2 == 0) ? 'A' : 0;
	BuildStore(StorePath(), {
		{ L"1", true, RecordBytes(1, 11, 1, L"one", L"First") },
		{ L"2", false, Bytes() },
		// The name is not used: the id comes from the record.
		{ L"300", true, RecordBytes(3, 33, 2, L"three", L"Third") },
		{ L"9", true, unterminated },
	});
	Bytes before = ReadFileBytes(StorePath());

	CUserInformation Store;
	EXPECT_TRUE(Store.LoadInformation());
	EXPECT_EQ(nullptr, Store.SearchCompanionInfo(2));
	// 300 is merely the name of the storage; its record says user 3.
	EXPECT_EQ(nullptr, Store.SearchCompanionInfo(300));
	ASSERT_NE(nullptr, Store.SearchCompanionInfo(1));
	ASSERT_NE(nullptr, Store.SearchCompanionInfo(3));
	EXPECT_EQ(RecordBytes(3, 33, 2, L"three", L"Third"), InfoBytes(Store.SearchCompanionInfo(3)));
	tagCompanionInfo* pBroken = Store.SearchCompanionInfo(9);
	ASSERT_NE(nullptr, pBroken);
	// Loading has to put a zero in the last unit of each field. Without it the note would run on
	// into the nickname and the length would exceed 31.
	EXPECT_EQ(31u, wcslen(pBroken->szUserNote));
	EXPECT_EQ(31u, wcslen(pBroken->szNickName));
	// Users 1, 3 and 9 were loaded, so index 3 is past the end; the storage without a stream took
	// no place.
	EXPECT_EQ(nullptr, Store.EmunCompanionInfo(3));
	EXPECT_EQ(before, ReadFileBytes(StorePath())) << "loading changes nothing";
	EXPECT_FALSE(FileExists(StorePath() + L".damaged"));
}

TEST_F(CompanionStoreTest, NoFileLoadsNothingAndTheFirstMarkCreatesIt)
{
	CUserInformation Store;
	// A missing file makes loading return false, as a damaged one does, but nothing is created or
	// set aside.
	EXPECT_FALSE(Store.LoadInformation());
	EXPECT_EQ(nullptr, Store.EmunCompanionInfo(0));
	EXPECT_FALSE(FileExists(StorePath()));
	UserItem user(8, 88, L"Eight");
	ASSERT_NE(nullptr, Store.InsertCompanionInfo(user, COMPANION_FRIEND));
	EXPECT_EQ(1u, ReadStore(StorePath()).storages.size());
}

// A damaged or short file is read as empty, kept aside unchanged, and never written over.
TEST_F(CompanionStoreTest, DamagedFilesAreReadAsEmptyAndKeptAside)
{
	// A healthy file of two records, to cut short below.
	BuildStore(StorePath(), { { L"1", true, RecordBytes(1, 11, 1, L"", L"One") },
		{ L"2", true, RecordBytes(2, 22, 1, L"", L"Two") } });
	Bytes healthy = ReadFileBytes(StorePath());
	BuildStore(StorePath(), { { L"1", true, RecordBytes(1, 11, 1, L"", L"One") },
		{ L"2", true, Bytes(139, 7) } });
	Bytes shortStream = ReadFileBytes(StorePath());
	RemoveStoreFiles();

	// The cases fail at different depths: no signature, no content at all, a header whose sectors
	// are gone, and a sound container with a bad record. In the last one the good record of user 1
	// must not be loaded either.
	struct Case { const char* name; Bytes content; } cases[] = {
		{ "not a compound file", Bytes(1500, 0x5A) },
		{ "an empty file", Bytes() },
		{ "a compound file cut after its header", Bytes(healthy.begin(), healthy.begin() + 512) },
		{ "a record stream one byte short", shortStream },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Each case starts without the ".damaged" file of the one before, so the plain name is
		// free again.
		RemoveStoreFiles();
		WriteFileBytes(StorePath(), c.content);
		{
			CUserInformation Store;
			EXPECT_FALSE(Store.LoadInformation());
			EXPECT_EQ(nullptr, Store.EmunCompanionInfo(0)) << "read as empty";
			// Loading itself moves the file away, before any mark is made.
			EXPECT_FALSE(FileExists(StorePath()));
			EXPECT_EQ(c.content, ReadFileBytes(StorePath() + L".damaged"));

			UserItem user(5, 55, L"Five");
			// With the damaged file out of the way this mark starts a new file, which holds user 5
			// and nothing from the old content.
			ASSERT_NE(nullptr, Store.InsertCompanionInfo(user, COMPANION_DETEST));
			StoreContent content = ReadStore(StorePath());
			ASSERT_EQ(1u, content.storages.size());
			EXPECT_EQ(RecordBytes(5, 55, 2, L"", L"Five"), content.storages[L"5"][L"CompanionInfo"]);
			EXPECT_EQ(c.content, ReadFileBytes(StorePath() + L".damaged")) << "still kept";
		}
	}

	// A file found damaged by a write (no load before): kept aside beside the first one, and
	// the new file holds every record of the store.
	RemoveStoreFiles();
	// The plain name is taken in advance, so the next damaged file has to become ".damaged.2". The
	// different lengths, 10 and 700 bytes, show which file ended up under which name.
	WriteFileBytes(StorePath() + L".damaged", Bytes(10, 1));
	WriteFileBytes(StorePath(), Bytes(700, 0x33));
	CUserInformation Store;
	UserItem first(1, 11, L"One"), second(2, 22, L"Two");
	// The first mark meets the damaged file, the second a sound one.
	ASSERT_NE(nullptr, Store.InsertCompanionInfo(first, COMPANION_FRIEND));
	EXPECT_EQ(Bytes(700, 0x33), ReadFileBytes(StorePath() + L".damaged.2"));
	EXPECT_EQ(Bytes(10, 1), ReadFileBytes(StorePath() + L".damaged"));
	ASSERT_NE(nullptr, Store.InsertCompanionInfo(second, COMPANION_FRIEND));
	EXPECT_EQ(2u, ReadStore(StorePath()).storages.size());
}

// The store with the new file's creation failing as a full disk makes it fail.
class FailingStore : public CUserInformation
{
public:
	// Counts the attempts, which proves that the failure came from this step and that the store
	// did not try it again.
	int m_nCreated = 0;
protected:
	// Takes the place of the step in which the store creates its new file, so no file is made at
	// all.
	HRESULT CreateTargetStorage(LPCWSTR pszPath, IStorage** ppIStorage) override
	{
		m_nCreated++;
		*ppIStorage = NULL;
		return STG_E_MEDIUMFULL;
	}
};

TEST_F(CompanionStoreTest, ANewFileThatCannotBeMadeLeavesTheOldOneAsItWas)
{
	BuildStore(StorePath(), { { L"1", true, RecordBytes(1, 11, 1, L"", L"One") },
		{ L"7", true, RecordBytes(7, 77, 1, L"", L"Seven") } });
	const Bytes before = ReadFileBytes(StorePath());
	FailingStore Store;
	ASSERT_TRUE(Store.LoadInformation());
	UserItem changed(7, 707, L"renamed", L"changed");
	// The NULL result reports the failed save, yet the checks at the end find the new values in
	// memory: memory is updated whether or not the file could be written.
	EXPECT_EQ(nullptr, Store.InsertCompanionInfo(changed, COMPANION_DETEST));
	EXPECT_EQ(1, Store.m_nCreated);
	EXPECT_EQ(before, ReadFileBytes(StorePath()));
	EXPECT_FALSE(FileExists(StorePath() + L".new"));
	EXPECT_FALSE(FileExists(StorePath() + L".lock"));
	ASSERT_NE(nullptr, Store.SearchCompanionInfo(7));
	EXPECT_EQ(RecordBytes(7, 707, 2, L"changed", L"renamed"), InfoBytes(Store.SearchCompanionInfo(7)));
}

// A budget of writes shared by a new file's streams: each write takes one; once it is spent
// every further write fails as on a full disk, after writing half of its bytes.
struct WriteBudget
{
	// Set by BudgetStore before the first write; a start value of 0 makes the very first write
	// fail.
	int nLeft;
	int nUsed = 0;
	// With 3 left, three calls succeed and the fourth and all later ones fail, since nothing
	// refills the budget.
	bool Take()
	{
		if (nLeft <= 0) return false;
		nLeft--;
		nUsed++;
		return true;
	}
};

// Passes everything on to a real stream but lets Write fail once the budget is spent. It takes
// over the caller's reference to the inner stream and releases it in its destructor. The budget is
// merely pointed to and has to outlive the stream.
class BudgetStream : public IStream
{
public:
	BudgetStream(IStream* pInner, WriteBudget* pBudget) : m_lRef(1), m_pInner(pInner), m_pBudget(pBudget) {}
	virtual ~BudgetStream() { m_pInner->Release(); }
	STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
	{
		// Other interfaces are refused and not asked of the inner stream, because a pointer
		// obtained there would write past the budget.
		if (riid == IID_IUnknown || riid == IID_IStream || riid == IID_ISequentialStream)
		{
			*ppv = static_cast<IStream*>(this);
			AddRef();
			return S_OK;
		}
		*ppv = NULL;
		return E_NOINTERFACE;
	}
	STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&m_lRef)); }
	STDMETHODIMP_(ULONG) Release() override
	{
		// The count is kept in a local variable because the member is gone after the delete.
		LONG l = InterlockedDecrement(&m_lRef);
		if (l == 0) delete this;
		return ULONG(l);
	}
	STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override { return m_pInner->Read(pv, cb, pcbRead); }
	STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
	{
		if (m_pBudget->Take()) return m_pInner->Write(pv, cb, pcbWritten);
		// Half of a 140-byte record, 70 bytes, really reaches the file, so the store meets a
		// stream that is incomplete and not just an error code.
		ULONG uHalf = 0;
		m_pInner->Write(pv, cb / 2, &uHalf);
		// The caller may pass NULL when it does not want the count.
		if (pcbWritten != NULL) *pcbWritten = uHalf;
		return STG_E_MEDIUMFULL;
	}
	STDMETHODIMP Seek(LARGE_INTEGER d, DWORD o, ULARGE_INTEGER* p) override { return m_pInner->Seek(d, o, p); }
	STDMETHODIMP SetSize(ULARGE_INTEGER cb) override { return m_pInner->SetSize(cb); }
	STDMETHODIMP CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* r, ULARGE_INTEGER* w) override { return m_pInner->CopyTo(pstm, cb, r, w); }
	STDMETHODIMP Commit(DWORD f) override { return m_pInner->Commit(f); }
	STDMETHODIMP Revert() override { return m_pInner->Revert(); }
	STDMETHODIMP LockRegion(ULARGE_INTEGER o, ULARGE_INTEGER cb, DWORD t) override { return m_pInner->LockRegion(o, cb, t); }
	STDMETHODIMP UnlockRegion(ULARGE_INTEGER o, ULARGE_INTEGER cb, DWORD t) override { return m_pInner->UnlockRegion(o, cb, t); }
	STDMETHODIMP Stat(STATSTG* p, DWORD f) override { return m_pInner->Stat(p, f); }
	// A clone of the inner stream would write without touching the budget, so cloning is refused.
	STDMETHODIMP Clone(IStream** pp) override { *pp = NULL; return E_NOTIMPL; }
private:
	LONG m_lRef;
	IStream* m_pInner;
	WriteBudget* m_pBudget;
};

// Wraps a real storage so that streams and storages created through it, at any depth, draw on the
// same budget. References are handled as in BudgetStream: the inner one is taken over and released
// at the end.
class BudgetStorage : public IStorage
{
public:
	BudgetStorage(IStorage* pInner, WriteBudget* pBudget) : m_lRef(1), m_pInner(pInner), m_pBudget(pBudget) {}
	virtual ~BudgetStorage() { m_pInner->Release(); }
	STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
	{
		if (riid == IID_IUnknown || riid == IID_IStorage)
		{
			*ppv = static_cast<IStorage*>(this);
			AddRef();
			return S_OK;
		}
		*ppv = NULL;
		return E_NOINTERFACE;
	}
	STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&m_lRef)); }
	STDMETHODIMP_(ULONG) Release() override
	{
		LONG l = InterlockedDecrement(&m_lRef);
		if (l == 0) delete this;
		return ULONG(l);
	}
	STDMETHODIMP CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD r1, DWORD r2, IStream** ppstm) override
	{
		*ppstm = NULL;
		IStream* pInner = NULL;
		HRESULT hr = m_pInner->CreateStream(pwcsName, grfMode, r1, r2, &pInner);
		// The wrapper is made on success alone and becomes the owner of the inner stream; on
		// failure the caller gets NULL and the original error.
		if (SUCCEEDED(hr)) *ppstm = new BudgetStream(pInner, m_pBudget);
		return hr;
	}
	STDMETHODIMP OpenStream(const OLECHAR* pwcsName, void* r1, DWORD grfMode, DWORD r2, IStream** ppstm) override
	{
		// Opened elements are handed out unwrapped, so writes to them are not counted; the budget
		// applies to newly created ones.
		return m_pInner->OpenStream(pwcsName, r1, grfMode, r2, ppstm);
	}
	STDMETHODIMP CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD r1, DWORD r2, IStorage** ppstg) override
	{
		*ppstg = NULL;
		IStorage* pInner = NULL;
		HRESULT hr = m_pInner->CreateStorage(pwcsName, grfMode, r1, r2, &pInner);
		if (SUCCEEDED(hr)) *ppstg = new BudgetStorage(pInner, m_pBudget);
		return hr;
	}
	STDMETHODIMP OpenStorage(const OLECHAR* pwcsName, IStorage* p, DWORD grfMode, SNB snb, DWORD r, IStorage** ppstg) override
	{
		return m_pInner->OpenStorage(pwcsName, p, grfMode, snb, r, ppstg);
	}
	STDMETHODIMP CopyTo(DWORD c, const IID* rgiid, SNB snb, IStorage* pstgDest) override { return m_pInner->CopyTo(c, rgiid, snb, pstgDest); }
	STDMETHODIMP MoveElementTo(const OLECHAR* n, IStorage* d, const OLECHAR* nn, DWORD f) override { return m_pInner->MoveElementTo(n, d, nn, f); }
	STDMETHODIMP Commit(DWORD f) override { return m_pInner->Commit(f); }
	STDMETHODIMP Revert() override { return m_pInner->Revert(); }
	STDMETHODIMP EnumElements(DWORD r1, void* r2, DWORD r3, IEnumSTATSTG** pp) override { return m_pInner->EnumElements(r1, r2, r3, pp); }
	STDMETHODIMP DestroyElement(const OLECHAR* n) override { return m_pInner->DestroyElement(n); }
	STDMETHODIMP RenameElement(const OLECHAR* o, const OLECHAR* n) override { return m_pInner->RenameElement(o, n); }
	STDMETHODIMP SetElementTimes(const OLECHAR* n, const FILETIME* c, const FILETIME* a, const FILETIME* m) override { return m_pInner->SetElementTimes(n, c, a, m); }
	STDMETHODIMP SetClass(REFCLSID clsid) override { return m_pInner->SetClass(clsid); }
	STDMETHODIMP SetStateBits(DWORD s, DWORD m) override { return m_pInner->SetStateBits(s, m); }
	STDMETHODIMP Stat(STATSTG* p, DWORD f) override { return m_pInner->Stat(p, f); }
private:
	LONG m_lRef;
	IStorage* m_pInner;
	WriteBudget* m_pBudget;
};

// The store with its new file written through a budget of writes.
class BudgetStore : public CUserInformation
{
public:
	explicit BudgetStore(int nBudget) { m_Budget.nLeft = nBudget; }
	// The wrappers keep the address of this member, so they must be released before the store
	// goes.
	WriteBudget m_Budget;
protected:
	HRESULT CreateTargetStorage(LPCWSTR pszPath, IStorage** ppIStorage) override
	{
		IStorage* pInner = NULL;
		// The real new file is created here, so a later failure leaves the store with an actual
		// half-written file to clear away.
		HRESULT hr = CUserInformation::CreateTargetStorage(pszPath, &pInner);
		*ppIStorage = SUCCEEDED(hr) ? new BudgetStorage(pInner, &m_Budget) : NULL;
		return hr;
	}
};

TEST_F(CompanionStoreTest, AWriteThatFailsPartWayLeavesTheOldFileAsItWas)
{
	std::vector<FixtureStorage> old;
	// Users 1 to 8 get the game ids 101 to 108 and the nicknames "old1" to "old8".
	for (DWORD id = 1; id <= 8; id++)
		old.push_back({ std::to_wstring(id), true, RecordBytes(id, 100 + id, 1, L"kept", L"old" + std::to_wstring(id)) });
	BuildStore(StorePath(), old);
	const Bytes before = ReadFileBytes(StorePath());
	const Bytes changedRecord = RecordBytes(7, 707, 2, L"changed", L"renamed");

	// Budgets from none at all upwards: every write that cannot finish leaves the old file
	// byte for byte, no new file behind and the new values in memory; the first that suffices
	// gives the whole file with the one record replaced.
	bool bSucceeded = false;
	int nFailures = 0;
	// The limit of 200 ends the loop if no budget ever suffices. Each round uses a new store that
	// loads the same unchanged file, so the rounds differ in nothing but the write at which they
	// fail.
	for (int nBudget = 0; nBudget <= 200 && !bSucceeded; nBudget++)
	{
		SCOPED_TRACE(testing::Message() << "a budget of " << nBudget << " writes");
		BudgetStore Store(nBudget);
		ASSERT_TRUE(Store.LoadInformation());
		UserItem changed(7, 707, L"renamed", L"changed");
		tagCompanionInfo* pResult = Store.InsertCompanionInfo(changed, COMPANION_DETEST);
		EXPECT_FALSE(FileExists(StorePath() + L".new"));
		EXPECT_FALSE(FileExists(StorePath() + L".lock"));
		ASSERT_NE(nullptr, Store.SearchCompanionInfo(7));
		EXPECT_EQ(changedRecord, InfoBytes(Store.SearchCompanionInfo(7)));
		if (pResult == NULL)
		{
			nFailures++;
			// An ASSERT and not an EXPECT, because every later round starts from this file and
			// would mean nothing once it had changed.
			ASSERT_EQ(before, ReadFileBytes(StorePath()));
			continue;
		}
		bSucceeded = true;
		StoreContent content = ReadStore(StorePath());
		// Still eight storages: the new record of user 7 takes the place of the old one.
		ASSERT_EQ(8u, content.storages.size());
		for (DWORD id = 1; id <= 8; id++)
		{
			Bytes expected = id == 7 ? changedRecord
				: RecordBytes(id, 100 + id, 1, L"kept", L"old" + std::to_wstring(id));
			EXPECT_EQ(expected, content.storages[std::to_wstring(id)][L"CompanionInfo"]) << id;
		}
	}
	EXPECT_TRUE(bSucceeded);
	// The eight records of the copy and the new record: a failure at each.
	EXPECT_GE(nFailures, 9);
}

TEST_F(CompanionStoreTest, AReadOnlyFileIsNotReplaced)
{
	BuildStore(StorePath(), { { L"1", true, RecordBytes(1, 11, 1, L"", L"One") } });
	const Bytes before = ReadFileBytes(StorePath());
	ASSERT_TRUE(SetFileAttributesW(StorePath().c_str(), FILE_ATTRIBUTE_READONLY));

	CUserInformation Store;
	// Reading needs no write access, so the load succeeds; only the mark that follows must fail.
	EXPECT_TRUE(Store.LoadInformation());
	UserItem user(1, 12, L"Uno");
	EXPECT_EQ(nullptr, Store.InsertCompanionInfo(user, COMPANION_DETEST));
	EXPECT_EQ(12u, Store.SearchCompanionInfo(1)->dwGameID) << "memory keeps the new values";
	EXPECT_EQ(before, ReadFileBytes(StorePath()));
	EXPECT_FALSE(FileExists(StorePath() + L".new"));

	ASSERT_TRUE(SetFileAttributesW(StorePath().c_str(), FILE_ATTRIBUTE_NORMAL));
	// The same store and user succeed once the attribute is gone, so the failed attempt left
	// nothing that blocks later ones.
	EXPECT_NE(nullptr, Store.InsertCompanionInfo(user, COMPANION_DETEST));
	EXPECT_EQ(RecordBytes(1, 12, 2, L"", L"Uno"), ReadStore(StorePath()).storages[L"1"][L"CompanionInfo"]);
}

TEST_F(CompanionStoreTest, AFileHeldByAnotherProcessIsNeitherWrittenNorSetAside)
{
	BuildStore(StorePath(), { { L"1", true, RecordBytes(1, 11, 1, L"", L"One") } });
	const Bytes before = ReadFileBytes(StorePath());

	// Both events must exist before the child starts, because the child opens them by name and
	// ends with code 3 if it cannot. They are manual-reset, so a signal stays set even if nobody
	// is waiting yet.
	HANDLE hHeld = CreateEventW(NULL, TRUE, FALSE, EventName(L"held").c_str());
	HANDLE hLetGo = CreateEventW(NULL, TRUE, FALSE, EventName(L"letgo").c_str());
	ChildProcess child(std::wstring(kHoldArgument) + L" " + EventName(L"held") + L" " + EventName(L"letgo"));
	ASSERT_TRUE(child.Started());
	// The store may be tried only after the child reports that it has the file open; otherwise the
	// test could win the race and succeed in writing.
	ASSERT_TRUE(WaitForEvent(hHeld, child.Process(), 30000)) << "the other process holds the file";

	{
		CUserInformation Store;
		EXPECT_FALSE(Store.LoadInformation());
		UserItem user(2, 22, L"Two");
		EXPECT_EQ(nullptr, Store.InsertCompanionInfo(user, COMPANION_FRIEND));
		ASSERT_NE(nullptr, Store.SearchCompanionInfo(2));
		EXPECT_EQ(22u, Store.SearchCompanionInfo(2)->dwGameID);
		EXPECT_FALSE(FileExists(StorePath() + L".damaged")) << "a held file is not damaged";

		SetEvent(hLetGo);
		// Code 0 means that the child kept the file until it was told to let go, and its end
		// guarantees that the file is free for the reads below.
		ASSERT_EQ(0, child.Wait(30000));
		EXPECT_EQ(before, ReadFileBytes(StorePath()));

		// Once it is free the next mark keeps the other record.
		ASSERT_NE(nullptr, Store.InsertCompanionInfo(user, COMPANION_FRIEND));
		StoreContent content = ReadStore(StorePath());
		// The load failed earlier, so the store never had user 1 in memory. The record can have
		// survived only because a write takes over the records already in the file.
		EXPECT_EQ(RecordBytes(1, 11, 1, L"", L"One"), content.storages[L"1"][L"CompanionInfo"]);
		EXPECT_EQ(RecordBytes(2, 22, 1, L"", L"Two"), content.storages[L"2"][L"CompanionInfo"]);
	}
	CloseHandle(hHeld);
	CloseHandle(hLetGo);
}

TEST_F(CompanionStoreTest, TwoProcessesMarkingAtOnceLoseNoMark)
{
	// A record from before the race, which neither process marks, shows whether one of them writes
	// a file without the other content.
	BuildStore(StorePath(), { { L"999", true, RecordBytes(999, 9, 2, L"before", L"Earlier") } });
	// The child waits for this event before its first mark, so both sides write in the same
	// period. It stays signalled, so a child that comes to its wait late still passes.
	HANDLE hGo = CreateEventW(NULL, TRUE, FALSE, EventName(L"go").c_str());
	const DWORD kCount = 25;
	// The child marks 1000 to 1024 and the test 2000 to 2024. The ranges do not overlap, so a lost
	// mark shows as a missing storage.
	ChildProcess child(std::wstring(kMarkArgument) + L" " + EventName(L"go") + L" 1000 " + std::to_wstring(kCount));
	ASSERT_TRUE(child.Started());

	CUserInformation Store;
	ASSERT_TRUE(Store.LoadInformation());
	SetEvent(hGo);
	EXPECT_EQ(0, MarkUsers(Store, 2000, kCount, 60000));
	// The child must be finished before the file is read: it may still be writing, and ReadStore
	// needs the file to itself.
	ASSERT_EQ(0, child.Wait(90000)) << "the other process wrote every mark";

	StoreContent content = ReadStore(StorePath());
	ASSERT_TRUE(content.bOpened);
	// 25 marks from each process and the earlier record make 51.
	EXPECT_EQ(2 * kCount + 1, content.storages.size());
	EXPECT_EQ(RecordBytes(999, 9, 2, L"before", L"Earlier"), content.storages[L"999"][L"CompanionInfo"]);
	for (DWORD first : { 1000u, 2000u })
		for (DWORD id = first; id < first + kCount; id++)
			EXPECT_EQ(RecordBytes(id, 50000 + id, 1, L"note" + std::to_wstring(id), L"user" + std::to_wstring(id)),
				content.storages[std::to_wstring(id)][L"CompanionInfo"]) << id;
	CloseHandle(hGo);
}

// A sink that records what it is told.
class RecordingSink : public IUserCompanionSink
{
public:
	// One letter for the kind of call and the user id, in the order of arrival, so that a single
	// comparison checks the kinds, the users and the sequence.
	std::vector<std::pair<char, DWORD>> m_events;
	VOID Release() override {}
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE(IUserCompanionSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IUserCompanionSink, Guid, dwQueryVer);
		return NULL;
	}
	VOID OnCompanionInsert(tagCompanionInfo* p) override { m_events.push_back({ 'I', p->dwUserID }); }
	VOID OnCompanionDelete(tagCompanionInfo* p) override { m_events.push_back({ 'D', p->dwUserID }); }
	VOID OnCompanionUpdate(tagCompanionInfo* p) override { m_events.push_back({ 'U', p->dwUserID }); }
};

// Has no companion sink interface to offer, so setting it as the sink has to fail.
class MuteObject : public IUnknownEx
{
public:
	VOID Release() override {}
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE_IUNKNOWNEX(IUnknownEx, Guid, dwQueryVer);
		return NULL;
	}
};

TEST_F(CompanionStoreTest, SinkIsToldOfNewAndChangedRecords)
{
	CUserInformation Store;
	RecordingSink Sink;
	MuteObject Mute;
	ASSERT_TRUE(Store.SetUserCompanionSink(&Sink));
	UserItem a(1, 11, L"A"), b(2, 22, L"B");
	Store.InsertCompanionInfo(a, COMPANION_FRIEND);
	Store.InsertCompanionInfo(b, COMPANION_FRIEND);
	Store.InsertCompanionInfo(a, COMPANION_DETEST);
	// The second mark of user 1 is reported as an update, because the record already exists.
	std::vector<std::pair<char, DWORD>> expected = { { 'I', 1 }, { 'I', 2 }, { 'U', 1 } };
	EXPECT_EQ(expected, Sink.m_events);

	// A failed query leaves no sink; NULL clears and succeeds.
	EXPECT_FALSE(Store.SetUserCompanionSink(&Mute));
	// The refused object has also displaced the earlier sink, so this mark must not reach it and
	// the list stays at three entries.
	Store.InsertCompanionInfo(b, COMPANION_NONE);
	EXPECT_EQ(expected, Sink.m_events);
	// The sink is set again first, so that the following NULL has something to clear.
	ASSERT_TRUE(Store.SetUserCompanionSink(&Sink));
	EXPECT_TRUE(Store.SetUserCompanionSink(NULL));
	Store.InsertCompanionInfo(b, COMPANION_NONE);
	EXPECT_EQ(expected, Sink.m_events);

	EXPECT_EQ(nullptr, Store.InsertCompanionInfo(NULL, COMPANION_FRIEND));
}

TEST_F(CompanionStoreTest, CreationFunctionInstanceAndSlots)
{
	EXPECT_EQ(nullptr, CUserInformation::GetInstance());
	{
		CUserInformation First;
		CUserInformation Second;
		// The first store alive is the instance; a second one does not take its place. When both
		// are gone there is none.
		EXPECT_EQ(&First, CUserInformation::GetInstance());
	}
	EXPECT_EQ(nullptr, CUserInformation::GetInstance());

	IUserInformation* pStore = static_cast<IUserInformation*>(CreateUserInformation(IID_IUserInformation, VER_IUserInformation));
	ASSERT_NE(nullptr, pStore);
	EXPECT_EQ(pStore, CUserInformation::GetInstance());
	// QueryInterface returns an untyped address, so the expected pointer is converted to the
	// requested interface before the two are compared.
	EXPECT_EQ(static_cast<IUnknownEx*>(pStore), pStore->QueryInterface(IID_IUnknownEx, VER_IUnknownEx));
	EXPECT_EQ(nullptr, pStore->QueryInterface(IID_IUserCompanionSink, VER_IUserCompanionSink));
	// The right interface is refused when the version asked for does not fit.
	EXPECT_EQ(nullptr, pStore->QueryInterface(IID_IUserInformation, INTERFACE_VERSION(6, 2, 0, 0)));
	pStore->Release();
	// Release destroyed the store, since the instance is unset with it.
	EXPECT_EQ(nullptr, CUserInformation::GetInstance());
	EXPECT_EQ(nullptr, CreateUserInformation(IID_IClientUserItem, VER_IClientUserItem));
	EXPECT_EQ(nullptr, CUserInformation::GetInstance()) << "a refused query leaves no store";

	using kivo_test::VtableSlot;
	// A program built against these interfaces calls by position in the table, so moving or
	// inserting a virtual function would break it without any compile error. The sink's own
	// functions begin at slot 2, after Release and QueryInterface.
	kivo_test::SlotRow rows[] = {
		{ "Release", VtableSlot(&IUserInformation::Release), 0 },
		{ "QueryInterface", VtableSlot(&IUserInformation::QueryInterface), 1 },
		{ "LoadInformation", VtableSlot(&IUserInformation::LoadInformation), 2 },
		{ "SetUserCompanionSink", VtableSlot(&IUserInformation::SetUserCompanionSink), 3 },
		{ "EmunCompanionInfo", VtableSlot(&IUserInformation::EmunCompanionInfo), 4 },
		{ "SearchCompanionInfo", VtableSlot(&IUserInformation::SearchCompanionInfo), 5 },
		{ "InsertCompanionInfo", VtableSlot(&IUserInformation::InsertCompanionInfo), 6 },
		{ "OnCompanionInsert", VtableSlot(&IUserCompanionSink::OnCompanionInsert), 2 },
		{ "OnCompanionUpdate", VtableSlot(&IUserCompanionSink::OnCompanionUpdate), 4 },
	};
	for (const kivo_test::SlotRow& row : rows) EXPECT_EQ(row.nExpected, row.nSlot) << row.pszName;
}

} // namespace

// The second process: holds the file until told to let it go, or marks users at the same time
// as the test does.
static int RunChild(int argc, wchar_t** argv)
{
	// Each way of failing has its own exit code, which the parent's assertion then shows: 2 for
	// the file, 3 for the events, 4 for a release signal that never came.
	if (wcscmp(argv[1], kHoldArgument) == 0 && argc >= 4)
	{
		IStorage* pRoot = NULL;
		if (FAILED(StgOpenStorage(StorePath().c_str(), NULL, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, NULL, 0, &pRoot))) return 2;
		HANDLE hHeld = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
		HANDLE hLetGo = OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
		if (hHeld == NULL || hLetGo == NULL) return 3;
		// Signalled only after the file is open, since the parent takes this as proof that the
		// file is held.
		SetEvent(hHeld);
		// The limit lets the child end by itself if the parent dies without signalling.
		DWORD dwWait = WaitForSingleObject(hLetGo, 60000);
		pRoot->Release();
		return dwWait == WAIT_OBJECT_0 ? 0 : 4;
	}
	if (wcscmp(argv[1], kMarkArgument) == 0 && argc >= 5)
	{
		HANDLE hGo = OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
		if (hGo == NULL || WaitForSingleObject(hGo, 60000) != WAIT_OBJECT_0) return 3;
		// The store marks without loading first, so the records written by the other process can
		// only be kept by the write itself.
		CUserInformation Store;
		return MarkUsers(Store, DWORD(_wtoi(argv[3])), DWORD(_wtoi(argv[4])), 60000) == 0 ? 0 : 5;
	}
	return 1;
}

int main(int argc, char** argv)
{
	int nArgs = 0;
	// The arguments are read again as wide text, because RunChild needs the event names as wide
	// strings and main receives narrow ones.
	wchar_t** ppArgs = CommandLineToArgvW(GetCommandLineW(), &nArgs);
	// The child roles are checked before the test framework starts, so a child does its one task
	// and never runs the tests, which would start children of their own.
	if (ppArgs != NULL && nArgs >= 2 && wcsncmp(ppArgs[1], L"--hold-", 7) == 0) return RunChild(nArgs, ppArgs);
	if (ppArgs != NULL && nArgs >= 2 && wcsncmp(ppArgs[1], L"--mark-", 7) == 0) return RunChild(nArgs, ppArgs);
	testing::InitGoogleTest(&argc, argv);
	return RUN_ALL_TESTS();
}
