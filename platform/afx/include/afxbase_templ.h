// The collection templates CArray, CList and CMap with their element helpers. Included by
// afx.h; users include afxtempl.h (or afx.h) as usual.
//
// Elements are constructed over zeroed memory and destroyed properly. An element argument may
// refer to an element of the same collection (arr.Add(arr[0])): it is copied before the
// collection moves its storage. Indexes out of range throw CInvalidArgException.
#pragma once
#include "afx.h"

#include <new>
#include <string.h>
#include <type_traits>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Element helpers (may be specialised for a type, as in the class library they come from).

template<class TYPE>
inline void AFXAPI ConstructElements(TYPE* pElements, INT_PTR nCount)
{
	// Plain types such as int get their zero from this memset, because placement new without
	// parentheses leaves them uninitialised. The cast lets memset work on class types, whose
	// constructors then run over the zeroed bytes.
	memset((void*)pElements, 0, (size_t)nCount * sizeof(TYPE));
	for (; nCount > 0; --nCount, ++pElements)
		::new ((void*)pElements) TYPE;
}

// Runs the destructors only. The storage stays allocated, so the caller must free it or treat
// those places as raw memory afterwards.
template<class TYPE>
inline void AFXAPI DestructElements(TYPE* pElements, INT_PTR nCount)
{
	for (; nCount > 0; --nCount, ++pElements)
		pElements->~TYPE();
}

// Assigns, so every destination must already be constructed. CArray therefore calls SetSize before
// it. The walk goes upwards, which means a destination that overlaps the source from above would
// overwrite elements not yet read.
template<class TYPE>
inline void AFXAPI CopyElements(TYPE* pDest, const TYPE* pSrc, INT_PTR nCount)
{
	for (; nCount > 0; --nCount)
		*pDest++ = *pSrc++;
}

// Equality is whatever operator== means for the two types. Bare pointers match by address, while a
// string class compared with a character pointer matches by text. A specialisation for a map key
// must agree with HashKey: equal keys need equal hashes, or lookups miss them.
template<class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
	return *pElement1 == *pElement2;
}

// Hash of a map key: integers and pointers by value, texts by their characters.
template<class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key)
{
	// Drops the low four bits, which seldom vary between aligned pointers. Small integers
	// therefore share hashes: 32 to 47 all give 2. CompareElements then tells them apart within
	// the bucket.
	return (UINT)(((DWORD_PTR)key) >> 4);
}

// Each step multiplies the hash by 33 and adds the character, wrapping on overflow as unsigned
// arithmetic does. For "ab" the steps are 97, then 97 * 33 + 98 = 3299. A NULL pointer hashes to
// 0, just as an empty text does.
inline UINT AfxHashText(LPCWSTR key)
{
	UINT nHash = 0;
	if (key != NULL)
		while (*key)
			nHash = (nHash << 5) + nHash + *key++;
	return nHash;
}

// Same scheme for narrow texts. The cast to unsigned char keeps characters of 0x80 and above from
// being added as negative numbers where char is signed, so a plain narrow text and its wide
// counterpart with equal character values hash alike.
inline UINT AfxHashText(LPCSTR key)
{
	UINT nHash = 0;
	if (key != NULL)
		while (*key)
			nHash = (nHash << 5) + nHash + (unsigned char)*key++;
	return nHash;
}

// The map calls HashKey<ARG_KEY> with the type spelled out, so a specialisation is used only if it
// matches ARG_KEY exactly. That is why the const, non-const, reference and by-value forms each
// have their own.
template<> inline UINT AFXAPI HashKey<LPCWSTR>(LPCWSTR key) { return AfxHashText(key); }
template<> inline UINT AFXAPI HashKey<LPWSTR>(LPWSTR key) { return AfxHashText(key); }
template<> inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key) { return AfxHashText(key); }
template<> inline UINT AFXAPI HashKey<LPSTR>(LPSTR key) { return AfxHashText(key); }
template<> inline UINT AFXAPI HashKey<const CString&>(const CString& key) { return AfxHashText(key.GetString()); }
template<> inline UINT AFXAPI HashKey<CString>(CString key) { return AfxHashText(key.GetString()); }
template<> inline UINT AFXAPI HashKey<const CStringA&>(const CStringA& key) { return AfxHashText(key.GetString()); }
template<> inline UINT AFXAPI HashKey<CStringA>(CStringA key) { return AfxHashText(key.GetString()); }

// ---------------------------------------------------------------------------------------------
// CArray: a growable array. When it must grow it grows by the step given to SetSize, or, with
// no step, by a step of its own: an eighth of the current size, at least 4 and at most 1024.

