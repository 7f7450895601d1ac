// The detailed data page: the query once per sign-in, the cascading area lists, the degree
// list, and the change request of typed blocks.
#include "DlgServiceIndividual.h"
#include <FieldText.h>
#include <SkinDialog.h>
#include <UserItemElement.h>

namespace {

// Where each block type lands in the detail record, and its capacity in characters.
struct tagIndividualField
{
	WORD wType;
	size_t nOffset;
	size_t nCapacity;
	UINT nControlID;          // 0: not shown
};

// Offset and capacity are taken from the record's own declaration, so they follow a changed array
// size. The capacity counts the terminator. The null pointer is never followed, since sizeof does
// not evaluate its operand.
#define INDIVIDUAL_FIELD(type, member, control) \
	{ type, offsetof(tagIndividualUserData, member), \
	  sizeof(((tagIndividualUserData*)0)->member) / sizeof(WCHAR), control }

// In the order of the change request; the two kept texts last (never sent).
const tagIndividualField FIELDS[] = {
	INDIVIDUAL_FIELD(DTP_GP_UI_SEAT_PHONE, szSeatPhone, IDC_INDIVIDUAL_SEAT_PHONE),
	INDIVIDUAL_FIELD(DTP_GP_UI_MOBILE_PHONE, szMobilePhone, IDC_INDIVIDUAL_MOBILE_PHONE),
	INDIVIDUAL_FIELD(DTP_GP_UI_QQ, szQQ, IDC_INDIVIDUAL_QQ),
	INDIVIDUAL_FIELD(DTP_GP_UI_EMAIL, szEMail, IDC_INDIVIDUAL_EMAIL),
	INDIVIDUAL_FIELD(DTP_GP_UI_DWELLING_PLACE, szDwellingPlace, IDC_INDIVIDUAL_ADDRESS),
	INDIVIDUAL_FIELD(DTP_GP_UI_PROVINCE, szProvince, IDC_INDIVIDUAL_PROVINCE),
	INDIVIDUAL_FIELD(DTP_GP_UI_CITY, szCity, IDC_INDIVIDUAL_CITY),
	INDIVIDUAL_FIELD(DTP_GP_UI_AREA, szArea, IDC_INDIVIDUAL_AREA),
	INDIVIDUAL_FIELD(DTP_GP_UI_EDUCATION, szEducation, IDC_INDIVIDUAL_EDUCATION),
	INDIVIDUAL_FIELD(DTP_GP_UI_POSTAL_CODE, szPostalCode, IDC_INDIVIDUAL_POSTAL_CODE),
	INDIVIDUAL_FIELD(DTP_GP_UI_HOME_PAGE, szHomePage, IDC_INDIVIDUAL_HOME_PAGE),
	INDIVIDUAL_FIELD(DTP_GP_UI_MSN, szMSN, IDC_INDIVIDUAL_MSN),
	INDIVIDUAL_FIELD(DTP_GP_UI_TEXT2, szText2, 0),
	INDIVIDUAL_FIELD(DTP_GP_UI_TEXT8, szText8, 0),
};
// The first 12 entries of FIELDS are read from controls, sent and copied back by index. A new
// field to be sent must stand before the two kept texts, and this count must grow with it;
// otherwise OnOK would read control 0 or a field would be left out.
const size_t SENT_FIELDS = 12;

WCHAR* FieldOf(tagIndividualUserData& UserData, const tagIndividualField& Field)
{
	return reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(&UserData) + Field.nOffset);
}

const WCHAR* FieldOf(const tagIndividualUserData& UserData, const tagIndividualField& Field)
{
	return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(&UserData) + Field.nOffset);
}

// NULL means a block type this page does not keep; ReadIndividualData then steps over the block.
const tagIndividualField* FindField(WORD wType)
{
	for (const tagIndividualField& Field : FIELDS)
		if (Field.wType == wType) return &Field;
	return NULL;
}

