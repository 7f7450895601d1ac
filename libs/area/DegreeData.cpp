/*
 * The constructor copies the constant table into the member array through AddDegree. GetDegree and
 * GetID read only that array, so a degree added later is listed and found like a built-in one.
 */
#include "DegreeData.h"
#include <FieldText.h>
#include <afxwin.h>

namespace {

const struct
{
	WORD wDegreeID;
	LPCWSTR pszDegreeName;
} kDegrees[] = {
	{ 1, L"博士" },
	{ 2, L"研究生" },
	{ 3, L"本科" },
	{ 4, L"大中专" },
	{ 5, L"高中" },
	{ 6, L"初中" },
	{ 7, L"小学及以下" },
};

} // namespace

CDegreeData::CDegreeData()
{
	for (const auto& Degree : kDegrees) AddDegree(Degree.wDegreeID, Degree.pszDegreeName);
}

CDegreeData::~CDegreeData()
{
}

VOID CDegreeData::GetDegree(CComboBox* pComboBox)
{
	if (pComboBox == NULL || pComboBox->GetSafeHwnd() == NULL) return;
	for (INT_PTR i = 0; i < m_DegreeArray.GetCount(); i++)
	{
		// The id goes to the index AddString returns, not to i, because the combo box may already
		// hold items.
		int nItem = pComboBox->AddString(m_DegreeArray[i].szDegreeName);
		if (nItem >= 0) pComboBox->SetItemData(nItem, m_DegreeArray[i].wDegreeID);
	}
}

WORD CDegreeData::GetID(LPCWSTR pszDegreeName)
{
	// Null gives 0, an id no built-in row uses.
	if (pszDegreeName == NULL) return 0;
	for (INT_PTR i = 0; i < m_DegreeArray.GetCount(); i++)
		if (wcscmp(m_DegreeArray[i].szDegreeName, pszDegreeName) == 0) return m_DegreeArray[i].wDegreeID;
	return 0;
}

VOID CDegreeData::AddDegree(WORD wDegreeID, LPCWSTR pszDegreeName)
{
	tagDegree Degree;
	Degree.wDegreeID = wDegreeID;
	CopyFieldText(Degree.szDegreeName, pszDegreeName);
	m_DegreeArray.Add(Degree);
}