template<class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
	typedef TYPE BASE_TYPE;
	typedef ARG_TYPE BASE_ARG_TYPE;

	CArray() : m_pData(NULL), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
	virtual ~CArray() { RemoveAll(); }

	INT_PTR GetSize() const { return m_nSize; }
	INT_PTR GetCount() const { return m_nSize; }
	BOOL IsEmpty() const { return m_nSize == 0; }
	INT_PTR GetUpperBound() const { return m_nSize - 1; }

	// A negative nGrowBy leaves the stored growth step as it is; zero or more replaces it.
	void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
	void FreeExtra();
	void RemoveAll() { SetSize(0, -1); }

	const TYPE& GetAt(INT_PTR nIndex) const { CheckIndex(nIndex); return m_pData[nIndex]; }
	TYPE& GetAt(INT_PTR nIndex) { CheckIndex(nIndex); return m_pData[nIndex]; }
	void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { CheckIndex(nIndex); m_pData[nIndex] = newElement; }
	const TYPE& ElementAt(INT_PTR nIndex) const { CheckIndex(nIndex); return m_pData[nIndex]; }
	TYPE& ElementAt(INT_PTR nIndex) { CheckIndex(nIndex); return m_pData[nIndex]; }
	const TYPE* GetData() const { return m_pData; }
	TYPE* GetData() { return m_pData; }

	void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
	// The index is taken before the call because SetAtGrow changes m_nSize.
	INT_PTR Add(ARG_TYPE newElement) { INT_PTR nIndex = m_nSize; SetAtGrow(nIndex, newElement); return nIndex; }
	INT_PTR Append(const CArray& src);
	void Copy(const CArray& src);

	const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
	TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

	void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
	void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);
	void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);

	virtual void Serialize(CArchive& ar);

protected:
	void CheckIndex(INT_PTR nIndex) const
	{
		if (nIndex < 0 || nIndex >= m_nSize)
			AfxThrowInvalidArgException();
	}
	// Moves the elements into a new block of nNewMax places.
	void Reallocate(INT_PTR nNewMax);

	// Places 0 to m_nSize - 1 hold constructed elements; places from there to m_nMaxSize - 1 are
	// raw memory. Any method that changes m_nSize must construct or destroy the difference. With
	// no block, m_pData is NULL and both sizes are 0.
	TYPE* m_pData;
	INT_PTR m_nSize;
	INT_PTR m_nMaxSize;
	// Growth step in elements; 0 selects the computed step in SetSize. It survives RemoveAll.
	INT_PTR m_nGrowBy;
};

// Changes the capacity but not m_nSize. Pointers and references into the old block are dead
// afterwards, which is why callers copy an argument that might be an element before coming here.
template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR nNewMax)
{
	// The second test keeps the byte count below from wrapping round to a small allocation. Both
	// checks and the allocation come before any member changes, so a failure there leaves the
	// array intact.
	if (nNewMax < m_nSize || (size_t)nNewMax > ((size_t)-1) / sizeof(TYPE))
		AfxThrowMemoryException();
	TYPE* pNewData = NULL;
	if (nNewMax > 0)
	{
		pNewData = static_cast<TYPE*>(::operator new((size_t)nNewMax * sizeof(TYPE), std::nothrow));
		if (pNewData == NULL)
			AfxThrowMemoryException();
	}
	// Types that can be copied as bytes move in one memcpy. Others are move-constructed one at a
	// time, and each old element is destroyed straight after, so the old block holds only raw
	// memory when it is freed.
	if (std::is_trivially_copyable<TYPE>::value)
	{
		// An empty array may have no block, and memcpy must not be given a null pointer even for
		// zero bytes.
		if (m_nSize > 0)
			memcpy((void*)pNewData, (const void*)m_pData, (size_t)m_nSize * sizeof(TYPE));
	}
	else
	{
		for (INT_PTR i = 0; i < m_nSize; ++i)
		{
			::new ((void*)(pNewData + i)) TYPE(std::move(m_pData[i]));
			m_pData[i].~TYPE();
		}
	}
	::operator delete((void*)m_pData);
	m_pData = pNewData;
	m_nMaxSize = nNewMax;
}