// The editable controls, button 1 last.
const UINT EDITABLE[] = {
	IDC_INDIVIDUAL_EMAIL, IDC_INDIVIDUAL_PROVINCE, IDC_INDIVIDUAL_CITY, IDC_INDIVIDUAL_AREA,
	IDC_INDIVIDUAL_POSTAL_CODE, IDC_INDIVIDUAL_ADDRESS, IDC_INDIVIDUAL_EDUCATION, IDC_INDIVIDUAL_MSN,
	IDC_INDIVIDUAL_QQ, IDC_INDIVIDUAL_HOME_PAGE, IDC_INDIVIDUAL_SEAT_PHONE, IDC_INDIVIDUAL_MOBILE_PHONE, IDOK,
};

struct tagPlacement { UINT nID; INT x, y, cx, cy; };
const tagPlacement LAYOUT[] = {
	{ 1078, 13, 37, 68, 12 }, { 1077, 204, 37, 68, 12 }, { 1082, 13, 64, 68, 12 },
	{ 1100, 204, 64, 68, 12 }, { 1096, 13, 117, 68, 12 }, { 1097, 274, 117, 40, 12 },
	{ 1079, 13, 149, 68, 12 }, { 1099, 13, 176, 68, 12 }, { 1103, 140, 176, 38, 12 },
	{ 1083, 274, 176, 25, 12 }, { 1101, 13, 206, 68, 12 }, { 1080, 13, 236, 68, 12 },
	{ 1081, 198, 236, 68, 12 },
	{ IDC_INDIVIDUAL_NAME, 84, 33, 120, 20 }, { IDC_INDIVIDUAL_BIRTHDAY, 274, 33, 120, 20 },
	{ IDC_INDIVIDUAL_PASS_PORT, 84, 59, 120, 20 }, { IDC_INDIVIDUAL_EMAIL, 274, 59, 120, 20 },
	{ IDC_INDIVIDUAL_POSTAL_CODE, 316, 114, 78, 20 }, { IDC_INDIVIDUAL_ADDRESS, 84, 144, 310, 20 },
	{ IDC_INDIVIDUAL_MSN, 179, 173, 93, 20 }, { IDC_INDIVIDUAL_QQ, 301, 173, 93, 20 },
	{ IDC_INDIVIDUAL_HOME_PAGE, 84, 201, 310, 20 }, { IDC_INDIVIDUAL_SEAT_PHONE, 84, 232, 110, 20 },
	{ IDC_INDIVIDUAL_MOBILE_PHONE, 269, 232, 125, 20 },
};
// The drop-down lists: the closed height is 20, the rest is the list.
const tagPlacement COMBO_LAYOUT[] = {
	{ IDC_INDIVIDUAL_PROVINCE, 84, 114, 56, 20 }, { IDC_INDIVIDUAL_CITY, 146, 114, 51, 20 },
	{ IDC_INDIVIDUAL_AREA, 203, 114, 66, 20 }, { IDC_INDIVIDUAL_EDUCATION, 84, 173, 55, 20 },
};
const INT COMBO_LIST_HEIGHT = 200;

struct tagEditLimit { UINT nID; UINT nChars; };
const tagEditLimit LIMITS[] = {
	{ IDC_INDIVIDUAL_EMAIL, 32 }, { IDC_INDIVIDUAL_POSTAL_CODE, 9 }, { IDC_INDIVIDUAL_ADDRESS, 127 },
	{ IDC_INDIVIDUAL_MSN, 32 }, { IDC_INDIVIDUAL_QQ, 15 }, { IDC_INDIVIDUAL_HOME_PAGE, 32 },
	{ IDC_INDIVIDUAL_SEAT_PHONE, 32 }, { IDC_INDIVIDUAL_MOBILE_PHONE, 11 },
};

} // namespace

