// CQXArray: growable array template of the core library. Elements are constructed and
// destroyed in place. When it must grow it grows by the configured step, else by the element
// count / 8 clamped to 4..1024.
#pragma once
#include <afx.h>
#include <new>
#include <string.h>
#include <utility>

template<class TYPE, class ARG_TYPE = const TYPE&>
class CQXArray
{
public:
	CQXArray() : m_pData(NULL), m_nElementCount(0), m_nMaxCount(0), m_nGrowCount(0) {}
	virtual ~CQXArray() { RemoveAll(); FreeBuffer(); }

	CQXArray(const CQXArray& other) : CQXArray() { Copy(other); }
	CQXArray& operator=(const CQXArray& other)
	{
		if (this != &other) Copy(other);
		return *this;
	}

	bool IsEmpty() const { return m_nElementCount == 0; }
	INT_PTR GetCount() const { return m_nElementCount; }
	INT_PTR GetSize() const { return m_nElementCount; }
	INT_PTR GetUpperBound() const { return m_nElementCount - 1; }

	TYPE* GetData() { return m_pData; }
	const TYPE* GetData() const { return m_pData; }

	// Index 0..GetCount()-1; the caller checks the index.
	TYPE& GetAt(INT_PTR nIndex) { return m_pData[nIndex]; }
	const TYPE& GetAt(INT_PTR nIndex) const { return m_pData[nIndex]; }
	TYPE& ElementAt(INT_PTR nIndex) { return m_pData[nIndex]; }
	TYPE& operator[](INT_PTR nIndex) { return m_pData[nIndex]; }
	const TYPE& operator[](INT_PTR nIndex) const { return m_pData[nIndex]; }
	void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_pData[nIndex] = newElement; }

	// The step by which the array grows (0: the automatic step).
	void SetGrowCount(INT_PTR nGrowCount) { m_nGrowCount = nGrowCount > 0 ? nGrowCount : 0; }

	// Makes room for at least nCount elements without changing the count.
	void AllocMemory(INT_PTR nCount)
	{
		if (nCount <= m_nMaxCount) return;
		Reallocate(nCount);
	}

	// New elements are value-initialised; removed ones destroyed.
	void SetSize(INT_PTR nNewSize, INT_PTR nGrowCount = -1)
	{
		if (nGrowCount >= 0) m_nGrowCount = nGrowCount;
		if (nNewSize < 0) nNewSize = 0;
		if (nNewSize > m_nMaxCount) Reallocate(GrownCapacity(nNewSize));
		for (INT_PTR i = m_nElementCount; i < nNewSize; i++) new (&m_pData[i]) TYPE();
		for (INT_PTR i = nNewSize; i < m_nElementCount; i++) m_pData[i].~TYPE();
		m_nElementCount = nNewSize;
	}

	INT_PTR Add(ARG_TYPE newElement)
	{
		INT_PTR nIndex = m_nElementCount;
		InsertAt(nIndex, newElement);
		return nIndex;
	}

	INT_PTR Append(const CQXArray& src)
	{
		INT_PTR nOldCount = m_nElementCount;
		if (&src == this)
		{
			CQXArray copy(src);
			return Append(copy);
		}
		AllocMemory(GrownCapacity(m_nElementCount + src.m_nElementCount));
		for (INT_PTR i = 0; i < src.m_nElementCount; i++) new (&m_pData[m_nElementCount++]) TYPE(src.m_pData[i]);
		return nOldCount;
	}

	void Copy(const CQXArray& src)
	{
		if (&src == this) return;
		RemoveAll();
		Append(src);
	}

	// Inserts nCount copies at nIndex; an index past the end pads with value-initialised
	// elements first.
	void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
	{
		if (nIndex < 0 || nCount <= 0) return;
		// The element may live inside this array: copy it before the buffer moves.
		TYPE element(newElement);
		if (nIndex > m_nElementCount) SetSize(nIndex);
		INT_PTR nNewCount = m_nElementCount + nCount;
		if (nNewCount > m_nMaxCount) Reallocate(GrownCapacity(nNewCount));
		// Move the tail up, back to front, into raw memory.
		for (INT_PTR i = m_nElementCount - 1; i >= nIndex; i--)
		{
			new (&m_pData[i + nCount]) TYPE(std::move(m_pData[i]));
			m_pData[i].~TYPE();
		}
		for (INT_PTR i = 0; i < nCount; i++) new (&m_pData[nIndex + i]) TYPE(element);
		m_nElementCount = nNewCount;
	}

	void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
	{
		if (nIndex < 0 || nCount <= 0 || nIndex >= m_nElementCount) return;
		if (nCount > m_nElementCount - nIndex) nCount = m_nElementCount - nIndex;
		for (INT_PTR i = nIndex; i < nIndex + nCount; i++) m_pData[i].~TYPE();
		for (INT_PTR i = nIndex + nCount; i < m_nElementCount; i++)
		{
			new (&m_pData[i - nCount]) TYPE(std::move(m_pData[i]));
			m_pData[i].~TYPE();
		}
		m_nElementCount -= nCount;
	}

	// Destroys every element; the memory is kept.
	void RemoveAll()
	{
		for (INT_PTR i = 0; i < m_nElementCount; i++) m_pData[i].~TYPE();
		m_nElementCount = 0;
	}

	// Destroys every element and gives the memory back.
	void FreeMemory()
	{
		RemoveAll();
		FreeBuffer();
	}

	INT_PTR GetMaxCount() const { return m_nMaxCount; }

private:
	// The capacity for nNeeded elements: the configured step, else count / 8 within 4..1024.
	INT_PTR GrownCapacity(INT_PTR nNeeded) const
	{
		if (nNeeded <= m_nMaxCount) return m_nMaxCount;
		INT_PTR nStep = m_nGrowCount;
		if (nStep == 0)
		{
			nStep = m_nElementCount / 8;
			if (nStep < 4) nStep = 4;
			if (nStep > 1024) nStep = 1024;
		}
		INT_PTR nCapacity = m_nMaxCount + nStep;
		return nCapacity < nNeeded ? nNeeded : nCapacity;
	}

	void Reallocate(INT_PTR nCapacity)
	{
		TYPE* pNew = static_cast<TYPE*>(::operator new(sizeof(TYPE) * size_t(nCapacity)));
		for (INT_PTR i = 0; i < m_nElementCount; i++)
		{
			new (&pNew[i]) TYPE(std::move(m_pData[i]));
			m_pData[i].~TYPE();
		}
		::operator delete(m_pData);
		m_pData = pNew;
		m_nMaxCount = nCapacity;
	}

	void FreeBuffer()
	{
		::operator delete(m_pData);
		m_pData = NULL;
		m_nMaxCount = 0;
	}

	TYPE* m_pData;
	INT_PTR m_nElementCount;
	INT_PTR m_nMaxCount;
	INT_PTR m_nGrowCount;
};
