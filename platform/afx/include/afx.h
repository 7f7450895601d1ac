// The base of the class layer: CObject with run-time class information, the exception family,
// CString (afxstr.h), and the value, file and archive classes.
#pragma once
#include "afxdefs.h"
#include "afxstr.h"

class CObject;
class CArchive;
class CFile;
class CException;
struct CRuntimeClass;

// ---------------------------------------------------------------------------------------------
// Run-time class information.
//
// Each class with DECLARE_DYNAMIC (or _DYNCREATE, _SERIAL) has one constant CRuntimeClass. The
// base class is reached through a function so that a class in one module can derive from a
// class in another (the address of data in another DLL is not a link-time constant).

struct AFX_API CRuntimeClass
{
	LPCSTR m_lpszClassName;
	int m_nObjectSize;
	UINT m_wSchema;                                  // 0xFFFF: not serializable
	CObject* (PASCAL* m_pfnCreateObject)();          // NULL: not creatable
	CRuntimeClass* (PASCAL* m_pfnGetBaseClass)();    // NULL for CObject
	CRuntimeClass* m_pNextClass;                     // unused: the data stays constant
	const void* m_pClassInit;

	// A new object of this class, or NULL when the class cannot be created or creation throws.
	CObject* CreateObject();
	BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
	CRuntimeClass* GetBaseClass() const;

	// Serializable classes (IMPLEMENT_SERIAL) are registered by name while their module is
	// loaded; these find them.
	static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
	static CRuntimeClass* PASCAL FromName(LPCWSTR lpszClassName);
	static CObject* PASCAL CreateObject(LPCSTR lpszClassName);
	static CObject* PASCAL CreateObject(LPCWSTR lpszClassName);

	// The class reference of an archive: schema, name length and name.
	void Store(CArchive& ar) const;
	static CRuntimeClass* PASCAL Load(CArchive& ar, UINT* pwSchemaNum);
};

// Registers a serializable class for the life of its module (made by IMPLEMENT_SERIAL).
struct AFX_API AFX_CLASSINIT
{
	explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
	~AFX_CLASSINIT();
	CRuntimeClass* m_pClass;
	AFX_CLASSINIT* m_pNext;   // the registered classes, newest first
private:
	AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
	AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// Reads an object of TYPE (or a class derived from it) from an archive; defined with CArchive.
template<class TYPE> CArchive& AFXAPI AfxReadObjectInto(CArchive& ar, TYPE*& pOb);

#define DECLARE_DYNAMIC(class_name) \
protected: \
	static CRuntimeClass* PASCAL _GetBaseClass(); \
public: \
	static const CRuntimeClass class##class_name; \
	static CRuntimeClass* PASCAL GetThisClass(); \
	virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
	DECLARE_DYNAMIC(class_name) \
	static CObject* PASCAL CreateObject();

// Reading a pointer of a serializable class from an archive: ar >> pObject. The operator is
// defined inline so that it works in every module that sees the class.
#define DECLARE_SERIAL(class_name) \
	DECLARE_DYNCREATE(class_name) \
	friend CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb) \
	{ return AfxReadObjectInto(ar, pOb); }

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew, class_init) \
	CRuntimeClass* PASCAL class_name::_GetBaseClass() \
		{ return RUNTIME_CLASS(base_class_name); } \
	const CRuntimeClass class_name::class##class_name = { \
		#class_name, sizeof(class class_name), wSchema, pfnNew, \
		&class_name::_GetBaseClass, NULL, class_init }; \
	CRuntimeClass* PASCAL class_name::GetThisClass() \
		{ return const_cast<CRuntimeClass*>(&class_name::class##class_name); } \
	CRuntimeClass* class_name::GetRuntimeClass() const \
		{ return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
	IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, NULL, NULL)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
	CObject* PASCAL class_name::CreateObject() \
		{ return new class_name; } \
	IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, \
		class_name::CreateObject, NULL)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema) \
	CObject* PASCAL class_name::CreateObject() \
		{ return new class_name; } \
	IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, \
		class_name::CreateObject, NULL) \
	static AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));