// Resizing takes one of four paths: free everything, allocate a first block, adjust within the
// capacity, or grow. New places are constructed before m_nSize counts them. Shrinking to a size
// above zero keeps the block; only size 0 gives it back.
template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy)
{
	if (nNewSize < 0)
		AfxThrowInvalidArgException();
	if (nGrowBy >= 0)
		m_nGrowBy = nGrowBy;

	if (nNewSize == 0)
	{
		if (m_pData != NULL)
		{
			DestructElements<TYPE>(m_pData, m_nSize);
			::operator delete((void*)m_pData);
			m_pData = NULL;
		}
		m_nSize = m_nMaxSize = 0;
	}
	else if (m_pData == NULL)
	{
		// The first block holds the asked size or one growth step, whichever is larger.
		INT_PTR nAlloc = nNewSize > m_nGrowBy ? nNewSize : m_nGrowBy;
		Reallocate(nAlloc);
		ConstructElements<TYPE>(m_pData, nNewSize);
		m_nSize = nNewSize;
	}
	else if (nNewSize <= m_nMaxSize)
	{
		// Only the difference is constructed or destroyed, and an equal size touches no element.
		// Surviving elements stay at their addresses.
		if (nNewSize > m_nSize)
			ConstructElements<TYPE>(m_pData + m_nSize, nNewSize - m_nSize);
		else if (m_nSize > nNewSize)
			DestructElements<TYPE>(m_pData + nNewSize, m_nSize - nNewSize);
		m_nSize = nNewSize;
	}
	else
	{
		INT_PTR nStep = m_nGrowBy;
		if (nStep == 0)
		{
			// With 100 elements the step is 12, with 10 it is raised from 1 to 4, and with 10000
			// it is cut from 1250 to 1024.
			nStep = m_nSize / 8;
			nStep = nStep < 4 ? 4 : (nStep > 1024 ? 1024 : nStep);
		}
		// The step is added to the capacity, not to the size. If one step is not enough, the block
		// gets exactly the asked size: from capacity 5 with step 4, asking for 7 gives 9, while
		// asking for 20 gives 20.
		INT_PTR nNewMax = m_nMaxSize + nStep;
		if (nNewMax < nNewSize)
			nNewMax = nNewSize;
		Reallocate(nNewMax);
		ConstructElements<TYPE>(m_pData + m_nSize, nNewSize - m_nSize);
		m_nSize = nNewSize;
	}
}

// Gives back unused capacity by moving the elements into a block of exactly m_nSize places, so
// pointers into the array become invalid unless it was already full.
template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
	if (m_nSize != m_nMaxSize)
	{
		if (m_nSize == 0)
		{
			::operator delete((void*)m_pData);
			m_pData = NULL;
			m_nMaxSize = 0;
		}
		else
		{
			Reallocate(m_nSize);
		}
	}
}

// An index past the end extends the array, and the places between are default elements: with size
// 2, setting index 5 gives size 6 with places 2 to 4 zeroed or default-constructed. An index
// inside the array assigns without moving the block.
template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
{
	if (nIndex < 0)
		AfxThrowInvalidArgException();
	if (nIndex >= m_nSize)
	{
		TYPE copy(newElement);   // newElement may be one of ours, and the block may move
		SetSize(nIndex + 1, -1);
		m_pData[nIndex] = std::move(copy);
	}
	else
	{
		m_pData[nIndex] = newElement;
	}
}

// Returns the index of the first appended element, or the unchanged size when src is empty. The
// size and count are saved before SetSize because src may be this array, whose m_nSize then
// changes.
template<class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
	INT_PTR nOldSize = m_nSize;
	INT_PTR nCount = src.m_nSize;
	if (nCount == 0)
		return nOldSize;
	SetSize(m_nSize + nCount);
	// Appending an array to itself copies its first nCount elements (src's block is ours).
	CopyElements<TYPE>(m_pData + nOldSize, src.m_pData, nCount);
	return nOldSize;
}

// Elements already here are reused by assignment rather than rebuilt. An empty source frees this
// array's block. The source's growth step is not taken over.
template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
	if (this != &src)
	{
		SetSize(src.m_nSize);
		CopyElements<TYPE>(m_pData, src.m_pData, src.m_nSize);
	}
}

template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount)
{
	if (nIndex < 0 || nCount < 0)
		AfxThrowInvalidArgException();
	if (nCount == 0)
		return;
	TYPE copy(newElement);   // newElement may be one of ours, and the block may move
	// Inserting past the end leaves default elements in the gap: with size 3, two copies at index
	// 5 give size 7, places 3 and 4 being default.
	if (nIndex >= m_nSize)
	{
		SetSize(nIndex + nCount, -1);
	}
	else
	{
		// The shift below must run from the last element downwards, or it would overwrite elements
		// not yet moved. With size 5, index 1 and count 2, places 4, 3, 2, 1 go to 6, 5, 4, 3 in
		// that order.
		INT_PTR nOldSize = m_nSize;
		SetSize(m_nSize + nCount, -1);
		// Shift the tail up by nCount places (the new places are constructed already).
		for (INT_PTR i = nOldSize - 1; i >= nIndex; --i)
			m_pData[i + nCount] = std::move(m_pData[i]);
	}
	for (INT_PTR i = 0; i < nCount; ++i)
		m_pData[nIndex + i] = copy;
}

// Closes the gap by moving later elements down, then destroys the leftover places at the end.
// Removing 2 at index 1 from 6 elements moves places 3, 4, 5 to 1, 2, 3 and destroys 4 and 5. The
// capacity stays as it was.
template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount)
{
	if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nSize)
		AfxThrowInvalidArgException();
	if (nCount == 0)
		return;
	for (INT_PTR i = nIndex; i + nCount < m_nSize; ++i)
		m_pData[i] = std::move(m_pData[i + nCount]);
	DestructElements<TYPE>(m_pData + m_nSize - nCount, nCount);
	m_nSize -= nCount;
}

