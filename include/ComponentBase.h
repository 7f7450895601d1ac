// The base of every component interface of the suite, the interface version word, the query
// helpers for implementers and the creation function type of component libraries.
//
// A component object is reached through interfaces derived from IUnknownEx. There are no
// reference counts: Release deletes the object. QueryInterface answers an interface only for a
// version word the interface accepts (InterfaceVersionCheck).
#pragma once
#include <windows.h>

// ---------------------------------------------------------------------------------------------
// Interface version word: one byte each for product, main, sub and build, high to low
// (6.1.1.0 is 0x06010100).

#define INTERFACE_VERSION(cbProduct, cbMain, cbSub, cbBuild) \
	((DWORD)((((DWORD)(BYTE)(cbProduct)) << 24) | (((DWORD)(BYTE)(cbMain)) << 16) | \
	         (((DWORD)(BYTE)(cbSub)) << 8) | ((DWORD)(BYTE)(cbBuild))))

inline BYTE GetProductVer(DWORD dwVersion) { return (BYTE)(dwVersion >> 24); }
inline BYTE GetMainVer(DWORD dwVersion) { return (BYTE)(dwVersion >> 16); }
inline BYTE GetSubVer(DWORD dwVersion) { return (BYTE)(dwVersion >> 8); }
inline BYTE GetBuildVer(DWORD dwVersion) { return (BYTE)dwVersion; }

// Whether a query made with dwQueryVer is answered by an interface of version dwInterfaceVer:
// the same product and main version, a sub version and build no newer than the interface's.
// For the suite's interfaces (6.1.1.0) that is: product 6, main 1, sub at most 1, build 0.
inline bool InterfaceVersionCheck(DWORD dwQueryVer, DWORD dwInterfaceVer)
{
	return GetProductVer(dwQueryVer) == GetProductVer(dwInterfaceVer) &&
		GetMainVer(dwQueryVer) == GetMainVer(dwInterfaceVer) &&
		GetSubVer(dwQueryVer) <= GetSubVer(dwInterfaceVer) &&
		GetBuildVer(dwQueryVer) <= GetBuildVer(dwInterfaceVer);
}

// ---------------------------------------------------------------------------------------------
// IUnknownEx

static const GUID IID_IUnknownEx =
	{ 0x717c8134, 0x37c9, 0x403c, { 0xb4, 0xc6, 0xbd, 0xe9, 0x37, 0x87, 0x74, 0xf2 } };
#define VER_IUnknownEx INTERFACE_VERSION(6, 1, 1, 0)

// Operations in slot order: Release, then QueryInterface.
struct IUnknownEx
{
	// Deletes the object (or does nothing for an object that belongs to its owner).
	virtual VOID Release() = 0;
	// The object as the interface asked for, or NULL when it has none of that identifier or
	// the version is not accepted.
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) = 0;
};

// ---------------------------------------------------------------------------------------------
// Query helpers. An interface IFoo comes with IID_IFoo and VER_IFoo.
//
// In an implementation of QueryInterface(REFGUID Guid, DWORD dwQueryVer):
//     QUERYINTERFACE(IFoo, Guid, dwQueryVer);
//     QUERYINTERFACE_IUNKNOWNEX(IFoo, Guid, dwQueryVer);
//     return NULL;

#define QUERYINTERFACE(Interface, Guid, dwQueryVer) \
	if ((Guid) == IID_##Interface && InterfaceVersionCheck((dwQueryVer), VER_##Interface)) \
		return static_cast<Interface*>(this)

// IUnknownEx, reached through the interface BaseInterface of this object (so that an object
// with several interfaces gives one definite IUnknownEx).
#define QUERYINTERFACE_IUNKNOWNEX(BaseInterface, Guid, dwQueryVer) \
	if ((Guid) == IID_IUnknownEx && InterfaceVersionCheck((dwQueryVer), VER_IUnknownEx)) \
		return static_cast<IUnknownEx*>(static_cast<BaseInterface*>(this))

// Asks this object, or another one, for an interface with its own version word.
#define QUERY_ME_INTERFACE(Interface) \
	(static_cast<Interface*>(QueryInterface(IID_##Interface, VER_##Interface)))
#define QUERY_OBJECT_INTERFACE(Object, Interface) \
	(static_cast<Interface*>((Object).QueryInterface(IID_##Interface, VER_##Interface)))
#define QUERY_OBJECT_PTR_INTERFACE(pObject, Interface) \
	((pObject) == NULL ? (Interface*)NULL \
		: static_cast<Interface*>((pObject)->QueryInterface(IID_##Interface, VER_##Interface)))

// ---------------------------------------------------------------------------------------------
// The creation function a component library exports by name (extern "C", the C calling
// convention): the new object as the interface asked for, or NULL when it cannot be made or the
// query is not answered. It catches its own failures.
typedef VOID* (ModuleCreateProc)(REFGUID Guid, DWORD dwInterfaceVer);
