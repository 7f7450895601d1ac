// Dialog data exchange: DDX_Control binds a control once and its object gets its messages;
// the DDX_ functions move each kind of data both ways; failed validation tells the user and
// keeps the members.
#include "window_test_util.h"
#include "res/dialog_test_ids.h"

namespace {

// Counts how often the object is bound to a window and how often that window is sent WM_SETTEXT,
// which shows that the binding happens once and that the control's messages reach the object.
class CCountingEdit : public CEdit
{
public:
	// DDX_Text can raise this too, so tests compare it with an earlier reading and not with a
	// fixed number.
	int m_nSetText = 0;
	int m_nSubclassed = 0;
protected:
	virtual void PreSubclassWindow() { m_nSubclassed++; }
	// Default() passes the message on to the edit; without it the text would be counted but never
	// set.
	afx_msg LRESULT OnSetText(WPARAM, LPARAM) { m_nSetText++; return Default(); }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingEdit, CEdit)
	ON_MESSAGE(WM_SETTEXT, &CCountingEdit::OnSetText)
END_MESSAGE_MAP()

class CDataDialog : public CDialog
{
public:
	CDataDialog() : CDialog(IDD_DATA) {}
	CCountingEdit m_edit;
	CString m_strName = L"王五";
	int m_nNumber = -17;
	UINT m_nUnsigned = 0;
	long m_lLong = 0;
	DWORD m_dwValue = 0;
	int m_nWhich = 0;         // chooses which member the number edit is exchanged with
	int m_nCheck = BST_CHECKED;
	// A zero-based index within the group that starts at IDC_RADIO1, so 2 selects IDC_RADIO3.
	int m_nRadio = 2;
	int m_nCombo = 1;
	int m_nList = 2;
	// Zero leaves the length check out of the exchange.
	int m_nMaxChars = 0;

protected:
	// The lists are filled before the base call, because that call loads the members into the
	// controls, and indexes 1 and 2 can only be selected once those items exist.
	virtual BOOL OnInitDialog()
	{
		CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_COMBO));
		pCombo->AddString(L"一");
		pCombo->AddString(L"二");
		CListBox* pList = static_cast<CListBox*>(GetDlgItem(IDC_LIST));
		pList->AddString(L"甲");
		pList->AddString(L"乙");
		pList->AddString(L"丙");
		return CDialog::OnInitDialog();
	}
	virtual void DoDataExchange(CDataExchange* pDX)
	{
		CDialog::DoDataExchange(pDX);
		DDX_Control(pDX, IDC_EDIT1, m_edit);
		DDX_Text(pDX, IDC_EDIT1, m_strName);
		// The DDV_ call has to follow the DDX_ call of the same control, since a failed check puts
		// the focus back on the control exchanged last.
		if (m_nMaxChars > 0)
			DDV_MaxChars(pDX, m_strName, m_nMaxChars);
		switch (m_nWhich)
		{
		case 0: DDX_Text(pDX, IDC_NUMBER, m_nNumber); break;
		case 1: DDX_Text(pDX, IDC_NUMBER, m_nUnsigned); break;
		case 2: DDX_Text(pDX, IDC_NUMBER, m_lLong); break;
		case 3: DDX_Text(pDX, IDC_NUMBER, m_dwValue); break;
		}
		DDX_Check(pDX, IDC_CHECK, m_nCheck);
		DDX_Radio(pDX, IDC_RADIO1, m_nRadio);
		DDX_CBIndex(pDX, IDC_COMBO, m_nCombo);
		DDX_LBIndex(pDX, IDC_LIST, m_nList);
	}
};

// Members are constructed in order, so app exists before dlg and outlives it.
struct DdxFixture : public ::testing::Test
{
	afxtest::CTestApp app;   // answers the validation message boxes
	CDataDialog dlg;
	void SetUp() override { ASSERT_TRUE(dlg.Create(IDD_DATA)); }
	void TearDown() override { dlg.DestroyWindow(); }
	CString Text(int nID)
	{
		CString str;
		dlg.GetDlgItemText(nID, str);
		return str;
	}
};

TEST_F(DdxFixture, ControlIsSubclassedOnceAndGetsItsMessages)
{
	HWND hEdit = ::GetDlgItem(dlg.m_hWnd, IDC_EDIT1);
	EXPECT_EQ(hEdit, dlg.m_edit.m_hWnd);
	EXPECT_EQ(&dlg.m_edit, CWnd::FromHandlePermanent(hEdit));
	// Each UpdateData runs DDX_Control again in DoDataExchange, yet the count below must stay 1.
	EXPECT_TRUE(dlg.UpdateData(FALSE));
	EXPECT_TRUE(dlg.UpdateData(TRUE));
	EXPECT_EQ(1, dlg.m_edit.m_nSubclassed);

	int nBefore = dlg.m_edit.m_nSetText;
	::SetWindowText(hEdit, L"直接");
	EXPECT_EQ(nBefore + 1, dlg.m_edit.m_nSetText);
}

