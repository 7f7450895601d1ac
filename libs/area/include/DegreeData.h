// CDegreeData: the built-in education degrees that fill the degree combo box of the detailed
// data page.
#pragma once
#include "AreaDefs.h"
#include <QXArray.h>

class CComboBox;

#define LEN_DEGREE_NAME      20

struct tagDegree
{
	WORD wDegreeID;
	WCHAR szDegreeName[LEN_DEGREE_NAME];
};

class AREA_CLASS CDegreeData
{
public:
	// Filled with the built-in rows.
	CDegreeData();
	virtual ~CDegreeData();

	// Adds every degree to the combo box in table order, the id as the item data. The combo
	// box is not emptied first.
	VOID GetDegree(CComboBox* pComboBox);
	// The id of the degree with exactly this name; 0 when none.
	WORD GetID(LPCWSTR pszDegreeName);
	// Appends a row (the name cut to 19 characters).
	VOID AddDegree(WORD wDegreeID, LPCWSTR pszDegreeName);

	INT_PTR GetDegreeCount() const { return m_DegreeArray.GetCount(); }

protected:
	CQXArray<tagDegree> m_DegreeArray;
};
