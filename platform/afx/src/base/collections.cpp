// The non-template collections of afxcoll.h.
#include "afx.h"

// The serializable ones have schema 0.
#define IMPLEMENT_SERIAL0(class_name, base_class_name) IMPLEMENT_SERIAL(class_name, base_class_name, 0)

// The implement argument is itself the name of a macro, called with the class and CObject, so one
// body serves both IMPLEMENT_SERIAL0 and IMPLEMENT_DYNAMIC. IMPLEMENT_SERIAL0 gives
// IMPLEMENT_SERIAL the two-argument shape this needs.
#define AFX_IMPLEMENT_COLLECTION(class_name, implement) \
	implement(class_name, CObject) \
	class_name::class_name() {} \
	class_name::~class_name() {}

// The template base comes last and variadic because its own commas split it for the preprocessor:
// CMap<WORD, WORD, void*, void*> arrives as four arguments, and __VA_ARGS__ joins them again as
// the base initialiser that receives nBlockSize.
#define AFX_IMPLEMENT_BLOCK_COLLECTION(class_name, implement, ...) \
	implement(class_name, CObject) \
	class_name::class_name(INT_PTR nBlockSize) : __VA_ARGS__(nBlockSize) {} \
	class_name::~class_name() {}

// Classes under IMPLEMENT_SERIAL0 can be created by name while an archive is read. Those under
// IMPLEMENT_DYNAMIC, which are CUIntArray and the classes holding void*, carry run-time class
// information only.
AFX_IMPLEMENT_COLLECTION(CByteArray, IMPLEMENT_SERIAL0)
AFX_IMPLEMENT_COLLECTION(CWordArray, IMPLEMENT_SERIAL0)
AFX_IMPLEMENT_COLLECTION(CDWordArray, IMPLEMENT_SERIAL0)
AFX_IMPLEMENT_COLLECTION(CUIntArray, IMPLEMENT_DYNAMIC)
AFX_IMPLEMENT_COLLECTION(CPtrArray, IMPLEMENT_DYNAMIC)
AFX_IMPLEMENT_COLLECTION(CObArray, IMPLEMENT_SERIAL0)
AFX_IMPLEMENT_COLLECTION(CStringArray, IMPLEMENT_SERIAL0)

AFX_IMPLEMENT_BLOCK_COLLECTION(CPtrList, IMPLEMENT_DYNAMIC, CList<void*, void*>)
AFX_IMPLEMENT_BLOCK_COLLECTION(CObList, IMPLEMENT_SERIAL0, CList<CObject*, CObject*>)
AFX_IMPLEMENT_BLOCK_COLLECTION(CStringList, IMPLEMENT_SERIAL0, CList<CString, const CString&>)

AFX_IMPLEMENT_BLOCK_COLLECTION(CMapWordToPtr, IMPLEMENT_DYNAMIC, CMap<WORD, WORD, void*, void*>)
AFX_IMPLEMENT_BLOCK_COLLECTION(CMapPtrToPtr, IMPLEMENT_DYNAMIC, CMap<void*, void*, void*, void*>)
AFX_IMPLEMENT_BLOCK_COLLECTION(CMapPtrToWord, IMPLEMENT_DYNAMIC, CMap<void*, void*, WORD, WORD>)
AFX_IMPLEMENT_BLOCK_COLLECTION(CMapWordToOb, IMPLEMENT_SERIAL0, CMap<WORD, WORD, CObject*, CObject*>)
AFX_IMPLEMENT_BLOCK_COLLECTION(CMapStringToPtr, IMPLEMENT_DYNAMIC, CMap<CString, LPCTSTR, void*, void*>)
AFX_IMPLEMENT_BLOCK_COLLECTION(CMapStringToOb, IMPLEMENT_SERIAL0, CMap<CString, LPCTSTR, CObject*, CObject*>)
AFX_IMPLEMENT_BLOCK_COLLECTION(CMapStringToString, IMPLEMENT_SERIAL0, CMap<CString, LPCTSTR, CString, LPCTSTR>)

void CByteArray::Serialize(CArchive& ar) { CArray<BYTE, BYTE>::Serialize(ar); }
// The call must stay qualified with the base: a plain Serialize(ar) would enter this same override
// again without end.
void CWordArray::Serialize(CArchive& ar) { CArray<WORD, WORD>::Serialize(ar); }
void CDWordArray::Serialize(CArchive& ar) { CArray<DWORD, DWORD>::Serialize(ar); }
// A class registered with IMPLEMENT_DYNAMIC still has a Serialize, so an owner can call it
// directly on an object that already exists.
void CUIntArray::Serialize(CArchive& ar) { CArray<UINT, UINT>::Serialize(ar); }
void CPtrArray::Serialize(CArchive& ar) { CArray<void*, void*>::Serialize(ar); }
void CObArray::Serialize(CArchive& ar) { CArray<CObject*, CObject*>::Serialize(ar); }
void CStringArray::Serialize(CArchive& ar) { CArray<CString, const CString&>::Serialize(ar); }
void CPtrList::Serialize(CArchive& ar) { CList<void*, void*>::Serialize(ar); }
void CObList::Serialize(CArchive& ar) { CList<CObject*, CObject*>::Serialize(ar); }
void CStringList::Serialize(CArchive& ar) { CList<CString, const CString&>::Serialize(ar); }
void CMapWordToPtr::Serialize(CArchive& ar) { CMap<WORD, WORD, void*, void*>::Serialize(ar); }
void CMapPtrToPtr::Serialize(CArchive& ar) { CMap<void*, void*, void*, void*>::Serialize(ar); }
void CMapPtrToWord::Serialize(CArchive& ar) { CMap<void*, void*, WORD, WORD>::Serialize(ar); }
void CMapWordToOb::Serialize(CArchive& ar) { CMap<WORD, WORD, CObject*, CObject*>::Serialize(ar); }
void CMapStringToPtr::Serialize(CArchive& ar) { CMap<CString, LPCTSTR, void*, void*>::Serialize(ar); }
void CMapStringToOb::Serialize(CArchive& ar) { CMap<CString, LPCTSTR, CObject*, CObject*>::Serialize(ar); }
// Key and value each take two template arguments, the stored type and the type used to pass it:
// here both are held as CString and passed as LPCTSTR.
void CMapStringToString::Serialize(CArchive& ar) { CMap<CString, LPCTSTR, CString, LPCTSTR>::Serialize(ar); }
