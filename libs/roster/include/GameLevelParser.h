// CGameLevelParser: one game kind's level table (score thresholds and names, lowest first),
// loaded from the game's level INI file or built in, and the level of a score or a user.
//
// Level INI file: section "LevelDescribe", keys "LevelItem1", "LevelItem2", ... read in order
// until the first missing or empty one; each value is a name, a comma and the threshold.
#pragma once
#include "RosterInterface.h"
#include <QXArray.h>

#define LEN_KIND_NAME_KEPT   32

// A row the parser holds.
struct tagLevelDescribe
{
	LONG lLevelScore;
	WCHAR szLevelName[LEN_LEVEL_NAME];
};

class ROSTER_CLASS CGameLevelParser : public IGameLevelParser
{
public:
	CGameLevelParser();
	virtual ~CGameLevelParser();

	// IUnknownEx
	virtual VOID Release();
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);

	// IGameLevelParser
	virtual LPCWSTR GetKindName() { return m_szKindName; }
	virtual VOID SetKindName(LPCWSTR pszKindName);
	virtual LPCWSTR GetLevelDescribe(IClientUserItem* pIClientUserItem);
	virtual LPCWSTR GetLevelDescribe(LONGLONG lScore);
	virtual WORD GetLevelNum(IClientUserItem* pIClientUserItem);
	virtual WORD GetLevelNum(LONGLONG lScore);
	virtual WORD GetGameLevelItem(tagLevelItem LevelItem[], WORD wMaxCount);
	virtual bool SetGameLevelItem(tagLevelItem LevelItem[], WORD wItemCount);
	virtual bool LoadGameLevelItem(LPCWSTR pszKindName, LPCWSTR pszDirectory, WORD wServerType);

	// Virtual, after the destructor: modules built against this class call the two loaders
	// through these slots of its table.
	// Appends the rows of one level INI file; false only when memory runs out.
	virtual bool LoadGameLevelItem(LPCWSTR pszIniFile);
	// Appends the 13 built-in rows.
	virtual bool LoadDefaultGameLevelItem();

	// Reads one INI value into a row: the name is the text before the first comma (at most 15
	// characters, leading blanks dropped); the threshold is the first run of decimal digits
	// from the comma on (from the 16th character when no comma is among the first 15).
	static VOID ParseLevelItem(LPCWSTR pszValue, tagLevelDescribe& LevelDescribe);

private:
	CGameLevelParser(const CGameLevelParser&) = delete;
	CGameLevelParser& operator=(const CGameLevelParser&) = delete;

	// The row number of the level of the value, in the held rows or the built-in table.
	WORD LevelIndexOf(LONGLONG lValue);
	const tagLevelDescribe* LevelRowOf(LONGLONG lValue);
	bool AppendLevelItem(const tagLevelDescribe& LevelDescribe);
	VOID DeleteLevelItems();

	WCHAR m_szKindName[LEN_KIND_NAME_KEPT];
	CQXArray<tagLevelDescribe*> m_LevelDescribeItems;
};
