// Interface maps on CCmdTarget: lookup through the maps of a class and its base, the identity
// of IUnknown, METHOD_PROLOGUE finding the object from each nested interface, and the
// reference count ending in OnFinalRelease.
#include "ole_test_util.h"
#include <vector>

namespace {

// {5C0FFEE0-...}: two interfaces of the test, each answering a number of its object.
const IID IID_ITestFirst = { 0x5c0ffee0, 0x0001, 0x4000, { 0x80, 0, 0, 0, 0, 0, 0, 1 } };
const IID IID_ITestSecond = { 0x5c0ffee0, 0x0002, 0x4000, { 0x80, 0, 0, 0, 0, 0, 0, 2 } };
// Only CDerivedObject has a map entry for this one.
const IID IID_ITestThird = { 0x5c0ffee0, 0x0003, 0x4000, { 0x80, 0, 0, 0, 0, 0, 0, 3 } };

// One C++ type serves all three IIDs, so ValueOf can call whichever part answers without knowing
// which it got.
struct ITestValue : public IUnknown
{
	virtual long STDMETHODCALLTYPE Value() = 0;
};

// Writes the four methods of one nested part. METHOD_PROLOGUE computes pThis from the part's
// offset inside theClass, and the IUnknown methods forward to the object's External functions, so
// all parts share one reference count and one lookup.
#define TEST_VALUE_PART(theClass, localClass, member) \
	STDMETHODIMP_(ULONG) theClass::X##localClass::AddRef() \
	{ METHOD_PROLOGUE(theClass, localClass) return pThis->ExternalAddRef(); } \
	STDMETHODIMP_(ULONG) theClass::X##localClass::Release() \
	{ METHOD_PROLOGUE(theClass, localClass) return pThis->ExternalRelease(); } \
	STDMETHODIMP theClass::X##localClass::QueryInterface(REFIID iid, LPVOID* ppv) \
	{ METHOD_PROLOGUE(theClass, localClass) return (HRESULT)pThis->ExternalQueryInterface(&iid, ppv); } \
	long STDMETHODCALLTYPE theClass::X##localClass::Value() \
	{ METHOD_PROLOGUE_EX(theClass, localClass) return pThis->member; }

// Lives outside the objects because it is read after they are deleted. It is shared by the tests,
// so each clears it before the releases it checks.
std::vector<std::string> g_finalReleases;

class CBaseObject : public CCmdTarget
{
public:
	// Keeps the pointer, not a copy, so the name must outlive the object; the callers pass
	// literals.
	explicit CBaseObject(const char* pszName) : m_pszName(pszName) {}
	void OnFinalRelease() override
	{
		// The name is recorded first because the base call deletes the object.
		g_finalReleases.push_back(m_pszName);
		CCmdTarget::OnFinalRelease();
	}

