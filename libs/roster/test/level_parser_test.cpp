// The game level parser: the built-in table, the level INI files of a room, the row parser
// and the row exchange with callers. The INI files are written into the running program's
// folder (the work directory) and the game folders below it.
#include <Roster.h>
#include <QXService.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::wstring WorkPath(const std::wstring& strRelative)
{
	WCHAR szDirectory[MAX_PATH] = L"";
	CQXService::GetWorkDirectory(szDirectory, MAX_PATH);
	return std::wstring(szDirectory) + L"\\" + strRelative;
}

class LevelParserTest : public testing::Test
{
protected:
	void SetUp() override { CleanUp(); }
	void TearDown() override { CleanUp(); }
	static void CleanUp()
	{
		for (LPCWSTR pszFile : { L"GoldGameLevel.ini", L"LevelGame\\GoldGameLevel.ini", L"LevelGame\\GameLevel.ini",
				L"Level.ini" })
			DeleteFileW(WorkPath(pszFile).c_str());
		RemoveDirectoryW(WorkPath(L"LevelGame").c_str());
	}
	// Writes LevelItem1.. of a level file.
	static void WriteLevels(const std::wstring& strRelative, std::initializer_list<LPCWSTR> values)
	{
		std::wstring strPath = WorkPath(strRelative);
		size_t nSlash = strRelative.find(L'\\');
		if (nSlash != std::wstring::npos) CreateDirectoryW(WorkPath(strRelative.substr(0, nSlash)).c_str(), NULL);
		int nItem = 1;
		for (LPCWSTR pszValue : values)
		{
			std::wstring strKey = L"LevelItem" + std::to_wstring(nItem++);
			ASSERT_TRUE(WritePrivateProfileStringW(L"LevelDescribe", strKey.c_str(), pszValue, strPath.c_str()));
		}
	}
	static WORD RowCount(CGameLevelParser& Parser)
	{
		tagLevelItem Rows[64];
		return Parser.GetGameLevelItem(Rows, _countof(Rows));
	}
};

} // namespace

TEST_F(LevelParserTest, BuiltInTableAnswersEveryScore)
{
	struct Case
	{
		LONGLONG lScore;
		LPCWSTR pszName;
		WORD wLevel;
	};
	const Case cases[] = {
		{ 99, L"待业", 0 },
		{ 100, L"待业", 0 },
		{ 999, L"待业", 0 },
		{ 1000, L"正式工", 1 },
		{ 799999, L"总裁", 4 },
		{ 800000, L"懂事", 5 },
		{ 999999999, L"巨富", 12 },
		{ 0x7FFFFFFFFFFFFFFFLL, L"巨富", 12 },
		{ -1, L"待业", 0 },
		{ -0x7FFFFFFFFFFFFFFFLL, L"待业", 0 },
	};
	IGameLevelParser* pParser = static_cast<IGameLevelParser*>(CreateGameLevelParser(IID_IGameLevelParser,
		VER_IGameLevelParser));
	ASSERT_NE(nullptr, pParser);
	IClientUserItem* pUser = static_cast<IClientUserItem*>(CreateClientUserItem(IID_IClientUserItem,
		VER_IClientUserItem));
	ASSERT_NE(nullptr, pUser);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "score " << c.lScore);
		EXPECT_STREQ(c.pszName, pParser->GetLevelDescribe(c.lScore));
		EXPECT_EQ(c.wLevel, pParser->GetLevelNum(c.lScore));
		// Both overloads answer alike.
		pUser->GetUserInfo()->UserScore.lScore = c.lScore;
		EXPECT_STREQ(c.pszName, pParser->GetLevelDescribe(pUser));
		EXPECT_EQ(c.wLevel, pParser->GetLevelNum(pUser));
	}
	EXPECT_STREQ(L"", pParser->GetLevelDescribe((IClientUserItem*)NULL));
	tagLevelItem Rows[13];
	EXPECT_EQ(0, pParser->GetGameLevelItem(Rows, 13)) << "an empty parser holds no rows";
	pUser->Release();
	pParser->Release();
}