template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
{
	if (pNewArray == NULL || nStartIndex < 0)
		AfxThrowInvalidArgException();
	if (pNewArray->GetSize() == 0)
		return;
	// Inserting an array into itself works from a temporary copy, since the shift would change the
	// source while it is being read.
	if (pNewArray == this)
	{
		CArray copy;
		copy.Copy(*this);
		InsertAt(nStartIndex, &copy);
		return;
	}
	// This call makes all the room at once and fills it with copies of the first element. The loop
	// then overwrites places 1 onwards, so the tail is shifted only once.
	InsertAt(nStartIndex, pNewArray->GetAt(0), pNewArray->GetSize());
	for (INT_PTR i = 1; i < pNewArray->GetSize(); ++i)
		m_pData[nStartIndex + i] = pNewArray->m_pData[i];
}

// ---------------------------------------------------------------------------------------------
// CList: a doubly linked list. A POSITION is a node; NULL is before the head and after the tail.

template<class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject
{
protected:
	// Each node is its own allocation and never moves, so a POSITION or a reference to its data
	// stays valid until that node is removed, whatever happens to the others.
	struct CNode
	{
		CNode* pNext;
		CNode* pPrev;
		TYPE data;
	};

public:
	typedef TYPE BASE_TYPE;
	typedef ARG_TYPE BASE_ARG_TYPE;

	explicit CList(INT_PTR nBlockSize = 10)
		: m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0), m_nBlockSize(nBlockSize) {}
	virtual ~CList() { RemoveAll(); }

	INT_PTR GetCount() const { return m_nCount; }
	INT_PTR GetSize() const { return m_nCount; }
	BOOL IsEmpty() const { return m_nCount == 0; }

	TYPE& GetHead() { return Node(m_pNodeHead)->data; }
	const TYPE& GetHead() const { return Node(m_pNodeHead)->data; }
	TYPE& GetTail() { return Node(m_pNodeTail)->data; }
	const TYPE& GetTail() const { return Node(m_pNodeTail)->data; }

	TYPE RemoveHead();
	TYPE RemoveTail();
	POSITION AddHead(ARG_TYPE newElement);
	POSITION AddTail(ARG_TYPE newElement);
	void AddHead(CList* pNewList);
	void AddTail(CList* pNewList);
	void RemoveAll();

	POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
	POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }
	// The position advances before the data is returned, so the caller may remove the returned
	// node and carry on. Stepping past the tail leaves NULL; calling again with NULL throws.
	TYPE& GetNext(POSITION& rPosition)
		{ CNode* p = Node(rPosition); rPosition = (POSITION)p->pNext; return p->data; }
	const TYPE& GetNext(POSITION& rPosition) const
		{ CNode* p = Node(rPosition); rPosition = (POSITION)p->pNext; return p->data; }
	TYPE& GetPrev(POSITION& rPosition)
		{ CNode* p = Node(rPosition); rPosition = (POSITION)p->pPrev; return p->data; }
	const TYPE& GetPrev(POSITION& rPosition) const
		{ CNode* p = Node(rPosition); rPosition = (POSITION)p->pPrev; return p->data; }

	TYPE& GetAt(POSITION position) { return Node(position)->data; }
	const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
	void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
	void RemoveAt(POSITION position);

	POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
	POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

	POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const;
	POSITION FindIndex(INT_PTR nIndex) const;

	virtual void Serialize(CArchive& ar);

protected:
	// Turns a NULL position into an exception. It cannot tell whether a node belongs to this list
	// or is still alive, so callers must ensure both.
	static CNode* Node(POSITION position)
	{
		if (position == NULL)
			AfxThrowInvalidArgException();
		return (CNode*)position;
	}
	static CNode* Node(CNode* pNode)
	{
		if (pNode == NULL)
			AfxThrowInvalidArgException();
		return pNode;
	}
	CNode* NewNode(CNode* pPrev, CNode* pNext, ARG_TYPE value);
	void FreeNode(CNode* pNode);

	CNode* m_pNodeHead;
	CNode* m_pNodeTail;
	INT_PTR m_nCount;
	INT_PTR m_nBlockSize;
};

// Fills in only the new node's own links. The caller must still point the neighbours, or the head
// and tail, at it. The count rises after the element is constructed, so a throwing copy
// constructor frees the memory and leaves the list unchanged.
template<class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::NewNode(CNode* pPrev, CNode* pNext,
	ARG_TYPE value)
{
	void* pMemory = ::operator new(sizeof(CNode), std::nothrow);
	if (pMemory == NULL)
		AfxThrowMemoryException();
	memset(pMemory, 0, sizeof(CNode));
	CNode* pNode = static_cast<CNode*>(pMemory);
	try
	{
		::new ((void*)&pNode->data) TYPE(value);
	}
	catch (...)
	{
		::operator delete(pMemory);
		throw;
	}
	pNode->pPrev = pPrev;
	pNode->pNext = pNext;
	++m_nCount;
	return pNode;
}

