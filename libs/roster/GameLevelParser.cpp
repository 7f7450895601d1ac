#include "GameLevelParser.h"
#include <FieldText.h>
#include <QXService.h>
#include <new>
#include <stdio.h>
#include <string.h>

namespace {

const tagLevelDescribe kDefaultLevels[] = {
	{ 100L, L"待业" },
	{ 1000L, L"正式工" },
	{ 10000L, L"主管" },
	{ 100000L, L"经理" },
	{ 400000L, L"总裁" },
	{ 800000L, L"懂事" },
	{ 1600000L, L"董事长" },
	{ 3200000L, L"千王" },
	{ 6400000L, L"至尊" },
	{ 12800000L, L"无敌" },
	{ 51200000L, L"财神" },
	{ 100000000L, L"首富" },
	{ 500000000L, L"巨富" },
};
const WORD kDefaultLevelCount = WORD(_countof(kDefaultLevels));

// Rows are counted in WORDs by every caller.
const INT_PTR kMaxLevelItems = 0xFFFF;

// Room server types.
const WORD kServerTypeGold = 0x0001;
const WORD kServerTypeScoreMask = 0x0002 | 0x0004 | 0x0008;

// A folder name that stays inside the work directory: no separator, no drive, and no dot or
// blank at the end. Windows drops trailing dots and blanks from a name, so "..." would name
// the folder above and "a." the folder "a"; this also refuses "." and "..".
bool IsPlainFolderName(LPCWSTR pszDirectory)
{
	if (pszDirectory == NULL || pszDirectory[0] == 0) return false;
	if (wcspbrk(pszDirectory, L"\\/:") != NULL) return false;
	WCHAR chLast = pszDirectory[wcslen(pszDirectory) - 1];
	return chLast != L'.' && chLast != L' ';
}

// "%s\%s\<file>" of the work directory and the game's folder, or "%s\<file>" without a folder.
bool BuildLevelPath(LPCWSTR pszDirectory, LPCWSTR pszFileName, WCHAR szPath[MAX_PATH])
{
	WCHAR szWorkDirectory[MAX_PATH] = L"";
	CQXService::GetWorkDirectory(szWorkDirectory, MAX_PATH);
	int nLength = pszDirectory != NULL
		? _snwprintf(szPath, MAX_PATH, L"%s\\%s\\%s", szWorkDirectory, pszDirectory, pszFileName)
		: _snwprintf(szPath, MAX_PATH, L"%s\\%s", szWorkDirectory, pszFileName);
	if (nLength < 0 || nLength >= MAX_PATH)
	{
		szPath[0] = 0;
		return false;
	}
	return true;
}

} // namespace

CGameLevelParser::CGameLevelParser()
{
	m_szKindName[0] = 0;
}

CGameLevelParser::~CGameLevelParser()
{
	DeleteLevelItems();
}

VOID CGameLevelParser::Release()
{
	delete this;
}

VOID* CGameLevelParser::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(IGameLevelParser, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(IGameLevelParser, Guid, dwQueryVer);
	return NULL;
}

VOID CGameLevelParser::SetKindName(LPCWSTR pszKindName)
{
	CopyFieldText(m_szKindName, pszKindName);
}

VOID CGameLevelParser::DeleteLevelItems()
{
	for (INT_PTR i = 0; i < m_LevelDescribeItems.GetCount(); i++) delete m_LevelDescribeItems[i];
	m_LevelDescribeItems.RemoveAll();
}

bool CGameLevelParser::AppendLevelItem(const tagLevelDescribe& LevelDescribe)
{
	if (m_LevelDescribeItems.GetCount() >= kMaxLevelItems) return true;
	tagLevelDescribe* pLevelDescribe = new (std::nothrow) tagLevelDescribe(LevelDescribe);
	if (pLevelDescribe == NULL) return false;
	pLevelDescribe->szLevelName[LEN_LEVEL_NAME - 1] = 0;
	try
	{
		m_LevelDescribeItems.Add(pLevelDescribe);
	}
	catch (...)
	{
		delete pLevelDescribe;
		return false;
	}
	return true;
}