TEST_F(LevelParserTest, ValuesParseIntoRows)
{
	struct Case
	{
		LPCWSTR pszValue;
		LPCWSTR pszName;
		LONG lScore;
	};
	const Case cases[] = {
		{ L" ab ,0", L"ab ", 0 },                          // leading blank dropped, trailing kept
		{ L"x,1,000", L"x", 1 },                           // the comma ends the number
		{ L"新手,500", L"新手", 500 },
		{ L"名字,-300", L"名字", 300 },                    // minus signs are skipped
		{ L"名字,分数", L"名字", 0 },                      // no digits
		{ L"name", L"name", 0 },
		{ L",77", L"", 77 },
		{ L"ABCDEFGHIJKLMNOPQ,5", L"ABCDEFGHIJKLMNO", 5 }, // name cut to 15, number from the 16th on
		{ L"ABCDEFGHIJKLMNO9,5", L"ABCDEFGHIJKLMNO", 9 },
		{ L"   ABCDEFGHIJKLMNOP,5", L"ABCDEFGHIJKL", 5 },  // the blanks count among the 15
		{ L"big,99999999999", L"big", 2147483647L },       // a threshold stops at the top of a LONG
		{ L"", L"", 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
		tagLevelDescribe Row;
		CGameLevelParser::ParseLevelItem(c.pszValue, Row);
		EXPECT_STREQ(c.pszName, Row.szLevelName);
		EXPECT_EQ(c.lScore, Row.lLevelScore);
	}
}

TEST_F(LevelParserTest, GoldRoomsFallBackToTheWorkDirectoryAndThenTheBuiltInRows)
{
	// No file anywhere: the 13 built-in rows.
	CGameLevelParser Builtin;
	EXPECT_TRUE(Builtin.LoadGameLevelItem(L"斗地主", L"LevelGame", 1));
	EXPECT_EQ(13, RowCount(Builtin));
	EXPECT_STREQ(L"斗地主", Builtin.GetKindName());

	// The work directory's file.
	WriteLevels(L"GoldGameLevel.ini", { L"铜牌,0", L"银牌,5000" });
	CGameLevelParser WorkDir;
	EXPECT_TRUE(WorkDir.LoadGameLevelItem(L"斗地主", L"LevelGame", 1));
	EXPECT_EQ(2, RowCount(WorkDir));
	EXPECT_STREQ(L"银牌", WorkDir.GetLevelDescribe(5000LL));

	// The game folder's file wins.
	WriteLevels(L"LevelGame\\GoldGameLevel.ini", { L"金牌,0", L"钻石,100", L"王者,200" });
	CGameLevelParser Folder;
	EXPECT_TRUE(Folder.LoadGameLevelItem(L"斗地主", L"LevelGame", 1));
	EXPECT_EQ(3, RowCount(Folder));
	EXPECT_STREQ(L"王者", Folder.GetLevelDescribe(250LL));
	EXPECT_EQ(1, Folder.GetLevelNum(150LL));

	// A folder that would lead out of the work directory is not looked into.
	for (LPCWSTR pszFolder : { L"..", L"LevelGame\\..", L"C:\\Windows", L"LevelGame/", L"" })
	{
		CGameLevelParser Escaped;
		EXPECT_TRUE(Escaped.LoadGameLevelItem(L"斗地主", pszFolder, 1));
		EXPECT_EQ(2, RowCount(Escaped)) << "the work directory's file";
	}
}

// Windows drops dots and blanks at the end of a name, so "..." names the folder above the work
// directory and "a." the folder "a": only names that the system keeps as they are count as
// plain. Each folder that a name could reach holds a level file with its own number of rows.
TEST_F(LevelParserTest, FolderNamesThatWindowsWouldChangeAreNotLookedInto)
{
	std::wstring strWork = WorkPath(L"");
	strWork.pop_back();
	const std::wstring strParentFile = strWork.substr(0, strWork.rfind(L'\\')) + L"\\GoldGameLevel.ini";
	struct Folder
	{
		LPCWSTR pszName;
		int nRows;
	};
	const Folder folders[] = { { L"a", 3 }, { L"a.b", 4 }, { L"a b", 5 }, { L".a", 6 } };
	auto cleanUp = [&]() {
		DeleteFileW(strParentFile.c_str());
		DeleteFileW(WorkPath(L"a\\b\\GoldGameLevel.ini").c_str());
		RemoveDirectoryW(WorkPath(L"a\\b").c_str());
		for (const Folder& folder : folders)
		{
			DeleteFileW(WorkPath(std::wstring(folder.pszName) + L"\\GoldGameLevel.ini").c_str());
			RemoveDirectoryW(WorkPath(folder.pszName).c_str());
		}
	};
	cleanUp();
	auto writeRows = [](const std::wstring& strPath, int nRows) {
		for (int i = 1; i <= nRows; i++)
			ASSERT_TRUE(WritePrivateProfileStringW(L"LevelDescribe", (L"LevelItem" + std::to_wstring(i)).c_str(),
				(L"L" + std::to_wstring(i) + L"," + std::to_wstring(i * 10)).c_str(), strPath.c_str()));
	};
	WriteLevels(L"GoldGameLevel.ini", { L"铜牌,0", L"银牌,5000" });
	for (const Folder& folder : folders)
	{
		ASSERT_TRUE(CreateDirectoryW(WorkPath(folder.pszName).c_str(), NULL)) << folder.nRows;
		writeRows(WorkPath(std::wstring(folder.pszName) + L"\\GoldGameLevel.ini"), folder.nRows);
	}
	ASSERT_TRUE(CreateDirectoryW(WorkPath(L"a\\b").c_str(), NULL));
	writeRows(WorkPath(L"a\\b\\GoldGameLevel.ini"), 7);
	writeRows(strParentFile, 8);

	// Good names read their own folder's file.
	for (const Folder& folder : folders)
	{
		CGameLevelParser Parser;
		EXPECT_TRUE(Parser.LoadGameLevelItem(L"斗地主", folder.pszName, 1));
		EXPECT_EQ(folder.nRows, RowCount(Parser)) << "\"" << folder.pszName << "\"";
	}
	// Every other name is refused: the gold room takes the work directory's file.
	for (LPCWSTR pszName : { L".", L"..", L"...", L"a.", L"a ", L" ", L"a. ", L"a..", L".a.", L"a\\b", L"a/b",
			L"c:", L"a:b", L"" })
	{
		CGameLevelParser Parser;
		EXPECT_TRUE(Parser.LoadGameLevelItem(L"斗地主", pszName, 1));
		EXPECT_EQ(2, RowCount(Parser)) << "\"" << pszName << "\"";
	}
	cleanUp();
}

TEST_F(LevelParserTest, ScoreRoomsReadOnlyTheGameFolder)
{
	// Without its file a score room gets no rows, and still answers from the built-in table.
	CGameLevelParser Empty;
	EXPECT_FALSE(Empty.LoadGameLevelItem(L"象棋", L"LevelGame", 2));
	EXPECT_EQ(0, RowCount(Empty));
	EXPECT_STREQ(L"正式工", Empty.GetLevelDescribe(1000LL));

	WriteLevels(L"LevelGame\\GameLevel.ini", { L"一级,0", L"二级,10", L"", L"四级,40" });
	for (WORD wServerType : { 2, 4, 8, 6, 0x0A, 3 })
	{
		CGameLevelParser Parser;
		EXPECT_TRUE(Parser.LoadGameLevelItem(L"象棋", L"LevelGame", wServerType));
		EXPECT_EQ(2, RowCount(Parser)) << "rows stop at the first empty key";
	}
	// Other server types load nothing.
	for (WORD wServerType : { 0, 0x10, 0x11 })
	{
		CGameLevelParser Parser;
		EXPECT_FALSE(Parser.LoadGameLevelItem(L"象棋", L"LevelGame", wServerType));
	}
	CGameLevelParser Escaped;
	EXPECT_FALSE(Escaped.LoadGameLevelItem(L"象棋", L"..\\tests\\LevelGame", 2));
}

TEST_F(LevelParserTest, TablesAreLoadedOnceAndExchangedWhole)
{
	CGameLevelParser Parser;
	ASSERT_TRUE(Parser.LoadGameLevelItem(L"斗地主", L"LevelGame", 1));
	EXPECT_FALSE(Parser.LoadGameLevelItem(L"其他", L"LevelGame", 1)) << "a parser is loaded once";
	EXPECT_STREQ(L"斗地主", Parser.GetKindName());
	EXPECT_EQ(13, RowCount(Parser));

	tagLevelItem Rows[13];
	EXPECT_EQ(0, Parser.GetGameLevelItem(Rows, 12)) << "no room for every row: nothing";
	ASSERT_EQ(13, Parser.GetGameLevelItem(Rows, 13));
	EXPECT_EQ(100, Rows[0].lLevelScore);
	EXPECT_STREQ(L"待业", Rows[0].szLevelName);
	EXPECT_EQ(500000000, Rows[12].lLevelScore);
	EXPECT_STREQ(L"巨富", Rows[12].szLevelName);

	// Another parser (the game client's) takes the rows once.
	CGameLevelParser Client;
	EXPECT_FALSE(Client.SetGameLevelItem(Rows, 0)) << "no rows afterwards";
	wmemset(Rows[1].szLevelName, L'长', LEN_LEVEL_NAME);   // a name without its terminator
	EXPECT_TRUE(Client.SetGameLevelItem(Rows, 13));
	EXPECT_FALSE(Client.SetGameLevelItem(Rows, 13));
	EXPECT_EQ(13, RowCount(Client));
	EXPECT_EQ(std::wstring(15, L'长'), Client.GetLevelDescribe(1000LL));
	EXPECT_FALSE(Client.LoadGameLevelItem(L"斗地主", L"LevelGame", 1));

	Client.SetKindName(std::wstring(40, L'k').c_str());
	EXPECT_EQ(std::wstring(31, L'k'), Client.GetKindName());
}

TEST_F(LevelParserTest, FileLoadsAppend)
{
	WriteLevels(L"Level.ini", { L"甲,10", L"乙,20" });
	CGameLevelParser Parser;
	EXPECT_TRUE(Parser.LoadGameLevelItem(WorkPath(L"Level.ini").c_str()));
	EXPECT_TRUE(Parser.LoadGameLevelItem(WorkPath(L"Missing.ini").c_str())) << "a missing file adds nothing";
	EXPECT_TRUE(Parser.LoadDefaultGameLevelItem());
	EXPECT_EQ(15, RowCount(Parser));
}