// Does not unlink. Callers must take the node out of the chain, or have saved its successor,
// before calling.
template<class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::FreeNode(CNode* pNode)
{
	pNode->data.~TYPE();
	::operator delete((void*)pNode);
	--m_nCount;
}

// An empty list throws through Node. The data is moved out first because FreeNode destroys it.
// Removing the last node must clear the tail as well as the head.
template<class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead()
{
	CNode* pOld = Node(m_pNodeHead);
	TYPE returnValue(std::move(pOld->data));
	m_pNodeHead = pOld->pNext;
	if (m_pNodeHead != NULL)
		m_pNodeHead->pPrev = NULL;
	else
		m_pNodeTail = NULL;
	FreeNode(pOld);
	return returnValue;
}

template<class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail()
{
	CNode* pOld = Node(m_pNodeTail);
	TYPE returnValue(std::move(pOld->data));
	m_pNodeTail = pOld->pPrev;
	if (m_pNodeTail != NULL)
		m_pNodeTail->pNext = NULL;
	else
		m_pNodeHead = NULL;
	FreeNode(pOld);
	return returnValue;
}

template<class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::AddHead(ARG_TYPE newElement)
{
	CNode* pNewNode = NewNode(NULL, m_pNodeHead, newElement);
	if (m_pNodeHead != NULL)
		m_pNodeHead->pPrev = pNewNode;
	else
		m_pNodeTail = pNewNode;
	m_pNodeHead = pNewNode;
	return (POSITION)pNewNode;
}

template<class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::AddTail(ARG_TYPE newElement)
{
	CNode* pNewNode = NewNode(m_pNodeTail, NULL, newElement);
	if (m_pNodeTail != NULL)
		m_pNodeTail->pNext = pNewNode;
	else
		m_pNodeHead = pNewNode;
	m_pNodeTail = pNewNode;
	return (POSITION)pNewNode;
}

template<class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(CList* pNewList)
{
	if (pNewList == NULL)
		AfxThrowInvalidArgException();
	// Counted first, so that adding a list to itself ends.
	INT_PTR nCount = pNewList->GetCount();
	// Going from tail to head keeps the added list's order: putting 1, 2 before 3, 4 adds 2 and
	// then 1, giving 1, 2, 3, 4.
	POSITION pos = pNewList->GetTailPosition();
	for (INT_PTR i = 0; i < nCount; ++i)
		AddHead(pNewList->GetPrev(pos));
}

template<class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(CList* pNewList)
{
	if (pNewList == NULL)
		AfxThrowInvalidArgException();
	// The fixed count matters when a list is added to itself: the new nodes follow the old tail,
	// so a walk until NULL would keep meeting its own additions. A list a, b becomes a, b, a, b.
	INT_PTR nCount = pNewList->GetCount();
	POSITION pos = pNewList->GetHeadPosition();
	for (INT_PTR i = 0; i < nCount; ++i)
		AddTail(pNewList->GetNext(pos));
}

template<class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll()
{
	CNode* pNode = m_pNodeHead;
	while (pNode != NULL)
	{
		// The successor is read first because FreeNode releases the node that holds it.
		CNode* pNext = pNode->pNext;
		FreeNode(pNode);
		pNode = pNext;
	}
	m_pNodeHead = m_pNodeTail = NULL;
	m_nCount = 0;
}

// At either end the head or tail takes the place of the missing neighbour. For a single node both
// tests hold and both pointers become NULL.
template<class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
	CNode* pOld = Node(position);
	if (pOld == m_pNodeHead)
		m_pNodeHead = pOld->pNext;
	else
		pOld->pPrev->pNext = pOld->pNext;
	if (pOld == m_pNodeTail)
		m_pNodeTail = pOld->pPrev;
	else
		pOld->pNext->pPrev = pOld->pPrev;
	FreeNode(pOld);
}

// A NULL position adds at the head. The new node is created with its links set before the old
// neighbours change, so a failed allocation leaves the chain whole.
template<class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
	if (position == NULL)
		return AddHead(newElement);
	CNode* pOld = (CNode*)position;
	CNode* pNewNode = NewNode(pOld->pPrev, pOld, newElement);
	if (pOld->pPrev != NULL)
		pOld->pPrev->pNext = pNewNode;
	else
		m_pNodeHead = pNewNode;
	pOld->pPrev = pNewNode;
	return (POSITION)pNewNode;
}

// Mirror of InsertBefore: a NULL position adds at the tail.
template<class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
	if (position == NULL)
		return AddTail(newElement);
	CNode* pOld = (CNode*)position;
	CNode* pNewNode = NewNode(pOld, pOld->pNext, newElement);
	if (pOld->pNext != NULL)
		pOld->pNext->pPrev = pNewNode;
	else
		m_pNodeTail = pNewNode;
	pOld->pNext = pNewNode;
	return (POSITION)pNewNode;
}

