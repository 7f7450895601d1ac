// CDlgServiceIndividual: the detailed data page of the account service centre (contact and
// address data). It asks the lobby server for the data once per sign-in, while the detail
// record's user id is still 0, and sends changes as a fixed head followed by typed blocks.
#pragma once
#include "DlgServiceItem.h"
#include <AreaData.h>
#include <DegreeData.h>
#include <GlobalUserInfo.h>

#define IDD_DLG_SERVICE_INDIVIDUAL    3001

#define IDC_INDIVIDUAL_QQ             1060
#define IDC_INDIVIDUAL_SEAT_PHONE     1061
#define IDC_INDIVIDUAL_MOBILE_PHONE   1062
#define IDC_INDIVIDUAL_EMAIL          1063
#define IDC_INDIVIDUAL_ADDRESS        1064
#define IDC_INDIVIDUAL_NAME           1065
#define IDC_INDIVIDUAL_PASS_PORT      1067
#define IDC_INDIVIDUAL_BIRTHDAY       1068
#define IDC_INDIVIDUAL_MSN            1069
#define IDC_INDIVIDUAL_PROVINCE       1071
#define IDC_INDIVIDUAL_CITY           1072
#define IDC_INDIVIDUAL_AREA           1073
#define IDC_INDIVIDUAL_POSTAL_CODE    1074
#define IDC_INDIVIDUAL_EDUCATION      1075
#define IDC_INDIVIDUAL_HOME_PAGE      1076
#define IDC_INDIVIDUAL_PROTECT        1084

// The change request: head (user id, logon pass) and a block for each non-empty text of the
// record, in the order of the request; a block that does not fit in the block area is left
// out and the following ones are still tried. The size written, 0 when the buffer cannot
// hold the head.
WORD BuildModifyIndividual(BYTE* pcbBuffer, WORD wBufferSize, DWORD dwUserID, LPCWSTR pszLogonPass,
	const tagIndividualUserData& Texts);
// The detailed data answer read into the record: the user id, then the blocks until one of
// type 0 or one that runs past the packet. False for an answer shorter than its head.
bool ReadIndividualData(const BYTE* pcbData, WORD wDataSize, tagIndividualUserData& UserData);

class CDlgServiceIndividual : public CDlgServiceItem
{
public:
	CDlgServiceIndividual();
	virtual ~CDlgServiceIndividual();

	bool IsQueryPending() const { return m_cbQueryPending != 0; }
	bool IsModifyPending() const { return m_cbModifyPending != 0; }
	// The texts the last change request sent.
	const tagIndividualUserData& GetRequestTexts() const { return m_RequestTexts; }

protected:
	virtual BOOL OnInitDialog();
	virtual VOID OnOK();
	afx_msg void OnBnClickedProtect();
	afx_msg void OnSelchangeProvince();
	afx_msg void OnSelchangeCity();
	VOID SendServiceRequest() override;
	VOID EnableServiceControls(BOOL bEnable) override;
	VOID OnOperateResult(bool bSuccess, LPCWSTR pszDescribe) override;
	VOID OnServiceData(WORD wSubCmdID, const BYTE* pcbData, WORD wDataSize) override;
	CString GetTimeOutText() override;
	CString GetShutText() override;
	VOID DrawServiceView(CDC* pDC, INT nWidth, INT nHeight) override;
	DECLARE_MESSAGE_MAP()

	// Fills the controls from the detail record of the signed-in user.
	VOID FillIndividualControls();
	CComboBox* Combo(UINT nID) { return static_cast<CComboBox*>(Item(nID)); }
	// Empties the combo and adds the areas under the parent.
	VOID LoadAreas(UINT nComboID, WORD wParentID);
	// Selects the first item whose data is the id; false when none has it.
	bool SelectByData(UINT nComboID, DWORD_PTR dwData);
	// The trimmed text of a control (the selected item's for a combo), cut to the capacity.
	VOID ReadText(UINT nID, WCHAR* pszText, size_t nCapacity);

	BYTE m_cbQueryPending;
	BYTE m_cbModifyPending;
	CAreaData m_AreaData;
	CDegreeData m_DegreeData;
	tagIndividualUserData m_RequestTexts;
};
