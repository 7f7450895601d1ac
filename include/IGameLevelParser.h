// IGameLevelParser: the level names of one game kind by score ("待业" up to "巨富" in the
// built-in table), loaded from the game's level INI file or built in.
#pragma once
#include <ComponentBase.h>
#include <IClientUserItem.h>

#define LEN_LEVEL_NAME       16

#pragma pack(push, 1)

// A level row as callers exchange it (the lobby hands the table to its game clients): the
// lowest score of the level and its name.
struct tagLevelItem
{
	LONG lLevelScore;
	WCHAR szLevelName[LEN_LEVEL_NAME];
};
static_assert(sizeof(tagLevelItem) == 36, "tagLevelItem is 36 bytes");

#pragma pack(pop)

// {12823198-27B6-46C5-9C2C-9C370858BFFA}
static const GUID IID_IGameLevelParser =
	{ 0x12823198, 0x27b6, 0x46c5, { 0x9c, 0x2c, 0x9c, 0x37, 0x08, 0x58, 0xbf, 0xfa } };
#define VER_IGameLevelParser INTERFACE_VERSION(6, 1, 1, 0)

struct IGameLevelParser : public IUnknownEx
{
	// The kind name (at most 31 characters kept).
	virtual LPCWSTR GetKindName() = 0;
	virtual VOID SetKindName(LPCWSTR pszKindName) = 0;

	// The name and the row number (0 the lowest) of the level of a user's score or of a score.
	// A parser without rows answers from the built-in table.
	virtual LPCWSTR GetLevelDescribe(IClientUserItem* pIClientUserItem) = 0;
	virtual LPCWSTR GetLevelDescribe(LONGLONG lScore) = 0;
	virtual WORD GetLevelNum(IClientUserItem* pIClientUserItem) = 0;
	virtual WORD GetLevelNum(LONGLONG lScore) = 0;

	// Copies every row; 0 and nothing copied when wMaxCount cannot take them all.
	virtual WORD GetGameLevelItem(tagLevelItem LevelItem[], WORD wMaxCount) = 0;
	// Takes the rows (names cut to 15 characters) when the parser holds none yet; false when
	// it already held rows or holds none afterwards.
	virtual bool SetGameLevelItem(tagLevelItem LevelItem[], WORD wItemCount) = 0;
	// Loads the table of a room once: gold rooms (server type 1) from "GoldGameLevel.ini" in
	// the game's folder, then in the work directory, then the built-in rows; score rooms (type
	// bits 2, 4 or 8) from "GameLevel.ini" in the game's folder. True when rows are held.
	virtual bool LoadGameLevelItem(LPCWSTR pszKindName, LPCWSTR pszDirectory, WORD wServerType) = 0;
};