// The search begins after startAfter, so passing back the last hit finds the next match. NULL
// starts at the head and also means that nothing was found.
template<class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
	CNode* pNode = startAfter != NULL ? ((CNode*)startAfter)->pNext : m_pNodeHead;
	for (; pNode != NULL; pNode = pNode->pNext)
	{
		if (CompareElements<TYPE>(&pNode->data, &searchValue))
			return (POSITION)pNode;
	}
	return NULL;
}

// Walks from the head, so the cost grows with the index. Out of range gives NULL here rather than
// an exception.
template<class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const
{
	if (nIndex < 0 || nIndex >= m_nCount)
		return NULL;
	CNode* pNode = m_pNodeHead;
	while (nIndex-- > 0)
		pNode = pNode->pNext;
	return (POSITION)pNode;
}

// ---------------------------------------------------------------------------------------------
// CMap: a hash table of keys and values. Iteration goes bucket by bucket; the POSITION that
// GetNextAssoc leaves is the next entry, so removing the entry it has just returned is safe.

template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject
{
protected:
	struct CAssoc
	{
		CAssoc* pNext;
		// The full hash, kept so that rehashing, iteration and comparison need not compute it from
		// the key again.
		UINT nHashValue;
		KEY key;
		VALUE value;
	};

public:
	typedef KEY BASE_KEY;
	typedef ARG_KEY BASE_ARG_KEY;
	typedef VALUE BASE_VALUE;
	typedef ARG_VALUE BASE_ARG_VALUE;

	explicit CMap(INT_PTR nBlockSize = 10)
		: m_pHashTable(NULL), m_nHashTableSize(17), m_nCount(0), m_nBlockSize(nBlockSize) {}
	virtual ~CMap() { RemoveAll(); }

	INT_PTR GetCount() const { return m_nCount; }
	INT_PTR GetSize() const { return m_nCount; }
	BOOL IsEmpty() const { return m_nCount == 0; }

	BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
	VALUE& operator[](ARG_KEY key);
	void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
	BOOL RemoveKey(ARG_KEY key);
	void RemoveAll();

	// An empty map gives NULL, so a loop testing the position ends at once. Otherwise this is a
	// marker, not an entry, and GetNextAssoc resolves it to the first one.
	POSITION GetStartPosition() const { return m_nCount == 0 ? NULL : BEFORE_START_POSITION; }
	void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

	UINT GetHashTableSize() const { return m_nHashTableSize; }
	// Sets the number of buckets (best a prime above the expected count). Entries already
	// in the map are kept.
	void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE);

	virtual void Serialize(CArchive& ar);

protected:
	CAssoc* GetAssocAt(ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const;
	void FreeAssoc(CAssoc* pAssoc);

	// NULL until the first insertion or an InitHashTable that allocates, and again after
	// RemoveAll. Each bucket is a singly linked chain.
	CAssoc** m_pHashTable;
	// Used even while there is no table, so it must never be 0. Only InitHashTable changes it
	// after construction: the table does not grow by itself, and chains lengthen as entries are
	// added.
	UINT m_nHashTableSize;
	INT_PTR m_nCount;
	INT_PTR m_nBlockSize;
};

// Relinks the existing entries into the new table without copying them, so references to values
// stay valid. An entry with hash 40 goes from bucket 6 of 17 to bucket 0 of 5. Iteration order
// changes, so do not call this in the middle of a GetNextAssoc loop.
template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT nHashSize, BOOL bAllocNow)
{
	if (nHashSize == 0)
		nHashSize = 17;
	CAssoc** pOldTable = m_pHashTable;
	UINT nOldSize = m_nHashTableSize;
	m_pHashTable = NULL;
	// A map with entries needs a table at once, whatever bAllocNow says; otherwise the entries
	// would have nowhere to go.
	if (bAllocNow || m_nCount > 0)
	{
		m_pHashTable = new (std::nothrow) CAssoc*[nHashSize];
		if (m_pHashTable == NULL)
		{
			// Restoring the old table before throwing keeps the map usable, since the bucket count
			// has not been changed yet.
			m_pHashTable = pOldTable;
			AfxThrowMemoryException();
		}
		memset(m_pHashTable, 0, sizeof(CAssoc*) * nHashSize);
	}
	m_nHashTableSize = nHashSize;
	if (pOldTable != NULL)
	{
		for (UINT nBucket = 0; nBucket < nOldSize; ++nBucket)
		{
			CAssoc* pAssoc = pOldTable[nBucket];
			while (pAssoc != NULL)
			{
				// Saved because pNext is about to be redirected into the new chain.
				CAssoc* pNext = pAssoc->pNext;
				UINT nNewBucket = pAssoc->nHashValue % nHashSize;
				pAssoc->pNext = m_pHashTable[nNewBucket];
				m_pHashTable[nNewBucket] = pAssoc;
				pAssoc = pNext;
			}
		}
		delete[] pOldTable;
	}
}

