// CDlgSafeTip: the security tip shown after a logon when the account is bound to no machine.
// IDOK ("设置") asks the frame to open the machine binding page; IDCANCEL ("关闭") closes.
#pragma once
#include "stdafx.h"
#include <PngImage.h>
#include <SkinButton.h>
#include <SkinDialog.h>

#define IDD_DLG_SAFE_TIP 3013

class CDlgSafeTip : public CSkinDialog
{
public:
	explicit CDlgSafeTip(CWnd* pParent = NULL);
	virtual ~CDlgSafeTip();

	virtual BOOL OnInitDialog();
	virtual VOID OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight);

protected:
	CSkinButton m_btOK;
	CSkinButton m_btCancel;
	CPngImage m_ImageBack;
};