// Or'ed into the schema of IMPLEMENT_SERIAL: objects of older schemas are handed to Serialize,
// which asks CArchive::GetObjectSchema, instead of being refused.
#define VERSIONABLE_SCHEMA (0x80000000)

// ---------------------------------------------------------------------------------------------
// CObject: the root of the class layer.

class AFX_API CObject
{
public:
	virtual CRuntimeClass* GetRuntimeClass() const;
	virtual ~CObject() = 0;

protected:
	CObject();

private:
	CObject(const CObject& objectSrc) = delete;
	void operator=(const CObject& objectSrc) = delete;

public:
	BOOL IsSerializable() const;
	BOOL IsKindOf(const CRuntimeClass* pClass) const;

	virtual void Serialize(CArchive& ar);

	static const CRuntimeClass classCObject;
	static CRuntimeClass* PASCAL GetThisClass();
protected:
	static CRuntimeClass* PASCAL _GetBaseClass();
};

// ---------------------------------------------------------------------------------------------
// Exceptions. They are made on the heap and thrown as pointers; the catcher calls Delete()
// (TRY/CATCH does it by itself). The memory, invalid-argument, not-supported and resource
// exceptions are shared static objects, for which Delete() does nothing.

class AFX_API CException : public CObject
{
	DECLARE_DYNAMIC(CException)
public:
	CException();
	explicit CException(BOOL bAutoDelete);
	virtual ~CException() = 0;

	// Deletes the object if it was made on the heap to be thrown.
	void Delete();

	// Copies the text of the error, cut to nMaxError - 1 characters and terminated. FALSE
	// (and an empty text) when there is none.
	virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;

	BOOL m_bAutoDelete;
};

// An exception whose text is fixed by its class.
class AFX_API CSimpleException : public CException
{
	DECLARE_DYNAMIC(CSimpleException)
public:
	CSimpleException();
	explicit CSimpleException(BOOL bAutoDelete);
	virtual ~CSimpleException();
	virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
protected:
	LPCTSTR m_pszMessage;
};

class AFX_API CMemoryException : public CSimpleException
{
	DECLARE_DYNAMIC(CMemoryException)
public:
	CMemoryException();
	explicit CMemoryException(BOOL bAutoDelete);
	virtual ~CMemoryException();
};

class AFX_API CNotSupportedException : public CSimpleException
{
	DECLARE_DYNAMIC(CNotSupportedException)
public:
	CNotSupportedException();
	explicit CNotSupportedException(BOOL bAutoDelete);
	virtual ~CNotSupportedException();
};

class AFX_API CInvalidArgException : public CSimpleException
{
	DECLARE_DYNAMIC(CInvalidArgException)
public:
	CInvalidArgException();
	explicit CInvalidArgException(BOOL bAutoDelete);
	virtual ~CInvalidArgException();
};

class AFX_API CResourceException : public CSimpleException
{
	DECLARE_DYNAMIC(CResourceException)
public:
	CResourceException();
	explicit CResourceException(BOOL bAutoDelete);
	virtual ~CResourceException();
};

// Thrown to stop an operation after the user has been told why (no text of its own).
class AFX_API CUserException : public CSimpleException
{
	DECLARE_DYNAMIC(CUserException)
public:
	CUserException();
	explicit CUserException(BOOL bAutoDelete);
	virtual ~CUserException();
};

class AFX_API CFileException : public CException
{
	DECLARE_DYNAMIC(CFileException)
public:
	enum
	{
		none,
		genericException,
		fileNotFound,
		badPath,
		tooManyOpenFiles,
		accessDenied,
		invalidFile,
		removeCurrentDir,
		directoryFull,
		badSeek,
		hardIO,
		sharingViolation,
		lockViolation,
		diskFull,
		endOfFile
	};