// Frees the entries and the table but keeps the bucket count, which the next insertion uses to
// allocate again.
template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll()
{
	if (m_pHashTable != NULL)
	{
		for (UINT nBucket = 0; nBucket < m_nHashTableSize; ++nBucket)
		{
			CAssoc* pAssoc = m_pHashTable[nBucket];
			while (pAssoc != NULL)
			{
				CAssoc* pNext = pAssoc->pNext;
				FreeAssoc(pAssoc);
				pAssoc = pNext;
			}
		}
		delete[] m_pHashTable;
		m_pHashTable = NULL;
	}
	m_nCount = 0;
}

// Does not unlink the entry; the caller has to do that or discard the whole table.
template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FreeAssoc(CAssoc* pAssoc)
{
	delete pAssoc;
	--m_nCount;
}

// Sets the bucket and hash even when the key is not found, so operator[] can insert without
// hashing again.
template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const
{
	nHashValue = HashKey<ARG_KEY>(key);
	nHashBucket = nHashValue % m_nHashTableSize;
	if (m_pHashTable == NULL)
		return NULL;
	for (CAssoc* pAssoc = m_pHashTable[nHashBucket]; pAssoc != NULL; pAssoc = pAssoc->pNext)
	{
		// Comparing the stored hashes first avoids most key comparisons. Hashes 3 and 20 share
		// bucket 3 of 17 but are told apart here.
		if (pAssoc->nHashValue == nHashValue && CompareElements(&pAssoc->key, &key))
			return pAssoc;
	}
	return NULL;
}

// When the key is missing, rValue keeps what the caller had in it.
template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const
{
	UINT nHashBucket, nHashValue;
	CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
	if (pAssoc == NULL)
		return FALSE;
	rValue = pAssoc->value;
	return TRUE;
}

// Reading a missing key inserts it; use Lookup to test without adding. The returned reference
// stays valid until that entry is removed, since entries do not move.
template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
	UINT nHashBucket, nHashValue;
	CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
	if (pAssoc == NULL)
	{
		// The same bucket count is passed on, so the nHashBucket computed above still fits the new
		// table.
		if (m_pHashTable == NULL)
			InitHashTable(m_nHashTableSize);
		// The parentheses value-initialise the entry, so a plain VALUE such as int starts at zero.
		pAssoc = new (std::nothrow) CAssoc();
		if (pAssoc == NULL)
			AfxThrowMemoryException();
		// The entry is linked and counted only after its key has been assigned. If that assignment
		// throws, it is deleted and the map has not changed.
		try
		{
			pAssoc->key = key;
		}
		catch (...)
		{
			delete pAssoc;
			throw;
		}
		pAssoc->nHashValue = nHashValue;
		pAssoc->pNext = m_pHashTable[nHashBucket];
		m_pHashTable[nHashBucket] = pAssoc;
		++m_nCount;
	}
	return pAssoc->value;
}

template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
	if (m_pHashTable == NULL)
		return FALSE;
	UINT nHashValue = HashKey<ARG_KEY>(key);
	// Points at the link that leads to the current entry, either the bucket slot or the previous
	// entry's pNext, so removing the first entry needs no special case.
	CAssoc** ppAssocPrev = &m_pHashTable[nHashValue % m_nHashTableSize];
	for (CAssoc* pAssoc = *ppAssocPrev; pAssoc != NULL; pAssoc = pAssoc->pNext)
	{
		if (pAssoc->nHashValue == nHashValue && CompareElements(&pAssoc->key, &key))
		{
			*ppAssocPrev = pAssoc->pNext;
			FreeAssoc(pAssoc);
			return TRUE;
		}
		ppAssocPrev = &pAssoc->pNext;
	}
	return FALSE;
}

// Call it with the value from GetStartPosition and then with the position it leaves, until that is
// NULL. The key and value are copied out, so changing them does not change the map.
template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey,
	VALUE& rValue) const
{
	if (rNextPosition == NULL || m_pHashTable == NULL)
		AfxThrowInvalidArgException();
	CAssoc* pAssocRet = (CAssoc*)rNextPosition;
	if (pAssocRet == (CAssoc*)BEFORE_START_POSITION)
	{
		pAssocRet = NULL;
		for (UINT nBucket = 0; nBucket < m_nHashTableSize && pAssocRet == NULL; ++nBucket)
			pAssocRet = m_pHashTable[nBucket];
		if (pAssocRet == NULL)
		{
			rNextPosition = NULL;
			AfxThrowInvalidArgException();
		}
	}
	CAssoc* pAssocNext = pAssocRet->pNext;
	if (pAssocNext == NULL)
	{
		// The chain has ended, so the search resumes at the bucket after this entry's own. Hash 40
		// in a table of 17 lies in bucket 6 and the scan goes on from 7. If no later bucket has an
		// entry, the position becomes NULL.
		for (UINT nBucket = pAssocRet->nHashValue % m_nHashTableSize + 1;
			nBucket < m_nHashTableSize && pAssocNext == NULL; ++nBucket)
			pAssocNext = m_pHashTable[nBucket];
	}
	rNextPosition = (POSITION)pAssocNext;
	rKey = pAssocRet->key;
	rValue = pAssocRet->value;
}

