// What Roster.dll offers the programs that load it by name ("Roster.dll"): its interfaces, its
// creation functions and the loaders for them.
#pragma once
#include <TempldateHelper.h>
#include <IClientUserItem.h>
#include "IUserManager.h"
#include "IGameLevelParser.h"
#include "IUserOrderParser.h"

#ifdef ROSTER_EXPORTS
// Set only while Roster.dll itself is built; a program that includes this header without
// ROSTER_EXPORTS gets the import form.
#define ROSTER_CLASS __declspec(dllexport)
#else
#define ROSTER_CLASS __declspec(dllimport)
#endif

#define ROSTER_MODULE_NAME   L"Roster.dll"

// Each gives a new object answering the query, or NULL.
extern "C" ROSTER_CLASS VOID* CreateClientUserItem(REFGUID Guid, DWORD dwInterfaceVer);
// The C linkage keeps the exported name undecorated, so GetProcAddress can find it by the plain
// text the helper below passes.
extern "C" ROSTER_CLASS VOID* CreatePlazaUserManager(REFGUID Guid, DWORD dwInterfaceVer);
extern "C" ROSTER_CLASS VOID* CreateGameUserManager(REFGUID Guid, DWORD dwInterfaceVer);
extern "C" ROSTER_CLASS VOID* CreateGameLevelParser(REFGUID Guid, DWORD dwInterfaceVer);
extern "C" ROSTER_CLASS VOID* CreateUserOrderParser(REFGUID Guid, DWORD dwInterfaceVer);

// Constructing the helper only stores what to load; until CreateInstance succeeds, GetInterface
// and the arrow operator give NULL.
class CPlazaUserManagerHelper : public CTempldateHelper<IPlazaUserManager>
{
public:
	CPlazaUserManagerHelper() : CTempldateHelper<IPlazaUserManager>(IID_IPlazaUserManager,
		VER_IPlazaUserManager, ROSTER_MODULE_NAME, "CreatePlazaUserManager") {}
};

class CGameUserManagerHelper : public CTempldateHelper<IGameUserManager>
{
public:
	// The name is text the compiler cannot check against the export: a mismatch shows only when
	// CreateInstance returns false.
	CGameUserManagerHelper() : CTempldateHelper<IGameUserManager>(IID_IGameUserManager,
		VER_IGameUserManager, ROSTER_MODULE_NAME, "CreateGameUserManager") {}
};

class CGameLevelParserHelper : public CTempldateHelper<IGameLevelParser>
{
public:
	// Names are cut at 31 characters; "CreateGameLevelParser" has 21.
	CGameLevelParserHelper() : CTempldateHelper<IGameLevelParser>(IID_IGameLevelParser,
		VER_IGameLevelParser, ROSTER_MODULE_NAME, "CreateGameLevelParser") {}
};

class CUserOrderParserHelper : public CTempldateHelper<IUserOrderParser>
{
public:
	// The returned VOID* is cast straight to IUserOrderParser, so identifier, version and template
	// argument must change together.
	CUserOrderParserHelper() : CTempldateHelper<IUserOrderParser>(IID_IUserOrderParser,
		VER_IUserOrderParser, ROSTER_MODULE_NAME, "CreateUserOrderParser") {}
};