TEST_F(DdxFixture, ValuesGoToTheControlsAndBack)
{
	// OnInitDialog loaded the members into the controls.
	EXPECT_STREQ(L"王五", (LPCTSTR)Text(IDC_EDIT1));
	EXPECT_STREQ(L"-17", (LPCTSTR)Text(IDC_NUMBER));
	EXPECT_EQ((UINT)BST_CHECKED, dlg.IsDlgButtonChecked(IDC_CHECK));
	EXPECT_EQ(IDC_RADIO3, dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3));
	EXPECT_EQ(1, (int)dlg.SendDlgItemMessage(IDC_COMBO, CB_GETCURSEL));
	EXPECT_EQ(2, (int)dlg.SendDlgItemMessage(IDC_LIST, LB_GETCURSEL));

	// The user changes everything; saving reads it back.
	dlg.SetDlgItemText(IDC_EDIT1, L"赵六");
	// The blanks around the number are accepted, and 123 is read back.
	dlg.SetDlgItemText(IDC_NUMBER, L" 123 ");
	dlg.CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
	dlg.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
	dlg.SendDlgItemMessage(IDC_COMBO, CB_SETCURSEL, 0);
	dlg.SendDlgItemMessage(IDC_LIST, LB_SETCURSEL, 0);
	ASSERT_TRUE(dlg.UpdateData(TRUE));
	EXPECT_STREQ(L"赵六", (LPCTSTR)dlg.m_strName);
	EXPECT_EQ(123, dlg.m_nNumber);
	EXPECT_EQ(BST_UNCHECKED, dlg.m_nCheck);
	EXPECT_EQ(0, dlg.m_nRadio);
	EXPECT_EQ(0, dlg.m_nCombo);
	EXPECT_EQ(0, dlg.m_nList);
	EXPECT_TRUE(app.m_boxes.empty());
}

TEST_F(DdxFixture, NumbersOfEachTypeParseOrFail)
{
	// long long holds the expected values of all four member types, from INT_MIN to 4294967295.
	struct Row { int nWhich; const wchar_t* pszText; bool bValid; long long nExpected; };
	const Row rows[] = {
		{ 0, L"-2147483648", true, INT_MIN },
		{ 0, L"2147483648", false, 0 },     // too large for an int
		{ 0, L"12a", false, 0 },
		{ 0, L"", false, 0 },
		{ 1, L"4294967295", true, 4294967295LL },
		{ 1, L"-1", false, 0 },             // no sign for an unsigned number
		{ 2, L"  -99\t", true, -99 },
		{ 3, L"7", true, 7 },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(testing::Message() << row.nWhich << " \"" << CW2A(row.pszText) << "\"");
		dlg.m_nWhich = row.nWhich;
		// No valid row expects 1, so a member still at 1 shows that nothing was stored.
		dlg.m_nNumber = 1;
		dlg.m_nUnsigned = 1;
		dlg.m_lLong = 1;
		dlg.m_dwValue = 1;
		app.m_boxes.clear();
		dlg.SetDlgItemText(IDC_NUMBER, row.pszText);
		// Converted to bool first, because UpdateData returns a BOOL.
		EXPECT_EQ(row.bValid, dlg.UpdateData(TRUE) != FALSE);
		long long nGot = 0;
		switch (row.nWhich)
		{
		case 0: nGot = dlg.m_nNumber; break;
		case 1: nGot = dlg.m_nUnsigned; break;
		case 2: nGot = dlg.m_lLong; break;
		case 3: nGot = dlg.m_dwValue; break;
		}
		if (row.bValid)
		{
			EXPECT_EQ(row.nExpected, nGot);
			EXPECT_TRUE(app.m_boxes.empty());
		}
		else
		{
			EXPECT_EQ(1, nGot);   // the member is left as it was
			EXPECT_EQ(1u, app.m_boxes.size());
		}
	}
}

TEST_F(DdxFixture, MaxCharsLimitsTheEditAndRefusesLongerText)
{
	dlg.m_nMaxChars = 4;
	// Loading the controls is also what sends the limit to the edit.
	ASSERT_TRUE(dlg.UpdateData(FALSE));
	EXPECT_EQ(4u, (UINT)dlg.m_edit.SendMessage(EM_GETLIMITTEXT));

	// Text set by the program is not cut by the limit; saving refuses it.
	dlg.m_edit.SetWindowText(L"五个字符了");
	app.m_boxes.clear();
	// The text has five characters against a limit of 4, so the save fails with exactly one
	// message box.
	EXPECT_FALSE(dlg.UpdateData(TRUE));
	EXPECT_EQ(1u, app.m_boxes.size());
}

} // namespace