	const char* m_pszName;
	// The values differ from part to part, so a wrong pThis or a wrong map entry shows up as a
	// wrong number.
	long m_first = 11;
	long m_second = 22;

protected:
	BEGIN_INTERFACE_PART(First, ITestValue)
		STDMETHOD_(long, Value)();
	END_INTERFACE_PART(First)
	BEGIN_INTERFACE_PART(Second, ITestValue)
		STDMETHOD_(long, Value)();
	END_INTERFACE_PART(Second)
	DECLARE_INTERFACE_MAP()
};

// The order matters: the first entry supplies the object's IUnknown, here First.
BEGIN_INTERFACE_MAP(CBaseObject, CCmdTarget)
	INTERFACE_PART(CBaseObject, IID_ITestFirst, First)
	INTERFACE_PART(CBaseObject, IID_ITestSecond, Second)
END_INTERFACE_MAP()

TEST_VALUE_PART(CBaseObject, First, m_first)
TEST_VALUE_PART(CBaseObject, Second, m_second)

// A derived class with data of its own before its part, and a part that takes the place of
// the base's second interface.
class CDerivedObject : public CBaseObject
{
public:
	CDerivedObject() : CBaseObject("derived") {}
	// Shifts the parts that follow, so their offsets differ from those in the base and must be
	// worked out per class.
	char m_padding[13] = {};
	long m_third = 33;
	long m_secondAgain = 222;

protected:
	BEGIN_INTERFACE_PART(Third, ITestValue)
		STDMETHOD_(long, Value)();
	END_INTERFACE_PART(Third)
	BEGIN_INTERFACE_PART(SecondAgain, ITestValue)
		STDMETHOD_(long, Value)();
	END_INTERFACE_PART(SecondAgain)
	DECLARE_INTERFACE_MAP()
};

// The derived map is searched before the base's. IID_ITestSecond therefore ends at SecondAgain
// with 222, while IID_ITestFirst is missing here and falls through to the base's 11.
BEGIN_INTERFACE_MAP(CDerivedObject, CBaseObject)
	INTERFACE_PART(CDerivedObject, IID_ITestThird, Third)
	INTERFACE_PART(CDerivedObject, IID_ITestSecond, SecondAgain)
END_INTERFACE_MAP()

TEST_VALUE_PART(CDerivedObject, Third, m_third)
TEST_VALUE_PART(CDerivedObject, SecondAgain, m_secondAgain)

long ValueOf(IUnknown* pUnk, REFIID iid)
{
	ITestValue* p = NULL;
	// -1 stands for "not answered", so no part may use it as its value.
	if (FAILED(pUnk->QueryInterface(iid, reinterpret_cast<void**>(&p))) || p == NULL)
		return -1;
	long n = p->Value();
	// Balances the reference QueryInterface added, leaving the object's count as it was.
	p->Release();
	return n;
}

TEST(InterfaceMap, FindsEachInterfaceThroughTheMapsOfTheClassAndItsBase)
{
	// Both objects start with a count of 1, the creator's reference, which is given back at the
	// end of the test.
	CBaseObject* pBase = new CBaseObject("base");
	CDerivedObject* pDerived = new CDerivedObject;
	struct Case
	{
		const char* name;
		CCmdTarget* pObject;
		const IID* piid;
		long value;   // -1: not answered
	};
	const Case cases[] = {
		{ "base first", pBase, &IID_ITestFirst, 11 },
		{ "base second", pBase, &IID_ITestSecond, 22 },
		{ "base has no third", pBase, &IID_ITestThird, -1 },
		{ "derived third", pDerived, &IID_ITestThird, 33 },
		{ "derived second wins over the base's", pDerived, &IID_ITestSecond, 222 },
		{ "derived first from the base map", pDerived, &IID_ITestFirst, 11 },
		{ "no such interface", pDerived, &IID_IDispatch, -1 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Asked through every interface of the object, the answer is the same.
		for (const IID* pFrom : { &IID_ITestFirst, &IID_ITestSecond, &IID_ITestThird })
		{
			// GetInterface adds no reference, so pUnk is not released. It is null for a part the
			// class lacks, such as the base's third.
			LPUNKNOWN pUnk = c.pObject->GetInterface(pFrom);
			if (pUnk == NULL)
				continue;
			EXPECT_EQ(c.value, ValueOf(pUnk, *c.piid));
		}
		// A non-null start makes the check below prove that a failed query clears the pointer.
		void* pv = reinterpret_cast<void*>(1);
		DWORD hr = c.pObject->ExternalQueryInterface(c.piid, &pv);
		EXPECT_EQ(c.value == -1 ? (DWORD)E_NOINTERFACE : (DWORD)S_OK, hr);
		if (c.value == -1)
		{
			EXPECT_EQ(NULL, pv);
		}
		else
		{
			// Gives back the reference of the successful query; left in place, it would keep the
			// object alive past the final release below.
			c.pObject->ExternalRelease();
		}
	}

	// IUnknown is one pointer from every interface: the first of the most derived map.
	for (CCmdTarget* pObject : { (CCmdTarget*)pBase, (CCmdTarget*)pDerived })
	{
		// The first map entries are First for the base and Third for the derived class.
		LPUNKNOWN pExpected = pObject == pBase ? pBase->GetInterface(&IID_ITestFirst)
			: pDerived->GetInterface(&IID_ITestThird);
		EXPECT_EQ(pExpected, pObject->GetControllingUnknown());
		for (const IID* pFrom : { &IID_ITestFirst, &IID_ITestSecond, &IID_ITestThird })
		{
			LPUNKNOWN pPart = pObject->GetInterface(pFrom);
			if (pPart == NULL)
				continue;
			IUnknown* pUnk = NULL;
			ASSERT_EQ(S_OK, pPart->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnk)));
			EXPECT_EQ(pExpected, pUnk);
			pUnk->Release();
		}
	}
	g_finalReleases.clear();
	// The only references left are the creator's, so each call ends its object, and the names
	// appear in this order.
	pBase->ExternalRelease();
	pDerived->ExternalRelease();
	EXPECT_EQ((std::vector<std::string>{ "base", "derived" }), g_finalReleases);
}

