// A skinned dialog holding every skinned control, shown on the test display over a plain
// background; what the screen shows is kept as a picture beside the test programs
// ("veneer_dialog_showcase.bmp") and checked: the cut corners show the background, the frame,
// caption and body are the dialog's, and the edits show their own colours per state.
#include <Veneer.h>
#include <MessagePump.h>
#include <dib_target.h>
#include <screenshot.h>
#include <gtest/gtest.h>
#include <cstdio>
#include "res/dialog_test_ids.h"

namespace {

const COLORREF BACKGROUND = RGB(10, 200, 10);
const COLORREF BODY = RGB(231, 231, 247);

class ShowcaseDialog : public CSkinDialog
{
public:
	ShowcaseDialog() : CSkinDialog(IDD_SKIN_SHOWCASE, NULL) {}
	~ShowcaseDialog() { if (GetSafeHwnd() != NULL) DestroyWindow(); }

	CSkinEdit m_EditEnabled, m_EditDisabled, m_EditReadOnly;
	CSkinComboBox m_Combo;
	CSkinButton m_Ok, m_Cancel;

	BOOL OnInitDialog() override
	{
		CSkinDialog::OnInitDialog();
		m_EditEnabled.SubclassDlgItem(IDC_EDIT_ENABLED, this);
		m_EditDisabled.SubclassDlgItem(IDC_EDIT_DISABLED, this);
		m_EditReadOnly.SubclassDlgItem(IDC_EDIT_READONLY, this);
		m_Combo.SubclassDlgItem(IDC_COMBO, this);
		m_Ok.SubclassDlgItem(IDOK, this);
		m_Cancel.SubclassDlgItem(IDCANCEL, this);
		m_EditEnabled.SetWindowText(L"player01");
		m_EditDisabled.SetWindowText(L"不可用");
		m_EditReadOnly.SetWindowText(L"只读");
		m_Combo.AddString(L"第一项");
		m_Combo.AddString(L"第二项");
		m_Combo.SetCurSel(0);
		return FALSE;
	}
};

class Background : public CWnd
{
public:
	Background()
	{
		CreateEx(0, NULL, L"background", WS_POPUP | WS_VISIBLE, CRect(0, 0, 520, 400), NULL, 0);
	}
	~Background() { if (GetSafeHwnd() != NULL) DestroyWindow(); }
protected:
	afx_msg BOOL OnEraseBkgnd(CDC* pDC)
	{
		CRect rc;
		GetClientRect(&rc);
		pDC->FillSolidRect(&rc, BACKGROUND);
		return TRUE;
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Background, CWnd)
	ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

using kivo_test::Capture;
using kivo_test::SaveBitmap;

// A point of a control, in the dialog's coordinates.
CPoint InControl(CWnd& dlg, CWnd& control, int x, int y)
{
	CPoint pt(x, y);
	control.ClientToScreen(&pt);
	dlg.ScreenToClient(&pt);
	return pt;
}

} // namespace

TEST(SkinDialogShowcase, EveryControlInASkinnedDialogOnTheScreen)
{
	CSkinResourceManager* pResources = CSkinResourceManager::GetInstance();
	ASSERT_NE(nullptr, pResources);
	tagSkinRenderInfo info;
	info.wColorH = 203;
	info.dRectifyS = 0.0;
	info.dRectifyB = 0.0;
	pResources->SetSkinResource(info);

	Background background;
	ShowcaseDialog dlg;
	ASSERT_TRUE(dlg.Create(IDD_SKIN_SHOWCASE, NULL));
	dlg.SetWindowPos(&CWnd::wndTopMost, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
	dlg.UpdateWindow();

	// Every control is bound to its skinned object and stands inside the client insets.
	const tagEncircleInfo& inset = CSkinDialog::m_SkinAttribute.m_EncircleInfoClient;
	CRect rcClient;
	dlg.GetClientRect(&rcClient);
	CRect rcInside(inset.nLBorder, inset.nTBorder, rcClient.right - inset.nRBorder,
		rcClient.bottom - inset.nBBorder);
	CWnd* controls[] = { &dlg.m_EditEnabled, &dlg.m_EditDisabled, &dlg.m_EditReadOnly,
		&dlg.m_Combo, &dlg.m_Ok, &dlg.m_Cancel };
	for (CWnd* pControl : controls)
	{
		ASSERT_NE(nullptr, pControl->GetSafeHwnd());
		EXPECT_EQ(pControl, CWnd::FromHandlePermanent(pControl->GetSafeHwnd()));
		CRect rc;
		pControl->GetWindowRect(&rc);
		dlg.ScreenToClient(&rc);
		EXPECT_TRUE(rcInside.PtInRect(rc.TopLeft()) && rcInside.PtInRect(rc.BottomRight()))
			<< pControl->GetDlgCtrlID();
	}

	CRect rcWindow;
	dlg.GetWindowRect(&rcWindow);
	DibTarget shot(rcWindow.Width(), rcWindow.Height());
	const CPoint ptBody(rcClient.Width() / 2 + 60, rcClient.Height() - 14);
	const CPoint ptDisabled = InControl(dlg, dlg.m_EditDisabled, 110, 3);
	const CPoint ptReadOnly = InControl(dlg, dlg.m_EditReadOnly, 110, 3);
	const COLORREF crDisabled = CSkinEdit::m_SkinAttribute.m_crDisableBack;
	const COLORREF crEnabled = CSkinEdit::m_SkinAttribute.m_crEnableBack;
	const bool bShown = kivo_test::PumpUntil([&] {
		Capture(dlg, shot);
		return shot.At(ptBody.x, ptBody.y) == BODY && shot.At(0, 0) == BACKGROUND &&
			shot.At(ptDisabled.x, ptDisabled.y) == crDisabled &&
			shot.At(ptReadOnly.x, ptReadOnly.y) == crEnabled;
	}, 5000);
	EXPECT_TRUE(SaveBitmap(shot, "veneer_dialog_showcase.bmp"));
	ASSERT_TRUE(bShown);

	// The cut top corners show the background; the bottom corners are the frame's.
	EXPECT_EQ(BACKGROUND, shot.At(shot.width() - 1, 0));
	EXPECT_NE(BACKGROUND, shot.At(0, shot.height() - 1));
	EXPECT_NE(BACKGROUND, shot.At(4, 0));
	// The caption in white.
	int nWhite = 0;
	for (int y = 8; y < 20; ++y)
		for (int x = 6; x < 60; ++x)
			if (shot.At(x, y) == RGB(255, 255, 255)) ++nWhite;
	EXPECT_GT(nWhite, 10);
	// The label stands on the dialog's body colour.
	CRect rcLabel;
	dlg.GetDlgItem(IDC_LABEL)->GetWindowRect(&rcLabel);
	dlg.ScreenToClient(&rcLabel);
	EXPECT_EQ(BODY, shot.At(rcLabel.right - 1, rcLabel.bottom - 1));
}