// The packet is a fixed head with user ID and password, followed by one block per non-empty text:
// a describe head with size and type, then the characters and a terminator. The result is the
// number of bytes used, or 0 when the buffer is missing or cannot hold the head. An empty text
// adds no block.
WORD BuildModifyIndividual(BYTE* pcbBuffer, WORD wBufferSize, DWORD dwUserID, LPCWSTR pszLogonPass,
	const tagIndividualUserData& Texts)
{
	if (pcbBuffer == NULL || wBufferSize < sizeof(CMD_GP_ModifyIndividual)) return 0;
	CMD_GP_ModifyIndividual Head;
	ZeroMemory(&Head, sizeof(Head));
	Head.dwUserID = dwUserID;
	CopyFieldText(Head.szPassword, pszLogonPass);
	memcpy(pcbBuffer, &Head, sizeof(Head));
	// The local head held the password, so it is wiped once copied. The copy in pcbBuffer is left
	// for the caller to wipe, as SendServiceRequest does.
	SecureZeroMemory(&Head, sizeof(Head));

	// Two limits apply, the largest block area and the caller's buffer; the smaller one wins.
	size_t nLimit = sizeof(CMD_GP_ModifyIndividual) + SERVICE_BLOCK_AREA_MAX;
	if (nLimit > wBufferSize) nLimit = wBufferSize;
	size_t nSize = sizeof(CMD_GP_ModifyIndividual);
	for (size_t i = 0; i < SENT_FIELDS; ++i)
	{
		const tagIndividualField& Field = FIELDS[i];
		const WCHAR* pszText = FieldOf(Texts, Field);
		// The scan stops at capacity - 1, so a field without a terminator is not read past its
		// end.
		size_t nChars = 0;
		while (nChars + 1 < Field.nCapacity && pszText[nChars] != 0) ++nChars;
		if (nChars == 0) continue;
		// The size counts the terminator but not the describe head: a text of 5 characters gives
		// (5 + 1) * 2 = 12.
		const size_t nData = (nChars + 1) * sizeof(WCHAR);
		// A block that does not fit is left out whole, and the loop goes on because a shorter text
		// further down may still fit.
		if (nSize + sizeof(tagDescribeHead) + nData > nLimit) continue;
		tagDescribeHead Describe = { WORD(nData), Field.wType };
		// Blocks are written with memcpy because their place in the buffer need not be aligned for
		// the structure.
		memcpy(pcbBuffer + nSize, &Describe, sizeof(Describe));
		memcpy(pcbBuffer + nSize + sizeof(Describe), pszText, nChars * sizeof(WCHAR));
		memset(pcbBuffer + nSize + sizeof(Describe) + nChars * sizeof(WCHAR), 0, sizeof(WCHAR));
		nSize += sizeof(Describe) + nData;
	}
	// The cast loses nothing: nSize never passes nLimit, which is at most wBufferSize, itself a
	// WORD.
	return WORD(nSize);
}

