// The collection templates: CArray, CList and CMap (afxbase_templ.h, reached through afx.h),
// and the typed pointer collections over the pointer and object collections of afxcoll.h.
#pragma once
#include "afx.h"

// An array of TYPE pointers kept in a CPtrArray or CObArray.
template<class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS
{
public:
	// The cast is done at compile time with no runtime check, so an element put in through
	// BASE_CLASS with another class comes back as a wrong TYPE.
	TYPE GetAt(INT_PTR nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
	// Casts the slot itself, not the pointer in it, so no address is adjusted. Over CObArray,
	// TYPE's class must therefore have its CObject part at offset 0, or this and GetAt would
	// disagree.
	TYPE& ElementAt(INT_PTR nIndex) { return (TYPE&)BASE_CLASS::ElementAt(nIndex); }
	void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
	const TYPE* GetData() const { return (const TYPE*)BASE_CLASS::GetData(); }
	// Exposes the base's storage as TYPE slots; treat the pointer as stale once the array changes
	// size.
	TYPE* GetData() { return (TYPE*)BASE_CLASS::GetData(); }

	void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
	INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
	INT_PTR Append(const CTypedPtrArray<BASE_CLASS, TYPE>& src) { return BASE_CLASS::Append(src); }
	void Copy(const CTypedPtrArray<BASE_CLASS, TYPE>& src) { BASE_CLASS::Copy(src); }
	// Stores the same pointer nCount times: InsertAt(2, p, 3) puts p at 2, 3 and 4 and moves later
	// elements up by three. The object is not duplicated, so it must not be deleted once per slot.
	void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1)
		{ BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
	void InsertAt(INT_PTR nStartIndex, CTypedPtrArray<BASE_CLASS, TYPE>* pNewArray)
		{ BASE_CLASS::InsertAt(nStartIndex, pNewArray); }

	TYPE operator[](INT_PTR nIndex) const { return (TYPE)BASE_CLASS::operator[](nIndex); }
	TYPE& operator[](INT_PTR nIndex) { return (TYPE&)BASE_CLASS::operator[](nIndex); }
};

// A list of TYPE pointers kept in a CPtrList or CObList.
template<class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS
{
public:
	explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

	TYPE& GetHead() { return (TYPE&)BASE_CLASS::GetHead(); }
	TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
	TYPE& GetTail() { return (TYPE&)BASE_CLASS::GetTail(); }
	TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
	TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
	TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }

	// Answers the element at rPosition and then moves rPosition on, to NULL after the last one.
	// Save the old position first if the element may have to be removed.
	TYPE& GetNext(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetNext(rPosition); }
	TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
	TYPE& GetPrev(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetPrev(rPosition); }
	TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
	TYPE& GetAt(POSITION position) { return (TYPE&)BASE_CLASS::GetAt(position); }
	TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
	void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }

	POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
	POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
	// Adds the pointers of the other list, not copies of the objects, so both lists then refer to
	// the same objects and just one side may delete them.
	void AddHead(CTypedPtrList<BASE_CLASS, TYPE>* pNewList) { BASE_CLASS::AddHead(pNewList); }
	void AddTail(CTypedPtrList<BASE_CLASS, TYPE>* pNewList) { BASE_CLASS::AddTail(pNewList); }
};

// A map to (or between) pointers kept in one of the maps of afxcoll.h.
template<class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS
{
public:
	explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

	BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const
		{ return BASE_CLASS::Lookup(key, (typename BASE_CLASS::BASE_VALUE&)rValue); }
	// An absent key is inserted by this access, so use Lookup to test for a key without changing
	// the map.
	VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key)
		{ return (VALUE&)BASE_CLASS::operator[](key); }
	void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
	BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
	// The base writes straight into rKey and rValue through the casts, so KEY and VALUE must have
	// the size and layout of BASE_KEY and BASE_VALUE. With a WORD BASE_KEY and a 4-byte KEY, two
	// bytes of rKey would stay unset.
	void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
	{
		BASE_CLASS::GetNextAssoc(rPosition, (typename BASE_CLASS::BASE_KEY&)rKey,
			(typename BASE_CLASS::BASE_VALUE&)rValue);
	}
};