	CFileException(int cause = CFileException::none, LONG lOsError = -1,
		LPCTSTR lpszArchiveName = NULL);
	virtual ~CFileException();

	int m_cause;
	LONG m_lOsError;
	CString m_strFileName;

	AFX_NORETURN static void PASCAL ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = NULL);
	AFX_NORETURN static void PASCAL ThrowErrno(int nErrno, LPCTSTR lpszFileName = NULL);
	// The cause that a system error code (GetLastError) or a CRT errno stands for.
	static int PASCAL OsErrorToException(LONG lOsError);
	static int PASCAL ErrnoToException(int nErrno);

	virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
};

class AFX_API CArchiveException : public CException
{
	DECLARE_DYNAMIC(CArchiveException)
public:
	enum
	{
		none,
		genericException,
		readOnly,
		endOfFile,
		writeOnly,
		badIndex,
		badClass,
		badSchema
	};

	CArchiveException(int cause = CArchiveException::none, LPCTSTR lpszArchiveName = NULL);
	virtual ~CArchiveException();

	int m_cause;
	CString m_strFileName;

	virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
};

// AfxThrowMemoryException and AfxThrowInvalidArgException are declared in afxstr.h.
AFX_NORETURN AFX_API void AFXAPI AfxThrowNotSupportedException();
AFX_NORETURN AFX_API void AFXAPI AfxThrowResourceException();
AFX_NORETURN AFX_API void AFXAPI AfxThrowUserException();
AFX_NORETURN AFX_API void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1,
	LPCTSTR lpszFileName = NULL);
AFX_NORETURN AFX_API void AFXAPI AfxThrowArchiveException(int cause,
	LPCTSTR lpszArchiveName = NULL);

// The TRY/CATCH macros are C++ try/catch. The exception caught by CATCH, AND_CATCH or
// CATCH_ALL is deleted when the block ends, unless it was thrown on with THROW_LAST().
struct AFX_API AFX_EXCEPTION_LINK
{
	CException* m_pException;
	AFX_EXCEPTION_LINK() : m_pException(NULL) {}
	~AFX_EXCEPTION_LINK();
private:
	AFX_EXCEPTION_LINK(const AFX_EXCEPTION_LINK&) = delete;
	AFX_EXCEPTION_LINK& operator=(const AFX_EXCEPTION_LINK&) = delete;
};

#define TRY { AFX_EXCEPTION_LINK _afxExceptionLink; try {
#define CATCH(class_name, e) } catch (class_name* e) { \
	_afxExceptionLink.m_pException = e;
#define AND_CATCH(class_name, e) } catch (class_name* e) { \
	_afxExceptionLink.m_pException = e;
#define END_CATCH } }
#define CATCH_ALL(e) } catch (CException* e) { \
	_afxExceptionLink.m_pException = e;
#define AND_CATCH_ALL(e) } catch (CException* e) { \
	_afxExceptionLink.m_pException = e;
#define END_CATCH_ALL } }
#define THROW(e) throw e
#define THROW_LAST() do { _afxExceptionLink.m_pException = NULL; throw; } while (0)
#define DELETE_EXCEPTION(e) do { if ((e) != NULL) (e)->Delete(); } while (0)

// ---------------------------------------------------------------------------------------------
// Module and resource handles (implemented with the module state of the window half).

AFX_API HINSTANCE AFXAPI AfxGetInstanceHandle();
AFX_API HINSTANCE AFXAPI AfxGetResourceHandle();
// The module that holds the resource (the program, then the extension libraries in their
// chain), or the current resource handle when none has it.
AFX_API HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

// ---------------------------------------------------------------------------------------------
#include "afxbase_file.h"

// ---------------------------------------------------------------------------------------------
// Positions in lists and maps: an opaque handle, NULL at either end.
typedef struct __POSITION { }* POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

#include "atltypes.h"
#include "afxbase_templ.h"
#include "afxcoll.h"
