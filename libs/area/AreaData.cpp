/*
 * The constructor passes the built-in rows through AddArea into one flat array, and both lookups
 * scan that array from the front, so rows added later are found too and table order decides the
 * result.
 */
#include "AreaData.h"
#include <FieldText.h>
#include "AreaTable.h"
#include <afxwin.h>

CAreaData::CAreaData()
{
	m_AreaArray.AllocMemory(INT_PTR(g_nAreaRowCount));
	for (size_t i = 0; i < g_nAreaRowCount; i++)
		AddArea(g_AreaRows[i].wAreaID, g_AreaRows[i].wParentID, g_AreaRows[i].pszAreaName);
}

CAreaData::~CAreaData()
{
}

VOID CAreaData::GetArea(WORD wParentID, CComboBox* pComboBox)
{
	// A combo box object without a window is skipped like a null pointer.
	if (pComboBox == NULL || pComboBox->GetSafeHwnd() == NULL) return;
	for (INT_PTR i = 0; i < m_AreaArray.GetCount(); i++)
	{
		const tagArea& Area = m_AreaArray[i];
		if (Area.wParentID != wParentID) continue;
		int nItem = pComboBox->AddString(Area.szAreaName);
		// AddString returns a negative value on failure, which is no index to attach an id to.
		if (nItem >= 0) pComboBox->SetItemData(nItem, Area.wAreaID);
	}
}

WORD CAreaData::GetID(LPCWSTR pszAreaName)
{
	if (pszAreaName == NULL) return 0;
	for (INT_PTR i = 0; i < m_AreaArray.GetCount(); i++)
		if (wcscmp(m_AreaArray[i].szAreaName, pszAreaName) == 0) return m_AreaArray[i].wAreaID;
	return 0;
}

VOID CAreaData::AddArea(WORD wAreaID, WORD wParentID, LPCWSTR pszAreaName)
{
	tagArea Area;
	Area.wAreaID = wAreaID;
	Area.wParentID = wParentID;
	CopyFieldText(Area.szAreaName, pszAreaName);
	m_AreaArray.Add(Area);
}