// ---------------------------------------------------------------------------------------------
// Serialization of the collections: a count (CArchive::WriteCount), then the elements.
// Elements are written as their bytes, strings in the string form, object pointers as objects.

template<class TYPE>
inline void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
	// An empty array passes a NULL pointer here. Below, the raw bytes are transferred, so the
	// stored form depends on the type's layout, and a type that owns memory or holds pointers
	// needs a specialisation.
	if (nCount <= 0 || pElements == NULL)
		return;
	UINT nBytes = (UINT)((size_t)nCount * sizeof(TYPE));
	if (ar.IsStoring())
		ar.Write((const void*)pElements, nBytes);
	else
		ar.EnsureRead((void*)pElements, nBytes);
}

// A string object holds a pointer to its text, so its bytes would mean nothing when read back.
// Each string goes through the archive operators instead.
template<>
inline void AFXAPI SerializeElements<CString>(CArchive& ar, CString* pElements, INT_PTR nCount)
{
	for (INT_PTR i = 0; i < nCount; ++i)
	{
		if (ar.IsStoring())
			ar << pElements[i];
		else
			ar >> pElements[i];
	}
}

template<>
inline void AFXAPI SerializeElements<CObject*>(CArchive& ar, CObject** pElements, INT_PTR nCount)
{
	for (INT_PTR i = 0; i < nCount; ++i)
	{
		if (ar.IsStoring())
			ar << pElements[i];
		else
			ar >> pElements[i];
	}
}

// A count read from an archive, refused when no array of TYPE could hold it.
template<class TYPE>
inline INT_PTR AfxReadElementCount(CArchive& ar)
{
	DWORD_PTR nCount = ar.ReadCount();
	// Checked before anything is allocated. For a 4-byte TYPE the largest accepted count is
	// 536870911, which also keeps the byte count in SerializeElements within a UINT.
	if (nCount > (DWORD_PTR)(INT_MAX / sizeof(TYPE)))
		AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
	return (INT_PTR)nCount;
}

// Loading replaces the contents: SetSize first makes m_nSize equal to the stored count, so the
// shared call at the end handles both directions.
template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
	CObject::Serialize(ar);
	if (ar.IsStoring())
		ar.WriteCount((DWORD_PTR)m_nSize);
	else
		SetSize(AfxReadElementCount<TYPE>(ar), -1);
	SerializeElements<TYPE>(ar, m_pData, m_nSize);
}

// Loading adds to the tail and does not clear the list first, so elements already present stay
// ahead of those read.
template<class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
	CObject::Serialize(ar);
	if (ar.IsStoring())
	{
		ar.WriteCount((DWORD_PTR)m_nCount);
		for (CNode* pNode = m_pNodeHead; pNode != NULL; pNode = pNode->pNext)
			SerializeElements<TYPE>(ar, &pNode->data, 1);
	}
	else
	{
		for (INT_PTR nNewCount = AfxReadElementCount<TYPE>(ar); nNewCount > 0; --nNewCount)
		{
			// Value-initialised, so plain types hold zero before the archive fills them.
			TYPE newData[1] = {};
			SerializeElements<TYPE>(ar, newData, 1);
			AddTail(newData[0]);
		}
	}
}

// Writes each key directly followed by its value, and the loading branch must read them in that
// order. Loading merges into the existing entries: a key already present gets the value read.
// Entries may iterate in a different order afterwards.
template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Serialize(CArchive& ar)
{
	CObject::Serialize(ar);
	if (ar.IsStoring())
	{
		ar.WriteCount((DWORD_PTR)m_nCount);
		if (m_nCount == 0 || m_pHashTable == NULL)
			return;
		for (UINT nBucket = 0; nBucket < m_nHashTableSize; ++nBucket)
		{
			for (CAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc != NULL; pAssoc = pAssoc->pNext)
			{
				SerializeElements<KEY>(ar, &pAssoc->key, 1);
				SerializeElements<VALUE>(ar, &pAssoc->value, 1);
			}
		}
	}
	else
	{
		for (INT_PTR nNewCount = AfxReadElementCount<KEY>(ar); nNewCount > 0; --nNewCount)
		{
			KEY newKey[1] = {};
			VALUE newValue[1] = {};
			SerializeElements<KEY>(ar, newKey, 1);
			SerializeElements<VALUE>(ar, newValue, 1);
			(*this)[newKey[0]] = newValue[0];
		}
	}
}