// Blocks are read straight into UserData, and a field without a block keeps its former value.
// False is returned only when the data is missing or shorter than the fixed part, and then nothing
// has been written. A block cut off by the end of the packet stops the reading, but the blocks
// before it stay and the result is true.
bool ReadIndividualData(const BYTE* pcbData, WORD wDataSize, tagIndividualUserData& UserData)
{
	if (pcbData == NULL || wDataSize < sizeof(CMD_GP_UserIndividual)) return false;
	// A user ID other than 0 later tells OnInitDialog that the record is loaded and needs no
	// query.
	memcpy(&UserData.dwUserID, pcbData, sizeof(DWORD));
	size_t nOffset = sizeof(CMD_GP_UserIndividual);
	while (nOffset + sizeof(tagDescribeHead) <= wDataSize)
	{
		tagDescribeHead Describe;
		memcpy(&Describe, pcbData + nOffset, sizeof(Describe));
		// Type 0 ends the list, whatever bytes follow.
		if (Describe.wDataDescribe == 0) break;
		const size_t nData = Describe.wDataSize;
		const size_t nStart = nOffset + sizeof(Describe);
		// The sum is made in size_t, so a large block size cannot wrap round and pass the test.
		if (nStart + nData > wDataSize) break;
		const tagIndividualField* pField = FindField(Describe.wDataDescribe);
		if (pField != NULL && nData > 0)
		{
			WCHAR* pszField = FieldOf(UserData, *pField);
			// An odd last byte is dropped, so 9 bytes give 4 characters. The count is then cut to
			// leave room for the terminator.
			size_t nChars = nData / sizeof(WCHAR);
			if (nChars > pField->nCapacity - 1) nChars = pField->nCapacity - 1;
			size_t n = 0;
			for (; n < nChars; ++n)
			{
				WCHAR ch;
				// Characters are copied bytewise because a block of odd size puts the next one at
				// an odd address.
				memcpy(&ch, pcbData + nStart + n * sizeof(WCHAR), sizeof(WCHAR));
				if (ch == 0) break;
				pszField[n] = ch;
			}
			// Clearing the whole rest terminates the text and removes what a longer former value
			// left behind.
			for (; n < pField->nCapacity; ++n) pszField[n] = 0;
		}
		// The step always includes the describe head, so even a block of size 0 moves on and the
		// loop ends.
		nOffset = nStart + nData;
	}
	return true;
}

BEGIN_MESSAGE_MAP(CDlgServiceIndividual, CDlgServiceItem)
	ON_BN_CLICKED(IDC_INDIVIDUAL_PROTECT, &CDlgServiceIndividual::OnBnClickedProtect)
	ON_CBN_SELCHANGE(IDC_INDIVIDUAL_PROVINCE, &CDlgServiceIndividual::OnSelchangeProvince)
	ON_CBN_SELCHANGE(IDC_INDIVIDUAL_CITY, &CDlgServiceIndividual::OnSelchangeCity)
END_MESSAGE_MAP()

CDlgServiceIndividual::CDlgServiceIndividual()
	: CDlgServiceItem(IDD_DLG_SERVICE_INDIVIDUAL, L"详细资料"), m_cbQueryPending(0), m_cbModifyPending(0)
{
	ZeroMemory(&m_RequestTexts, sizeof(m_RequestTexts));
}

CDlgServiceIndividual::~CDlgServiceIndividual()
{
}

// The record is queried only while its user ID is 0. Once an answer has filled it, reopening the
// page shows the kept data without a request.
BOOL CDlgServiceIndividual::OnInitDialog()
{
	CDlgServiceItem::OnInitDialog();
	for (const tagEditLimit& Limit : LIMITS)
	{
		CEdit* pEdit = static_cast<CEdit*>(Item(Limit.nID));
		// The limit holds for typing only; texts set by the program are not cut by it.
		if (pEdit != NULL) pEdit->LimitText(Limit.nChars);
	}
	for (const tagPlacement& Place : LAYOUT) PlaceItem(Place.nID, Place.x, Place.y, Place.cx, Place.cy);
	// The table's own height of 20 is not used: the height given to a drop-down list includes its
	// opened part, and 20 would leave no room for the entries.
	for (const tagPlacement& Place : COMBO_LAYOUT) PlaceItem(Place.nID, Place.x, Place.y, Place.cx, COMBO_LIST_HEIGHT);
	// At y = 16 the tick box lies across the top line of the upper frame, which DrawServiceView
	// draws at y = 23.
	if (CWnd* pProtect = Item(IDC_INDIVIDUAL_PROTECT))
		pProtect->SetWindowPos(NULL, 29, 16, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

	// Never real values here: the masks only.
	SetDlgItemText(IDC_INDIVIDUAL_NAME, L"***");
	SetDlgItemText(IDC_INDIVIDUAL_BIRTHDAY, L"*********");
	SetDlgItemText(IDC_INDIVIDUAL_PASS_PORT, L"******************");
	EnableItem(IDC_INDIVIDUAL_NAME, FALSE);
	EnableItem(IDC_INDIVIDUAL_BIRTHDAY, FALSE);
	EnableItem(IDC_INDIVIDUAL_PASS_PORT, FALSE);
	// The e-mail field opens only through the tick box; see OnBnClickedProtect.
	EnableItem(IDC_INDIVIDUAL_EMAIL, FALSE);

	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo != NULL && pUserInfo->GetIndividualUserData()->dwUserID != 0)
	{
		FillIndividualControls();
	}
	else
	{
		// The flags come before the start because SendServiceRequest and the failure texts go by
		// them.
		m_cbQueryPending = 1;
		m_cbModifyPending = 0;
		StartServiceRequest();
	}
	return TRUE;
}

