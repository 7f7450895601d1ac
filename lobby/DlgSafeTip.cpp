// The security tip: a picture band, two lines of text and two buttons inside the skinned
// dialog's frame.
#include "DlgSafeTip.h"
#include <SkinResourceManager.h>

CDlgSafeTip::CDlgSafeTip(CWnd* pParent) : CSkinDialog(IDD_DLG_SAFE_TIP, pParent)
{
}

CDlgSafeTip::~CDlgSafeTip()
{
}

// The dialog is sized from the skin's insets instead of the template, so the content area is 440 x
// 278 whatever borders the skin has.
BOOL CDlgSafeTip::OnInitDialog()
{
	CSkinDialog::OnInitDialog();
	SetWindowText(L"安全提示");
	m_ImageBack.LoadImage(AfxGetResourceHandle(), L"DLG_SAFE_TIP_BACK");

	m_btOK.SubclassDlgItem(IDOK, this);
	m_btCancel.SubclassDlgItem(IDCANCEL, this);

	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const INT T = Insets.nTBorder, B = Insets.nBBorder, L = Insets.nLBorder, R = Insets.nRBorder;
	SetWindowPos(NULL, 0, 0, 440 + L + R, 278 + T + B, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	CenterWindow();
	const UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE;
	// Buttons are placed from the same L and T as the drawing. They span 270-345 and 357-432 of
	// the 440 wide content.
	m_btOK.SetWindowPos(NULL, L + 270, T + 251, 75, 21, uFlags);
	m_btCancel.SetWindowPos(NULL, L + 357, T + 251, 75, 21, uFlags);
	return FALSE;
}

VOID CDlgSafeTip::OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight)
{
	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const INT T = Insets.nTBorder, L = Insets.nLBorder, R = Insets.nRBorder;

	CSkinResourceManager* pResourceManager = CSkinResourceManager::GetInstance();
	CFont* pOldFont = NULL;
	if (pResourceManager != NULL && pResourceManager->GetDefaultFont().GetSafeHandle() != NULL)
		pOldFont = pDC->SelectObject(&pResourceManager->GetDefaultFont());
	pDC->SetBkMode(TRANSPARENT);
	pDC->SetTextColor(m_SkinAttribute.m_crControlText);

	// The 434 wide picture is centred between the side insets: with nWidth at 440 + L + R it
	// starts 3 pixels right of L.
	if (!m_ImageBack.IsNull())
		m_ImageBack.DrawImage(pDC, L + (nWidth - R - L - 434) / 2, T);
	// TextOut does not wrap, so the sentence is split by hand and the second part drawn 16 pixels
	// lower.
	const CString strLine1(L"检测到您的账号没有进行安全设置，为了使您的账号更加安全，请及时进行安");
	const CString strLine2(L"全设置");
	pDC->TextOut(L + 12, T + 80, strLine1);
	pDC->TextOut(L + 12, T + 96, strLine2);
	if (pOldFont != NULL)
		pDC->SelectObject(pOldFont);
	(void)nHeight;
}
