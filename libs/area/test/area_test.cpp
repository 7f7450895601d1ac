// The area and degree tables filling real combo boxes.
#include <Area.h>
#include <afxwin.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Item
{
	std::wstring strText;
	DWORD_PTR dwData;
	// Comparing text and id together lets whole vectors be checked with EXPECT_EQ, order included.
	bool operator==(const Item& other) const { return strText == other.strText && dwData == other.dwData; }
};

// A parent window with an unsorted drop-down list, as the detailed data page has.
class ComboTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The combo box is a child window and needs a real parent; the ASSERT ends the set-up if
		// there is none.
		ASSERT_TRUE(m_Parent.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 300, 300, NULL, NULL));
		// CBS_SORT is left out, so items stay in the order they were added and can be compared
		// with table order.
		ASSERT_TRUE(m_Combo.Create(WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 200, 200), &m_Parent, 1071));
	}
	// Destroying the parent window destroys the child combo box with it.
	void TearDown() override { m_Parent.DestroyWindow(); }

	std::vector<Item> Items()
	{
		std::vector<Item> items;
		for (int i = 0; i < m_Combo.GetCount(); i++)
		{
			CString strText;
			m_Combo.GetLBText(i, strText);
			items.push_back({ std::wstring(strText.GetString()), m_Combo.GetItemData(i) });
		}
		return items;
	}
	std::vector<Item> AreasUnder(CAreaData& Areas, WORD wParentID)
	{
		// GetArea only appends, so without this the items of an earlier query would be counted
		// again.
		m_Combo.ResetContent();
		Areas.GetArea(wParentID, &m_Combo);
		return Items();
	}

	CWnd m_Parent;
	CComboBox m_Combo;
};

} // namespace

TEST_F(ComboTest, TheCountryAndItsProvinces)
{
	CAreaData Areas;
	// 1 country, 34 provinces and 415 city rows make 450.
	EXPECT_EQ(450, Areas.GetAreaCount());
	EXPECT_EQ((std::vector<Item>{ { L"中国", 1 } }), AreasUnder(Areas, 0));
	EXPECT_EQ((std::vector<Item>{ { L"澳门", 409 } }), AreasUnder(Areas, 531));
	EXPECT_TRUE(AreasUnder(Areas, 9999).empty()) << "a parent no row names adds nothing";

	// Each province, in order, with the number of its cities.
	struct Province
	{
		WORD wID;
		LPCWSTR pszName;
		int nCities;
	};
	const Province provinces[] = {
		{ 2, L"北京", 17 }, { 500, L"上海", 20 }, { 501, L"天津", 20 }, { 502, L"重庆", 20 },
		{ 503, L"河北", 11 }, { 504, L"山西", 11 }, { 505, L"内蒙古", 10 }, { 506, L"辽宁", 14 },
		{ 507, L"吉林", 9 }, { 508, L"黑龙江", 13 }, { 509, L"江苏", 13 }, { 510, L"浙江", 11 },
		{ 511, L"安徽", 18 }, { 512, L"福建", 10 }, { 513, L"江西", 11 }, { 514, L"山东", 17 },
		{ 515, L"河南", 18 }, { 516, L"湖北", 17 }, { 517, L"湖南", 14 }, { 518, L"广东", 21 },
		{ 519, L"广西", 14 }, { 520, L"海南", 3 }, { 521, L"四川", 18 }, { 522, L"贵州", 9 },
		{ 523, L"云南", 8 }, { 524, L"西藏", 7 }, { 525, L"陕西", 10 }, { 526, L"甘肃", 14 },
		{ 527, L"宁夏", 5 }, { 528, L"青海", 8 }, { 529, L"新疆", 13 }, { 530, L"香港", 3 },
		{ 531, L"澳门", 1 }, { 532, L"台湾", 7 },
	};
	std::vector<Item> expected;
	// Names, ids and order are all taken from the array above, so a province moved in the table
	// fails the comparison.
	for (const Province& p : provinces) expected.push_back({ p.pszName, p.wID });
	EXPECT_EQ(expected, AreasUnder(Areas, 1));

	// City ids run up by one through the table; only 134 stands twice (the last city of 吉林
	// and the first of 黑龙江).
	DWORD dwNextID = 3;
	// A multiset keeps the repeated 134, so the size below is the number of city rows; a set would
	// hold 414.
	std::multiset<DWORD_PTR> ids;
	for (const Province& p : provinces)
	{
		SCOPED_TRACE(testing::Message() << "province " << p.wID);
		std::vector<Item> cities = AreasUnder(Areas, p.wID);
		// A wrong count ends the test here, since the running id would be off for the provinces
		// after it.
		ASSERT_EQ(size_t(p.nCities), cities.size());
		// The nine cities of 507 take 126 to 134 and leave the counter at 135. Stepping back makes
		// 508 start at 134 again.
		if (p.wID == 508) dwNextID--;
		for (const Item& city : cities)
		{
			EXPECT_EQ(dwNextID, city.dwData);
			EXPECT_LE(city.strText.size(), 4u);
			// This query refills the combo box inside the loop, which is harmless because cities
			// is already a separate vector.
			EXPECT_TRUE(AreasUnder(Areas, WORD(city.dwData)).empty()) << "cities have nothing under them";
			ids.insert(city.dwData);
			dwNextID++;
		}
	}
	EXPECT_EQ(416u, dwNextID - 1) << "the last city, 嘉义, holds 416";
	EXPECT_EQ(415u, ids.size());
	EXPECT_EQ(2u, ids.count(134));
}