// Replaces the list with the areas under one parent. Parent 0 gives the provinces; a province's or
// a city's ID gives the level below it.
VOID CDlgServiceIndividual::LoadAreas(UINT nComboID, WORD wParentID)
{
	CComboBox* pCombo = Combo(nComboID);
	if (pCombo == NULL) return;
	pCombo->ResetContent();
	m_AreaData.GetArea(wParentID, pCombo);
}

// Selects the first item carrying the value. Without a match the selection is cleared, so the list
// does not go on showing an earlier choice, and false tells the caller to stop.
bool CDlgServiceIndividual::SelectByData(UINT nComboID, DWORD_PTR dwData)
{
	CComboBox* pCombo = Combo(nComboID);
	if (pCombo == NULL) return false;
	for (int i = 0; i < pCombo->GetCount(); ++i)
	{
		if (pCombo->GetItemData(i) == dwData)
		{
			pCombo->SetCurSel(i);
			return true;
		}
	}
	pCombo->SetCurSel(-1);
	return false;
}

// Shows the kept record. The record holds names while the lists go by ID, so each name is turned
// into an ID first. Province, city and area must be done in this order, since each list is loaded
// from the item selected above it; at the first name that is empty or not found, the lists below
// remain empty.
VOID CDlgServiceIndividual::FillIndividualControls()
{
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo == NULL) return;
	const tagIndividualUserData& Data = *pUserInfo->GetIndividualUserData();
	WCHAR szText[128];

	CopyFieldText(szText, Data.szEMail);
	SetDlgItemText(IDC_INDIVIDUAL_EMAIL, szText);

	if (CComboBox* pDegree = Combo(IDC_INDIVIDUAL_EDUCATION))
	{
		pDegree->ResetContent();
		m_DegreeData.GetDegree(pDegree);
		CopyFieldText(szText, Data.szEducation);
		// With no stored degree nothing is selected, as ResetContent has already cleared the
		// former choice.
		if (szText[0] != 0) SelectByData(IDC_INDIVIDUAL_EDUCATION, m_DegreeData.GetID(szText));
	}

	LoadAreas(IDC_INDIVIDUAL_PROVINCE, 0);
	if (CComboBox* pCity = Combo(IDC_INDIVIDUAL_CITY)) pCity->ResetContent();
	if (CComboBox* pArea = Combo(IDC_INDIVIDUAL_AREA)) pArea->ResetContent();
	CopyFieldText(szText, Data.szProvince);
	if (szText[0] != 0)
	{
		const WORD wProvinceID = m_AreaData.GetID(szText);
		if (SelectByData(IDC_INDIVIDUAL_PROVINCE, wProvinceID))
		{
			if (CComboBox* pArea = Combo(IDC_INDIVIDUAL_AREA)) pArea->ResetContent();
			LoadAreas(IDC_INDIVIDUAL_CITY, wProvinceID);
			CopyFieldText(szText, Data.szCity);
			if (wProvinceID != 0 && szText[0] != 0)
			{
				const WORD wCityID = m_AreaData.GetID(szText);
				if (SelectByData(IDC_INDIVIDUAL_CITY, wCityID))
				{
					LoadAreas(IDC_INDIVIDUAL_AREA, wCityID);
					CopyFieldText(szText, Data.szArea);
					if (wCityID != 0 && szText[0] != 0) SelectByData(IDC_INDIVIDUAL_AREA, m_AreaData.GetID(szText));
				}
			}
		}
	}

	const struct { UINT nID; const WCHAR* pszField; size_t nCapacity; } Edits[] = {
		{ IDC_INDIVIDUAL_ADDRESS, Data.szDwellingPlace, _countof(Data.szDwellingPlace) },
		{ IDC_INDIVIDUAL_POSTAL_CODE, Data.szPostalCode, _countof(Data.szPostalCode) },
		{ IDC_INDIVIDUAL_MSN, Data.szMSN, _countof(Data.szMSN) },
		{ IDC_INDIVIDUAL_QQ, Data.szQQ, _countof(Data.szQQ) },
		{ IDC_INDIVIDUAL_HOME_PAGE, Data.szHomePage, _countof(Data.szHomePage) },
		{ IDC_INDIVIDUAL_SEAT_PHONE, Data.szSeatPhone, _countof(Data.szSeatPhone) },
		{ IDC_INDIVIDUAL_MOBILE_PHONE, Data.szMobilePhone, _countof(Data.szMobilePhone) },
	};
	for (const auto& Edit : Edits)
	{
		// The capacity of szText is passed explicitly; pszField is a plain pointer and no longer
		// knows its array's size.
		CopyFieldText(szText, _countof(szText), Edit.pszField);
		SetDlgItemText(Edit.nID, szText);
	}
}