const tagLevelDescribe* CGameLevelParser::LevelRowOf(LONGLONG lValue)
{
	INT_PTR nCount = m_LevelDescribeItems.GetCount();
	if (nCount > 0) return m_LevelDescribeItems[LevelIndexOf(lValue)];
	return &kDefaultLevels[LevelIndexOf(lValue)];
}

WORD CGameLevelParser::LevelIndexOf(LONGLONG lValue)
{
	INT_PTR nCount = m_LevelDescribeItems.GetCount();
	// From the last row down: the first whose threshold is not above the value.
	if (nCount > 0)
	{
		for (INT_PTR i = nCount - 1; i >= 0; i--)
			if (LONGLONG(m_LevelDescribeItems[i]->lLevelScore) <= lValue) return WORD(i);
		return 0;
	}
	for (INT_PTR i = kDefaultLevelCount - 1; i >= 0; i--)
		if (LONGLONG(kDefaultLevels[i].lLevelScore) <= lValue) return WORD(i);
	return 0;
}

LPCWSTR CGameLevelParser::GetLevelDescribe(IClientUserItem* pIClientUserItem)
{
	if (pIClientUserItem == NULL) return L"";
	return GetLevelDescribe(LONGLONG(pIClientUserItem->GetUserScore()));
}

LPCWSTR CGameLevelParser::GetLevelDescribe(LONGLONG lScore)
{
	return LevelRowOf(lScore)->szLevelName;
}

WORD CGameLevelParser::GetLevelNum(IClientUserItem* pIClientUserItem)
{
	if (pIClientUserItem == NULL) return 0;
	return GetLevelNum(LONGLONG(pIClientUserItem->GetUserScore()));
}

WORD CGameLevelParser::GetLevelNum(LONGLONG lScore)
{
	return LevelIndexOf(lScore);
}

WORD CGameLevelParser::GetGameLevelItem(tagLevelItem LevelItem[], WORD wMaxCount)
{
	INT_PTR nCount = m_LevelDescribeItems.GetCount();
	if (LevelItem == NULL || nCount > wMaxCount) return 0;
	for (INT_PTR i = 0; i < nCount; i++)
	{
		LevelItem[i].lLevelScore = m_LevelDescribeItems[i]->lLevelScore;
		memcpy(LevelItem[i].szLevelName, m_LevelDescribeItems[i]->szLevelName, sizeof(LevelItem[i].szLevelName));
	}
	return WORD(nCount);
}

bool CGameLevelParser::SetGameLevelItem(tagLevelItem LevelItem[], WORD wItemCount)
{
	if (m_LevelDescribeItems.GetCount() > 0) return false;
	if (LevelItem == NULL) return false;
	for (WORD i = 0; i < wItemCount; i++)
	{
		tagLevelDescribe LevelDescribe;
		LevelDescribe.lLevelScore = LevelItem[i].lLevelScore;
		// The rows may come from another process: the name is taken within its field.
		CopyFieldText(LevelDescribe.szLevelName, LevelItem[i].szLevelName);
		if (!AppendLevelItem(LevelDescribe)) break;
	}
	return m_LevelDescribeItems.GetCount() > 0;
}