TEST(InterfaceMap, TheLastReleaseOfAnyInterfaceEndsTheObject)
{
	g_finalReleases.clear();
	CDerivedObject* pObject = new CDerivedObject;
	EXPECT_EQ(1, pObject->m_dwRef);
	ITestValue* pThird = NULL;
	ITestValue* pFirst = NULL;
	// Going from second to third to first adds one reference per query: 1, 2, 3.
	ASSERT_EQ(S_OK, pObject->GetInterface(&IID_ITestSecond)->QueryInterface(IID_ITestThird,
		reinterpret_cast<void**>(&pThird)));
	ASSERT_EQ(S_OK, pThird->QueryInterface(IID_ITestFirst, reinterpret_cast<void**>(&pFirst)));
	EXPECT_EQ(3, pObject->m_dwRef);
	EXPECT_EQ(4u, pFirst->AddRef());
	// pThird gives back its own reference but is used again below; the pointer stays valid because
	// the part lies inside the object, which is still alive.
	EXPECT_EQ(3u, pThird->Release());
	EXPECT_EQ(2u, pFirst->Release());
	EXPECT_EQ(1u, pFirst->Release());
	EXPECT_TRUE(g_finalReleases.empty());
	// The count reaches 0 and the object is deleted, so neither pointer may be used after this.
	EXPECT_EQ(0u, pThird->Release());   // the creator's reference, given back through a part
	EXPECT_EQ((std::vector<std::string>{ "derived" }), g_finalReleases);
}

// A controlling unknown that counts what reaches it.
class Outer : public IUnknown
{
public:
	// Refuses every interface, so a query that succeeds cannot have been answered here.
	STDMETHODIMP QueryInterface(REFIID, void** ppv) override
	{
		++m_nQueries;
		*ppv = NULL;
		return E_NOINTERFACE;
	}
	STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRefs; }
	// Only counts and deletes nothing, as the test keeps this object on the stack.
	STDMETHODIMP_(ULONG) Release() override { return --m_nRefs; }
	int m_nQueries = 0;
	ULONG m_nRefs = 1;
};

TEST(InterfaceMap, AnAggregatedObjectPassesItsIUnknownCallsToTheOuterObject)
{
	CBaseObject* pObject = new CBaseObject("aggregated");
	Outer outer;
	// Set directly, without a reference on outer, whose count therefore stays at 1.
	pObject->m_pOuterUnknown = &outer;
	ITestValue* pFirst = reinterpret_cast<ITestValue*>(pObject->GetInterface(&IID_ITestFirst));
	ASSERT_NE((ITestValue*)NULL, pFirst);
	EXPECT_EQ(&outer, pObject->GetControllingUnknown());
	pFirst->AddRef();
	void* pv = NULL;
	// Fails although the object has this interface, because the part hands the question to outer.
	EXPECT_EQ(E_NOINTERFACE, pFirst->QueryInterface(IID_ITestSecond, &pv));
	EXPECT_EQ(2u, outer.m_nRefs);
	EXPECT_EQ(1, outer.m_nQueries);
	pFirst->Release();
	EXPECT_EQ(1, pObject->m_dwRef);   // the object's own count was never touched
	// The object's own interfaces are still found without asking the outer object, which
	// keeps the reference count.
	EXPECT_EQ((DWORD)S_OK, pObject->InternalQueryInterface(&IID_ITestSecond, &pv));
	EXPECT_EQ(22, static_cast<ITestValue*>(pv)->Value());
	EXPECT_EQ(1, outer.m_nQueries);
	EXPECT_EQ(2u, outer.m_nRefs);
	static_cast<ITestValue*>(pv)->Release();
	EXPECT_EQ(1u, outer.m_nRefs);
	g_finalReleases.clear();
	// Must come before the release: while the outer pointer is set, ExternalRelease would lower
	// outer's count and the object would never end.
	pObject->m_pOuterUnknown = NULL;
	EXPECT_EQ(0u, pObject->ExternalRelease());
	EXPECT_EQ((std::vector<std::string>{ "aggregated" }), g_finalReleases);
}

} // namespace