VOID CDlgServiceIndividual::OnSelchangeProvince()
{
	CComboBox* pProvince = Combo(IDC_INDIVIDUAL_PROVINCE);
	// Both lower lists are emptied before the selection is tested, so no city or area of the
	// former province can remain. The areas come back only when a city is chosen.
	if (CComboBox* pArea = Combo(IDC_INDIVIDUAL_AREA)) pArea->ResetContent();
	if (CComboBox* pCity = Combo(IDC_INDIVIDUAL_CITY)) pCity->ResetContent();
	if (pProvince == NULL || pProvince->GetCurSel() < 0) return;
	LoadAreas(IDC_INDIVIDUAL_CITY, WORD(pProvince->GetItemData(pProvince->GetCurSel())));
}

VOID CDlgServiceIndividual::OnSelchangeCity()
{
	CComboBox* pCity = Combo(IDC_INDIVIDUAL_CITY);
	if (CComboBox* pArea = Combo(IDC_INDIVIDUAL_AREA)) pArea->ResetContent();
	// GetCurSel gives -1 without a selection, which is no valid index for GetItemData.
	if (pCity == NULL || pCity->GetCurSel() < 0) return;
	LoadAreas(IDC_INDIVIDUAL_AREA, WORD(pCity->GetItemData(pCity->GetCurSel())));
}

VOID CDlgServiceIndividual::OnBnClickedProtect()
{
	CButton* pProtect = static_cast<CButton*>(Item(IDC_INDIVIDUAL_PROTECT));
	EnableItem(IDC_INDIVIDUAL_EMAIL, pProtect != NULL && pProtect->GetCheck() == BST_CHECKED);
}

VOID CDlgServiceIndividual::EnableServiceControls(BOOL bEnable)
{
	// EDITABLE includes the e-mail field, so the loop opens it as well. The block below must run
	// afterwards to close it again unless the box is ticked.
	for (UINT nID : EDITABLE) EnableItem(nID, bEnable);
	if (bEnable)
	{
		CButton* pProtect = static_cast<CButton*>(Item(IDC_INDIVIDUAL_PROTECT));
		EnableItem(IDC_INDIVIDUAL_EMAIL, pProtect != NULL && pProtect->GetCheck() == BST_CHECKED);
	}
}