bool CGameLevelParser::LoadGameLevelItem(LPCWSTR pszKindName, LPCWSTR pszDirectory, WORD wServerType)
{
	if (m_LevelDescribeItems.GetCount() > 0) return false;
	SetKindName(pszKindName);

	// The folder is named after the game's program as the game list gives it: only a plain
	// name is looked into, so that no name can lead the reader out of the work directory.
	bool bFolder = IsPlainFolderName(pszDirectory);
	WCHAR szPath[MAX_PATH];
	if (wServerType == kServerTypeGold)
	{
		if (bFolder && BuildLevelPath(pszDirectory, L"GoldGameLevel.ini", szPath) && !LoadGameLevelItem(szPath))
			return false;
		if (m_LevelDescribeItems.GetCount() == 0 && BuildLevelPath(NULL, L"GoldGameLevel.ini", szPath) &&
			!LoadGameLevelItem(szPath))
			return false;
		if (m_LevelDescribeItems.GetCount() == 0 && !LoadDefaultGameLevelItem()) return false;
	}
	else if ((wServerType & kServerTypeScoreMask) != 0)
	{
		if (bFolder && BuildLevelPath(pszDirectory, L"GameLevel.ini", szPath) && !LoadGameLevelItem(szPath))
			return false;
	}
	return m_LevelDescribeItems.GetCount() > 0;
}

bool CGameLevelParser::LoadGameLevelItem(LPCWSTR pszIniFile)
{
	if (pszIniFile == NULL) return true;
	for (int nItem = 1; m_LevelDescribeItems.GetCount() < kMaxLevelItems; nItem++)
	{
		WCHAR szKey[32];
		_snwprintf(szKey, _countof(szKey), L"LevelItem%d", nItem);
		szKey[_countof(szKey) - 1] = 0;
		WCHAR szValue[128] = L"";
		GetPrivateProfileStringW(L"LevelDescribe", szKey, L"", szValue, _countof(szValue), pszIniFile);
		if (szValue[0] == 0) break;

		tagLevelDescribe LevelDescribe;
		ParseLevelItem(szValue, LevelDescribe);
		if (!AppendLevelItem(LevelDescribe)) return false;
	}
	return true;
}

bool CGameLevelParser::LoadDefaultGameLevelItem()
{
	for (WORD i = 0; i < kDefaultLevelCount; i++)
		if (!AppendLevelItem(kDefaultLevels[i])) return false;
	return true;
}

VOID CGameLevelParser::ParseLevelItem(LPCWSTR pszValue, tagLevelDescribe& LevelDescribe)
{
	memset(&LevelDescribe, 0, sizeof(LevelDescribe));
	if (pszValue == NULL) return;

	// The name: up to the first comma among the first 15 characters.
	const size_t nNameMax = LEN_LEVEL_NAME - 1;
	size_t nNameEnd = 0;
	while (nNameEnd < nNameMax && pszValue[nNameEnd] != 0 && pszValue[nNameEnd] != L',') nNameEnd++;
	size_t nNameStart = 0;
	while (nNameStart < nNameEnd && pszValue[nNameStart] == L' ') nNameStart++;
	wmemcpy(LevelDescribe.szLevelName, pszValue + nNameStart, nNameEnd - nNameStart);
	LevelDescribe.szLevelName[nNameEnd - nNameStart] = 0;

	// The threshold: the digits after whatever is no digit, from the comma (or the 16th
	// character) on; a minus sign is skipped like any other character.
	LPCWSTR pszNumber = pszValue + nNameEnd;
	while (*pszNumber != 0 && (*pszNumber < L'0' || *pszNumber > L'9')) pszNumber++;
	LONGLONG lScore = 0;
	for (; *pszNumber >= L'0' && *pszNumber <= L'9'; pszNumber++)
	{
		lScore = lScore * 10 + (*pszNumber - L'0');
		if (lScore > 0x7FFFFFFFLL) lScore = 0x7FFFFFFFLL;   // a threshold is a LONG: stop at its top
	}
	LevelDescribe.lLevelScore = LONG(lScore);
}

extern "C" ROSTER_CLASS VOID* CreateGameLevelParser(REFGUID Guid, DWORD dwInterfaceVer)
{
	CGameLevelParser* pParser = new (std::nothrow) CGameLevelParser();
	if (pParser == NULL) return NULL;
	VOID* pObject = pParser->QueryInterface(Guid, dwInterfaceVer);
	if (pObject == NULL) delete pParser;
	return pObject;
}
