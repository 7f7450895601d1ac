// CPoint, CSize and CRect where their meaning is subtle: the set operations and normalising.
#include <afx.h>

#include <gtest/gtest.h>

namespace {

void ExpectRect(const CRect& r, int l, int t, int rt, int b)
{
	EXPECT_EQ(r.left, l);
	EXPECT_EQ(r.top, t);
	EXPECT_EQ(r.right, rt);
	EXPECT_EQ(r.bottom, b);
}

TEST(CRectOps, IntersectAndUnion)
{
	CRect r;
	// Disjoint, and merely touching (right is outside): empty, zeroed, FALSE.
	r.SetRect(5, 5, 6, 6);
	EXPECT_FALSE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(20, 20, 30, 30)));
	ExpectRect(r, 0, 0, 0, 0);
	EXPECT_FALSE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
	EXPECT_TRUE(r.IsRectNull());
	EXPECT_TRUE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(5, -5, 20, 5)));
	ExpectRect(r, 5, 0, 10, 5);
	ExpectRect(CRect(0, 0, 10, 10) & CRect(20, 20, 30, 30), 0, 0, 0, 0);

	// An empty rectangle takes no part in a union, wherever it lies.
	EXPECT_TRUE(r.UnionRect(CRect(1, 2, 3, 4), CRect(100, 100, 100, 200)));
	ExpectRect(r, 1, 2, 3, 4);
	EXPECT_FALSE(r.UnionRect(CRect(), CRect(50, 50, 40, 60)));
	ExpectRect(r, 0, 0, 0, 0);
	CRect u(0, 0, 2, 2);
	u |= CRect(5, 5, 6, 8);
	ExpectRect(u, 0, 0, 6, 8);
	u &= CRect(1, 1, 3, 3);
	ExpectRect(u, 1, 1, 3, 3);

	// SubtractRect leaves the source when the result would not be a rectangle.
	EXPECT_TRUE(r.SubtractRect(CRect(0, 0, 10, 10), CRect(5, -1, 11, 11)));
	ExpectRect(r, 0, 0, 5, 10);
	EXPECT_TRUE(r.SubtractRect(CRect(0, 0, 10, 10), CRect(2, 2, 3, 3)));
	ExpectRect(r, 0, 0, 10, 10);
}

TEST(CRectOps, NormalizeEmptyAndContainment)
{
	CRect r(10, 20, 0, 5);
	EXPECT_TRUE(r.IsRectEmpty());
	EXPECT_EQ(r.Width(), -10);
	r.NormalizeRect();
	ExpectRect(r, 0, 5, 10, 20);
	EXPECT_FALSE(r.IsRectEmpty());
	EXPECT_TRUE(CRect(3, 3, 3, 9).IsRectEmpty());
	EXPECT_FALSE(CRect(3, 3, 3, 9).IsRectNull());

	EXPECT_TRUE(r.PtInRect(CPoint(0, 5)));     // left and top are inside
	EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));   // right is outside
	EXPECT_FALSE(r.PtInRect(CPoint(5, 20)));   // bottom is outside
	EXPECT_EQ(r.CenterPoint(), CPoint(5, 12));
	EXPECT_EQ(r.Size(), CSize(10, 15));
}

TEST(CRectOps, InflateDeflateMoveAndOperators)
{
	CRect r(10, 10, 20, 20);
	r.InflateRect(1, 2);
	ExpectRect(r, 9, 8, 21, 22);
	r.DeflateRect(1, 2, 3, 4);
	ExpectRect(r, 10, 10, 18, 18);
	r.InflateRect(CRect(1, 2, 3, 4));
	ExpectRect(r, 9, 8, 21, 22);
	r.DeflateRect(CSize(1, 2));
	ExpectRect(r, 10, 10, 20, 20);

	r.MoveToXY(100, 200);
	ExpectRect(r, 100, 200, 110, 210);
	r.OffsetRect(CPoint(-100, -200));
	ExpectRect(r, 0, 0, 10, 10);
	r.TopLeft() = CPoint(2, 3);
	r.BottomRight().Offset(1, 1);
	ExpectRect(r, 2, 3, 11, 11);

	ExpectRect(CRect(0, 0, 4, 4) + CPoint(1, 1), 1, 1, 5, 5);
	ExpectRect(CRect(0, 0, 4, 4) - CSize(1, 2), -1, -2, 3, 2);
	CRect sides(1, 1, 1, 1);
	LPCRECT pSides = &sides;
	ExpectRect(CRect(5, 5, 6, 6) + pSides, 4, 4, 7, 7);   // inflate by each side
	ExpectRect(CRect(4, 4, 7, 7) - pSides, 5, 5, 6, 6);
	CRect s(0, 0, 1, 1);
	s += CSize(2, 2);
	s -= CPoint(1, 0);
	ExpectRect(s, 1, 2, 2, 3);
	EXPECT_TRUE(s == CRect(1, 2, 2, 3));
	EXPECT_TRUE(s != CRect(1, 2, 2, 4));

	LPRECT p = r;
	EXPECT_EQ(p, static_cast<RECT*>(&r));
	EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
	EXPECT_EQ(CPoint(5, 5) - CSize(2, 1), CPoint(3, 4));
	EXPECT_EQ(CPoint(MAKELPARAM(-3, 7)), CPoint(-3, 7));   // signed words of a mouse message
}

} // namespace