// The four lists give the text of their selected item, or an empty text without a selection; other
// controls give their window text. The result is trimmed first and then cut to the capacity, so
// leading blanks use up no room.
VOID CDlgServiceIndividual::ReadText(UINT nID, WCHAR* pszText, size_t nCapacity)
{
	CString strText;
	CComboBox* pCombo = NULL;
	if (nID == IDC_INDIVIDUAL_PROVINCE || nID == IDC_INDIVIDUAL_CITY || nID == IDC_INDIVIDUAL_AREA || nID == IDC_INDIVIDUAL_EDUCATION)
		pCombo = Combo(nID);
	if (pCombo != NULL)
	{
		if (pCombo->GetCurSel() >= 0) pCombo->GetLBText(pCombo->GetCurSel(), strText);
	}
	else
	{
		GetDlgItemText(nID, strText);
	}
	strText.Trim();
	CopyFieldText(pszText, nCapacity, strText);
}

// The fields are gathered in a local record and checked there. A refused field returns before any
// member is touched, so neither the kept request nor the flags change.
VOID CDlgServiceIndividual::OnOK()
{
	if (IsRequestPending()) return;
	tagIndividualUserData Texts;
	ZeroMemory(&Texts, sizeof(Texts));
	for (size_t i = 0; i < SENT_FIELDS; ++i)
		ReadText(FIELDS[i].nControlID, FieldOf(Texts, FIELDS[i]), FIELDS[i].nCapacity);

	WCHAR szDescribe[128] = {};
	CUserItemElement UserItemElement;
	// An empty e-mail address is accepted without a check. The mobile number is always passed to
	// its check, even when empty.
	if (Texts.szEMail[0] != 0 && !UserItemElement.EfficacyEmail(Texts.szEMail, szDescribe, _countof(szDescribe)))
	{
		ShowServiceMessage(szDescribe, MB_ICONERROR, 0);
		if (CWnd* pEdit = Item(IDC_INDIVIDUAL_EMAIL)) pEdit->SetFocus();
		return;
	}
	if (!UserItemElement.EfficacyMobilePhone(Texts.szMobilePhone, szDescribe, _countof(szDescribe)))
	{
		ShowServiceMessage(szDescribe, MB_ICONERROR, 0);
		if (CWnd* pEdit = Item(IDC_INDIVIDUAL_MOBILE_PHONE)) pEdit->SetFocus();
		return;
	}
	// The request keeps its own copy of the texts, so the record is later updated with what was
	// sent and not with what the controls hold by then.
	m_RequestTexts = Texts;
	// The two flags are set as a pair, one on and one off. They decide which packet is sent, which
	// failure text appears and whether a success updates the record.
	m_cbModifyPending = 1;
	m_cbQueryPending = 0;
	StartServiceRequest();
}

VOID CDlgServiceIndividual::SendServiceRequest()
{
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo == NULL) return;
	const tagGlobalUserData* pUserData = pUserInfo->GetGlobalUserData();
	if (m_cbModifyPending != 0)
	{
		BYTE cbBuffer[SERVICE_PACKET_MAX];
		const WORD wSize = BuildModifyIndividual(cbBuffer, sizeof(cbBuffer), pUserData->dwUserID, pUserData->szLogonPass, m_RequestTexts);
		m_MissionManager.SendData(GP_MAIN_USER_SERVICE, GP_SUB_MODIFY_INDIVIDUAL, cbBuffer, wSize);
		// Only the head is wiped, as it holds the password; the blocks behind it carry just the
		// page's texts.
		SecureZeroMemory(cbBuffer, sizeof(CMD_GP_ModifyIndividual));
	}
	else if (m_cbQueryPending != 0)
	{
		CMD_GP_QueryIndividual Request;
		ZeroMemory(&Request, sizeof(Request));
		Request.dwUserID = pUserData->dwUserID;
		CopyFieldText(Request.szPassword, pUserData->szLogonPass);
		m_MissionManager.SendData(GP_MAIN_USER_SERVICE, GP_SUB_QUERY_INDIVIDUAL, &Request, sizeof(Request));
		SecureZeroMemory(&Request, sizeof(Request));
	}
}

