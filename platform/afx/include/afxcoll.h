// The non-template collections, each a CObject with its own run-time class: arrays of bytes,
// words, double words, unsigned ints, pointers, objects and strings; lists of pointers,
// objects and strings; maps between words, pointers, strings and objects.
// They have the members of the templates in afxbase_templ.h with their element types.
#pragma once
#include "afx.h"
#include "afxbase_templ.h"

#define AFX_DECLARE_COLLECTION(class_name, declare, ...) \
class AFX_API class_name : public __VA_ARGS__ \
{ \
	declare(class_name) \
public: \
	class_name(); \
	virtual ~class_name(); \
	virtual void Serialize(CArchive& ar); \
};

// With a block size argument, as the lists and maps have it.
#define AFX_DECLARE_BLOCK_COLLECTION(class_name, declare, ...) \
class AFX_API class_name : public __VA_ARGS__ \
{ \
	declare(class_name) \
public: \
	explicit class_name(INT_PTR nBlockSize = 10); \
	virtual ~class_name(); \
	virtual void Serialize(CArchive& ar); \
};

AFX_DECLARE_COLLECTION(CByteArray, DECLARE_SERIAL, CArray<BYTE, BYTE>)
AFX_DECLARE_COLLECTION(CWordArray, DECLARE_SERIAL, CArray<WORD, WORD>)
AFX_DECLARE_COLLECTION(CDWordArray, DECLARE_SERIAL, CArray<DWORD, DWORD>)
AFX_DECLARE_COLLECTION(CUIntArray, DECLARE_DYNAMIC, CArray<UINT, UINT>)
AFX_DECLARE_COLLECTION(CPtrArray, DECLARE_DYNAMIC, CArray<void*, void*>)
AFX_DECLARE_COLLECTION(CObArray, DECLARE_SERIAL, CArray<CObject*, CObject*>)
AFX_DECLARE_COLLECTION(CStringArray, DECLARE_SERIAL, CArray<CString, const CString&>)

AFX_DECLARE_BLOCK_COLLECTION(CPtrList, DECLARE_DYNAMIC, CList<void*, void*>)
AFX_DECLARE_BLOCK_COLLECTION(CObList, DECLARE_SERIAL, CList<CObject*, CObject*>)
AFX_DECLARE_BLOCK_COLLECTION(CStringList, DECLARE_SERIAL, CList<CString, const CString&>)

AFX_DECLARE_BLOCK_COLLECTION(CMapWordToPtr, DECLARE_DYNAMIC, CMap<WORD, WORD, void*, void*>)
AFX_DECLARE_BLOCK_COLLECTION(CMapPtrToPtr, DECLARE_DYNAMIC, CMap<void*, void*, void*, void*>)
AFX_DECLARE_BLOCK_COLLECTION(CMapPtrToWord, DECLARE_DYNAMIC, CMap<void*, void*, WORD, WORD>)
AFX_DECLARE_BLOCK_COLLECTION(CMapWordToOb, DECLARE_SERIAL, CMap<WORD, WORD, CObject*, CObject*>)
AFX_DECLARE_BLOCK_COLLECTION(CMapStringToPtr, DECLARE_DYNAMIC, CMap<CString, LPCTSTR, void*, void*>)
AFX_DECLARE_BLOCK_COLLECTION(CMapStringToOb, DECLARE_SERIAL, CMap<CString, LPCTSTR, CObject*, CObject*>)
AFX_DECLARE_BLOCK_COLLECTION(CMapStringToString, DECLARE_SERIAL, CMap<CString, LPCTSTR, CString, LPCTSTR>)
