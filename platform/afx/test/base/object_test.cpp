// Run-time classes: IsKindOf, CreateObject, base classes.
#include <afx.h>

#include <gtest/gtest.h>

namespace {

// Checks the run-time class data that the DECLARE and IMPLEMENT macros attach to a class, using a
// small chain: CCircle on CShape on CObject. IsKindOf and GetBaseClass follow that chain upwards,
// and CreateObject builds an object from the class record alone, which works only for classes
// declared with the DYNCREATE macros.
class CShape : public CObject
{
	DECLARE_DYNCREATE(CShape)
public:
	CShape() { ++s_nMade; }
	static int s_nMade;
};
int CShape::s_nMade = 0;
IMPLEMENT_DYNCREATE(CShape, CObject)

class CCircle : public CShape
{
	DECLARE_DYNAMIC(CCircle)
};
IMPLEMENT_DYNAMIC(CCircle, CShape)

class CThrowsOnCreate : public CObject
{
	DECLARE_DYNCREATE(CThrowsOnCreate)
public:
	CThrowsOnCreate() { AfxThrowMemoryException(); }
};
IMPLEMENT_DYNCREATE(CThrowsOnCreate, CObject)

TEST(RuntimeClass, KindAndNames)
{
	CCircle circle;
	EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CCircle)));
	EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CShape)));
	EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CObject)));
	EXPECT_FALSE(circle.IsKindOf(RUNTIME_CLASS(CException)));
	EXPECT_FALSE(circle.IsKindOf(NULL));
	EXPECT_EQ(circle.GetRuntimeClass(), RUNTIME_CLASS(CCircle));
	EXPECT_STREQ(circle.GetRuntimeClass()->m_lpszClassName, "CCircle");
	EXPECT_EQ(RUNTIME_CLASS(CCircle)->m_nObjectSize, (int)sizeof(CCircle));
	EXPECT_EQ(RUNTIME_CLASS(CCircle)->GetBaseClass(), RUNTIME_CLASS(CShape));
	EXPECT_EQ(RUNTIME_CLASS(CObject)->GetBaseClass(), nullptr);
	EXPECT_FALSE(circle.IsSerializable());

	// Classes exported by Afx.dll are reached the same way from another module.
	EXPECT_TRUE(RUNTIME_CLASS(CFileException)->IsDerivedFrom(RUNTIME_CLASS(CException)));
	EXPECT_TRUE(RUNTIME_CLASS(CMemoryException)->IsDerivedFrom(RUNTIME_CLASS(CSimpleException)));
	EXPECT_STREQ(RUNTIME_CLASS(CArchiveException)->m_lpszClassName, "CArchiveException");
}

TEST(RuntimeClass, CreateObject)
{
	// The counter is shared by the whole program, and making a CCircle raises it too through the
	// base constructor, so the test compares with the value before the call, not with 1.
	int before = CShape::s_nMade;
	CObject* p = RUNTIME_CLASS(CShape)->CreateObject();
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(CShape::s_nMade, before + 1);
	EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CShape)));
	delete p;

	EXPECT_EQ(RUNTIME_CLASS(CCircle)->CreateObject(), nullptr);        // not creatable
	// The constructor throws, so CreateObject has to catch the memory exception itself and turn it
	// into NULL.
	EXPECT_EQ(RUNTIME_CLASS(CThrowsOnCreate)->CreateObject(), nullptr); // failure is NULL
}

} // namespace