TEST_F(ComboTest, TellingRows)
{
	CAreaData Areas;
	// The municipalities list themselves first.
	const std::pair<WORD, Item> municipalities[] = {
		{ 2, { L"北京", 3 } }, { 500, { L"上海", 20 } }, { 501, { L"天津", 40 } }, { 502, { L"重庆", 60 } } };
	for (const auto& m : municipalities) EXPECT_EQ(m.second, AreasUnder(Areas, m.first).front());

	std::vector<Item> beijing = AreasUnder(Areas, 2);
	// Ids run on within a province: 北京 starts at 3, so index 4 is 7. In the same way 辽宁 starts at
	// 112 and index 12 is 124, and 天津 starts at 40 and index 9 is 49.
	EXPECT_EQ((Item{ L"朝阳", 7 }), beijing[4]);
	std::vector<Item> liaoning = AreasUnder(Areas, 506);
	EXPECT_EQ((Item{ L"朝阳", 124 }), liaoning[12]);
	std::vector<Item> tianjin = AreasUnder(Areas, 501);
	EXPECT_EQ((Item{ L"河北", 49 }), tianjin[9]);
	EXPECT_EQ((Item{ L"延边", 134 }), AreasUnder(Areas, 507).back());
	EXPECT_EQ((Item{ L"哈尔滨", 134 }), AreasUnder(Areas, 508).front());
	EXPECT_EQ((Item{ L"嘉义", 416 }), AreasUnder(Areas, 532).back());

	// GetID knows nothing of the parent, so a name used twice gives the row that stands first: 7
	// comes before 124.
	EXPECT_EQ(7, Areas.GetID(L"朝阳")) << "the first of two, whichever the player chose";
	EXPECT_EQ(503, Areas.GetID(L"河北")) << "the province, not the city of 天津";
	EXPECT_EQ(2, Areas.GetID(L"北京"));
	EXPECT_EQ(1, Areas.GetID(L"中国"));
	EXPECT_EQ(134, Areas.GetID(L"哈尔滨"));
	EXPECT_EQ(0, Areas.GetID(L"朝阳区")) << "names compare exactly";
	EXPECT_EQ(0, Areas.GetID(L""));
	EXPECT_EQ(0, Areas.GetID(NULL));
}

TEST_F(ComboTest, CallersEmptyTheComboThemselvesAndMayAddRows)
{
	CAreaData Areas;
	Areas.GetArea(0, &m_Combo);
	// The second call adds the same row again, giving two items.
	Areas.GetArea(0, &m_Combo);
	EXPECT_EQ(2, m_Combo.GetCount());
	// Neither this call nor the one with NoWindow has a result to check; the test passes if both
	// return normally.
	Areas.GetArea(0, NULL);
	CComboBox NoWindow;
	Areas.GetArea(0, &NoWindow);

	const std::wstring strLong = L"一个名字很长很长很长很长很长很长很长的地方";
	Areas.AddArea(600, 1, strLong.c_str());
	// A null name is stored as empty text, and the row is still listed under its parent.
	Areas.AddArea(601, 600, NULL);
	std::vector<Item> provinces = AreasUnder(Areas, 1);
	// 19 characters plus the terminator fill the 20 places of szAreaName.
	EXPECT_EQ((Item{ strLong.substr(0, 19), 600 }), provinces.back());
	EXPECT_EQ(19u, provinces.back().strText.size());
	EXPECT_EQ((std::vector<Item>{ { L"", 601 } }), AreasUnder(Areas, 600));
}

TEST_F(ComboTest, Degrees)
{
	CDegreeData Degrees;
	Degrees.GetDegree(&m_Combo);
	EXPECT_EQ((std::vector<Item>{ { L"博士", 1 }, { L"研究生", 2 }, { L"本科", 3 }, { L"大中专", 4 }, { L"高中", 5 },
		{ L"初中", 6 }, { L"小学及以下", 7 } }), Items());
	EXPECT_EQ(3, Degrees.GetID(L"本科"));
	EXPECT_EQ(7, Degrees.GetID(L"小学及以下"));
	EXPECT_EQ(0, Degrees.GetID(L"硕士"));
	// The trailing space makes this a different name, since the comparison is exact.
	EXPECT_EQ(0, Degrees.GetID(L"本科 "));
	EXPECT_EQ(0, Degrees.GetID(NULL));

	Degrees.AddDegree(8, L"其他");
	EXPECT_EQ(8, Degrees.GetID(L"其他"));
	EXPECT_EQ(8, Degrees.GetDegreeCount());
}
