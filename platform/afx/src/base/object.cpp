// CObject and the run-time class information.
#include "afx.h"

#include <string.h>

// ---------------------------------------------------------------------------------------------
// Registered (serializable) classes: a process-wide list, one entry per IMPLEMENT_SERIAL of
// every loaded module. A module's entries leave the list when the module is unloaded.

namespace {

// The class information itself is constant (it may lie in read-only memory): the list is made
// of the AFX_CLASSINIT objects.
SRWLOCK g_classLock = SRWLOCK_INIT;
// Newest entry first; read and changed only under g_classLock.
AFX_CLASSINIT* g_pFirstClass = NULL;

} // namespace

// Adds itself at the front of the list. The object is itself the list node, so registering
// allocates no memory, but it must stay in place as long as it is listed.
AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
	: m_pClass(pNewClass), m_pNext(NULL)
{
	AcquireSRWLockExclusive(&g_classLock);
	m_pNext = g_pFirstClass;
	g_pFirstClass = this;
	ReleaseSRWLockExclusive(&g_classLock);
}

AFX_CLASSINIT::~AFX_CLASSINIT()
{
	AcquireSRWLockExclusive(&g_classLock);
	// pp points at the link that leads to an entry, not at the entry, so removing the first one
	// needs no special case.
	for (AFX_CLASSINIT** pp = &g_pFirstClass; *pp != NULL; pp = &(*pp)->m_pNext)
	{
		if (*pp == this)
		{
			*pp = m_pNext;
			break;
		}
	}
	ReleaseSRWLockExclusive(&g_classLock);
}

// ---------------------------------------------------------------------------------------------
// CRuntimeClass

CObject* CRuntimeClass::CreateObject()
{
	// A class without a creation function cannot be made dynamically.
	if (m_pfnCreateObject == NULL)
		return NULL;
	try
	{
		return (*m_pfnCreateObject)();
	}
	catch (CException* e)
	{
		// Exceptions from the constructor end here and the caller gets NULL. An MFC exception
		// caught by pointer has to be freed with Delete.
		e->Delete();
	}
	catch (...)
	{
	}
	return NULL;
}

CRuntimeClass* CRuntimeClass::GetBaseClass() const
{
	// The base is obtained through a function; a class without one, such as CObject, ends the
	// chain.
	return m_pfnGetBaseClass != NULL ? (*m_pfnGetBaseClass)() : NULL;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
	if (pBaseClass == NULL)
		return FALSE;
	// Starts with the class itself, so a class counts as derived from itself. Classes are compared
	// by address, not by name.
	for (const CRuntimeClass* p = this; p != NULL; p = p->GetBaseClass())
	{
		if (p == pBaseClass)
			return TRUE;
	}
	return FALSE;
}

// Finds registered classes only, by exact, case-sensitive name. If two share a name, the one
// registered last is found, since new entries go to the front.
CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName)
{
	if (lpszClassName == NULL)
		return NULL;
	CRuntimeClass* pFound = NULL;
	AcquireSRWLockShared(&g_classLock);
	for (AFX_CLASSINIT* p = g_pFirstClass; p != NULL; p = p->m_pNext)
	{
		if (strcmp(p->m_pClass->m_lpszClassName, lpszClassName) == 0)
		{
			pFound = p->m_pClass;
			// Leaves the loop instead of returning, so that the lock is released below.
			break;
		}
	}
	ReleaseSRWLockShared(&g_classLock);
	return pFound;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
	if (lpszClassName == NULL)
		return NULL;
	// Class names are stored as narrow strings, so the wide name is converted and the other
	// overload does the search.
	CStringA name(lpszClassName);
	return FromName(name.GetString());
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
	CRuntimeClass* pClass = FromName(lpszClassName);
	// An unknown name gives NULL, just like a class that cannot be created.
	return pClass != NULL ? pClass->CreateObject() : NULL;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCWSTR lpszClassName)
{
	CRuntimeClass* pClass = FromName(lpszClassName);
	return pClass != NULL ? pClass->CreateObject() : NULL;
}

// ---------------------------------------------------------------------------------------------
// CObject

const CRuntimeClass CObject::classCObject = {
	"CObject", sizeof(CObject), 0xFFFF, NULL, NULL, NULL, NULL };

CRuntimeClass* PASCAL CObject::GetThisClass()
{
	// The information is constant, but the interface hands out non-const pointers; callers must
	// not write through this one.
	return const_cast<CRuntimeClass*>(&CObject::classCObject);
}

CRuntimeClass* PASCAL CObject::_GetBaseClass()
{
	return NULL;
}

CObject::CObject()
{
}

CObject::~CObject()
{
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
	return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsSerializable() const
{
	// Schema 0xFFFF marks a class that cannot be serialized, as in classCObject above.
	return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
	// GetRuntimeClass supplies the class of the actual object, so the test works through a base
	// pointer.
	return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive&)
{
	// CObject has no data of its own.
}
