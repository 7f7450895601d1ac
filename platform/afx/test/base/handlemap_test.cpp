// The per-thread handle maps: temporaries made on demand, permanent objects first, clean-up
// that never destroys a handle, one map per thread.
#include <afx.h>
#include <afxhandle.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

int g_nLive = 0;
int g_nDestroyedWithHandle = 0;

// A wrapper that would destroy its handle if it still held one when deleted.
class CFakeWrapper : public CObject
{
public:
	CFakeWrapper() : m_h(NULL) { ++g_nLive; }
	~CFakeWrapper()
	{
		if (m_h != NULL)
			++g_nDestroyedWithHandle;
		--g_nLive;
	}
	HANDLE m_h;
};

CObject* AFXAPI CreateFake() { return new CFakeWrapper; }
void AFXAPI AttachFake(CObject* p, HANDLE h) { static_cast<CFakeWrapper*>(p)->m_h = h; }
void AFXAPI DetachFake(CObject* p) { static_cast<CFakeWrapper*>(p)->m_h = NULL; }

HANDLE H(UINT_PTR n) { return reinterpret_cast<HANDLE>(n); }

TEST(HandleMap, TemporariesAndPermanentObjects)
{
	g_nLive = g_nDestroyedWithHandle = 0;
	CHandleMap map(CreateFake, AttachFake, DetachFake);
	EXPECT_EQ(map.FromHandle(NULL), nullptr);

	CObject* pTemp = map.FromHandle(H(0x10));
	ASSERT_NE(pTemp, nullptr);
	EXPECT_EQ(static_cast<CFakeWrapper*>(pTemp)->m_h, H(0x10));
	EXPECT_EQ(map.FromHandle(H(0x10)), pTemp);   // the same temporary again
	EXPECT_EQ(map.LookupTemporary(H(0x10)), pTemp);
	EXPECT_EQ(map.LookupPermanent(H(0x10)), nullptr);

	CFakeWrapper permanent;
	permanent.m_h = H(0x20);
	map.SetPermanent(H(0x20), &permanent);
	EXPECT_EQ(map.FromHandle(H(0x20)), &permanent);
	EXPECT_EQ(map.GetTemporaryCount(), 1);

	// A permanent object set later wins over an existing temporary.
	CFakeWrapper later;
	later.m_h = H(0x10);
	map.SetPermanent(H(0x10), &later);
	EXPECT_EQ(map.FromHandle(H(0x10)), &later);

	map.DeleteTemp();
	EXPECT_EQ(map.GetTemporaryCount(), 0);
	EXPECT_EQ(g_nDestroyedWithHandle, 0);
	EXPECT_EQ(g_nLive, 2);                       // only the two on the stack
	EXPECT_EQ(map.FromHandle(H(0x20)), &permanent);

	map.RemoveHandle(H(0x20));
	map.RemoveHandle(H(0x10));
	EXPECT_EQ(map.LookupPermanent(H(0x20)), nullptr);
	CObject* pNew = map.FromHandle(H(0x20));
	EXPECT_NE(pNew, &permanent);
	EXPECT_EQ(map.GetTemporaryCount(), 1);
	later.m_h = permanent.m_h = NULL;
}

TEST(HandleMap, ThreadMapsAndIdleCleanUp)
{
	g_nLive = g_nDestroyedWithHandle = 0;
	// The image-list kind is registered by this test program only; the others belong to the
	// layer itself.
	ASSERT_TRUE(AfxSetHandleMapFactory(afxHandleMapHIMAGELIST, CreateFake, AttachFake, DetachFake));
	EXPECT_FALSE(AfxSetHandleMapFactory(afxHandleMapKindCount, CreateFake, AttachFake, DetachFake));

	CHandleMap* pMap = afxMapHIMAGELIST(TRUE);
	ASSERT_NE(pMap, nullptr);
	EXPECT_EQ(afxMapHIMAGELIST(), pMap);
	CObject* pMine = pMap->FromHandle(H(0x30));
	ASSERT_NE(pMine, nullptr);

	// Another thread has maps of its own; its temporaries go when it ends.
	CHandleMap* pOtherMap = NULL;
	CObject* pOther = NULL;
	bool bOtherSawNoMap = false;
	std::thread worker([&] {
		bOtherSawNoMap = afxMapHIMAGELIST(FALSE) == NULL;
		pOtherMap = afxMapHIMAGELIST(TRUE);
		pOther = pOtherMap->FromHandle(H(0x30));
	});
	worker.join();
	EXPECT_TRUE(bOtherSawNoMap);
	EXPECT_NE(pOtherMap, pMap);
	EXPECT_NE(pOther, pMine);
	EXPECT_EQ(g_nLive, 1);                       // the worker's temporary is gone with it
	EXPECT_EQ(g_nDestroyedWithHandle, 0);

	// The lock count holds the temporaries until the outermost unlock.
	AfxLockTempMaps();
	AfxLockTempMaps();
	EXPECT_FALSE(AfxUnlockTempMaps());
	EXPECT_EQ(pMap->LookupTemporary(H(0x30)), pMine);
	EXPECT_TRUE(AfxUnlockTempMaps());
	EXPECT_EQ(pMap->LookupTemporary(H(0x30)), nullptr);
	EXPECT_FALSE(AfxUnlockTempMaps());          // not locked: nothing to do

	pMap->FromHandle(H(0x40));
	pMap->FromHandle(H(0x41));
	AfxDeleteTempMaps();
	EXPECT_EQ(pMap->GetTemporaryCount(), 0);
	EXPECT_EQ(g_nLive, 0);
	EXPECT_EQ(g_nDestroyedWithHandle, 0);
}

} // namespace
