// CAreaData: the built-in three-level tree of areas (the country, its provinces, their cities)
// that fills the area combo boxes of the detailed data page.
#pragma once
#include "AreaDefs.h"
#include <QXArray.h>

class CComboBox;

#define LEN_AREA_NAME        20

struct tagArea
{
	WORD wAreaID;
	WCHAR szAreaName[LEN_AREA_NAME];
	WORD wParentID;                  // 0 for the root
};

class AREA_CLASS CAreaData
{
public:
	// Filled with the built-in rows.
	CAreaData();
	virtual ~CAreaData();

	// Adds every area under the parent to the combo box, in table order: the name as the text,
	// the id as the item data. Parent 0 gives the root, 1 the provinces. The combo box is not
	// emptied first.
	VOID GetArea(WORD wParentID, CComboBox* pComboBox);
	// The id of the first row with exactly this name; 0 when none.
	WORD GetID(LPCWSTR pszAreaName);
	// Appends a row (the name cut to 19 characters).
	VOID AddArea(WORD wAreaID, WORD wParentID, LPCWSTR pszAreaName);

	INT_PTR GetAreaCount() const { return m_AreaArray.GetCount(); }

protected:
	CQXArray<tagArea> m_AreaArray;
};