VOID CDlgServiceIndividual::OnServiceData(WORD wSubCmdID, const BYTE* pcbData, WORD wDataSize)
{
	if (wSubCmdID != GP_SUB_INDIVIDUAL_DATA) return;
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo == NULL) return;
	// The answer goes straight into the shared user record, from which the controls are then
	// filled. An answer too short to read returns here, before the request is concluded.
	if (!ReadIndividualData(pcbData, wDataSize, *pUserInfo->GetIndividualUserData())) return;
	EnableServiceControls(TRUE);
	FillIndividualControls();
	ConcludeServiceRequest();
}

VOID CDlgServiceIndividual::OnOperateResult(bool bSuccess, LPCWSTR pszDescribe)
{
	if (bSuccess)
	{
		ConcludeServiceRequest();
		// Only the answer to a change carries the texts over: a success that comes while the
		// query is under way must not wipe the record with an empty request.
		CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
		if (pUserInfo != NULL && m_cbModifyPending != 0)
		{
			tagIndividualUserData& Data = *pUserInfo->GetIndividualUserData();
			// The same 12 entries that OnOK read are copied, empty ones included; the two kept
			// texts stay as the server gave them. This precedes SendUserInfoEvent, so the event
			// finds the new data.
			for (size_t i = 0; i < SENT_FIELDS; ++i)
				CopyFieldText(FieldOf(Data, FIELDS[i]), FIELDS[i].nCapacity, FieldOf(m_RequestTexts, FIELDS[i]));
		}
		SendUserInfoEvent();
		ShowServiceMessage(pszDescribe, MB_ICONINFORMATION, 60);
		EnableServiceControls(TRUE);
		return;
	}
	EnableServiceControls(TRUE);
	ConcludeServiceRequest();
	ShowServiceMessage(pszDescribe, MB_ICONERROR, 60);
}

CString CDlgServiceIndividual::GetTimeOutText()
{
	// The query flag alone is enough to choose: whenever a change is requested, OnOK clears it.
	return CString(m_cbQueryPending != 0 ? L"连接服务器超时，用户资料获取失败！" : L"连接服务器超时，用户资料修改失败！");
}

CString CDlgServiceIndividual::GetShutText()
{
	return CString(m_cbQueryPending != 0 ? L"与服务器的连接异常断开了，用户资料获取失败！" : L"与服务器的连接异常断开了，用户资料修改失败！");
}

VOID CDlgServiceIndividual::DrawServiceView(CDC* pDC, INT nWidth, INT nHeight)
{
	CPen Pen(PS_SOLID, 1, SERVICE_FRAME_COLOR);
	CPen* pOldPen = pDC->SelectObject(&Pen);
	// Without a brush Rectangle draws only the outline and leaves the background inside as it is.
	pDC->SelectStockObject(NULL_BRUSH);
	pDC->Rectangle(10, 23, nWidth - 10, 87);
	pDC->Rectangle(10, 100, nWidth - 10, 260);
	pDC->SelectObject(pOldPen);
	const COLORREF crBack = CSkinDialog::m_SkinAttribute.m_crBackGround;
	// The caption starts at y = 94 and crosses the lower frame's top line at y = 100. Opaque text
	// in the dialog's background colour covers that line, and the trailing blank widens the gap
	// after the words.
	pDC->SetBkMode(OPAQUE);
	pDC->SetBkColor(crBack);
	pDC->SetTextColor(CSkinDialog::m_SkinAttribute.m_crControlText);
	pDC->TextOut(29, 94, CString(L"详细信息 "));
	pDC->SetBkMode(TRANSPARENT);
	(void)nHeight;
}
