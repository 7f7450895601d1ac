// The skinned edits: their flat border painted in place of the system's edge, and their
// colours given through the reflected colour request.
#include "SkinEdit.h"

BEGIN_MESSAGE_MAP(CSkinEdit, CEdit)
	ON_WM_NCPAINT()
	ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSkinEditEx, CSkinEdit)
	ON_WM_NCPAINT()
	ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace {

// A device context of the whole window whose origin is the client area's top-left corner, so
// that the border area lies at negative client coordinates. A client device context of the
// edit is clipped to the client area on this platform and cannot reach the border.
class CBorderDC : public CWindowDC
{
public:
	explicit CBorderDC(CWnd* pWnd) : CWindowDC(pWnd)
	{
		CRect rcWindow;
		pWnd->GetWindowRect(&rcWindow);
		CPoint ptClient(0, 0);
		pWnd->ClientToScreen(&ptClient);
		SetViewportOrg(ptClient.x - rcWindow.left, ptClient.y - rcWindow.top);
	}
};

// A colour of its own, or the attribute's where it holds -1.
COLORREF OwnOrShared(COLORREF crOwn, COLORREF crShared)
{
	return crOwn == COLORREF(-1) ? crShared : crOwn;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CSkinEdit

CSkinEdit::CSkinEdit()
{
}

CSkinEdit::~CSkinEdit()
{
}

VOID CSkinEdit::DrawControlView(CDC* pDC, COLORREF crBorder, COLORREF crBack)
{
	CRect rcWindow;
	GetWindowRect(&rcWindow);
	ScreenToClient(&rcWindow);

	const COLORREF crOuter = (GetExStyle() & WS_EX_CLIENTEDGE) ? crBorder : crBack;
	pDC->Draw3dRect(&rcWindow, crOuter, crOuter);
	rcWindow.DeflateRect(1, 1);
	pDC->Draw3dRect(&rcWindow, crBack, crBack);
}

void CSkinEdit::OnNcPaint()
{
	// No default processing: the system's edge is not drawn.
	CBorderDC ClientDC(this);
	if (IsWindowEnabled())
		DrawControlView(&ClientDC, m_SkinAttribute.m_crEnableBorder, m_SkinAttribute.m_crEnableBack);
	else
		DrawControlView(&ClientDC, m_SkinAttribute.m_crDisableBorder,
			m_SkinAttribute.m_crDisableBack);
}

HBRUSH CSkinEdit::CtlColor(CDC* pDC, UINT nCtlColor)
{
	if (IsWindowEnabled())
	{
		pDC->SetBkColor(m_SkinAttribute.m_crEnableBack);
		pDC->SetTextColor(m_SkinAttribute.m_crEnableText);
		return static_cast<HBRUSH>(m_SkinAttribute.m_brEnable.GetSafeHandle());
	}
	pDC->SetBkColor(m_SkinAttribute.m_crDisableBack);
	pDC->SetTextColor(m_SkinAttribute.m_crDisableText);
	return static_cast<HBRUSH>(m_SkinAttribute.m_brDisable.GetSafeHandle());
}

// ---------------------------------------------------------------------------------------------
// CSkinEditEx

CSkinEditEx::CSkinEditEx()
	: m_crEnableBack(m_SkinAttribute.m_crEnableBack),
	  m_crDisableBack(m_SkinAttribute.m_crDisableBack),
	  m_crEnableText(m_SkinAttribute.m_crEnableText),
	  m_crDisableText(m_SkinAttribute.m_crDisableText),
	  m_crEnableBorder(m_SkinAttribute.m_crEnableBorder),
	  m_crDisableBorder(m_SkinAttribute.m_crDisableBorder)
{
}

CSkinEditEx::~CSkinEditEx()
{
	m_brEnable.DeleteObject();
	m_brDisable.DeleteObject();
}

VOID CSkinEditEx::SetEnableColor(COLORREF crText, COLORREF crBack, COLORREF crBorder)
{
	m_crEnableText = crText;
	m_crEnableBack = crBack;
	m_crEnableBorder = crBorder;
	m_brEnable.DeleteObject();
	m_brEnable.CreateSolidBrush(crBack);
	RedrawEdit();
}

VOID CSkinEditEx::SetDisableColor(COLORREF crText, COLORREF crBack, COLORREF crBorder)
{
	m_crDisableText = crText;
	m_crDisableBack = crBack;
	m_crDisableBorder = crBorder;
	m_brDisable.DeleteObject();
	m_brDisable.CreateSolidBrush(crBack);
	RedrawEdit();
}

VOID CSkinEditEx::RedrawEdit()
{
	if (GetSafeHwnd() != NULL)
		RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
}

void CSkinEditEx::OnNcPaint()
{
	CBorderDC ClientDC(this);
	if (IsWindowEnabled())
		DrawControlView(&ClientDC,
			OwnOrShared(m_crEnableBorder, m_SkinAttribute.m_crEnableBorder),
			OwnOrShared(m_crEnableBack, m_SkinAttribute.m_crEnableBack));
	else
		DrawControlView(&ClientDC,
			OwnOrShared(m_crDisableBorder, m_SkinAttribute.m_crDisableBorder),
			OwnOrShared(m_crDisableBack, m_SkinAttribute.m_crDisableBack));
}

HBRUSH CSkinEditEx::CtlColor(CDC* pDC, UINT nCtlColor)
{
	if (IsWindowEnabled())
	{
		pDC->SetBkColor(OwnOrShared(m_crEnableBack, m_SkinAttribute.m_crEnableBack));
		pDC->SetTextColor(OwnOrShared(m_crEnableText, m_SkinAttribute.m_crEnableText));
		if (m_brEnable.GetSafeHandle() != NULL)
			return static_cast<HBRUSH>(m_brEnable.GetSafeHandle());
		return static_cast<HBRUSH>(m_SkinAttribute.m_brEnable.GetSafeHandle());
	}
	pDC->SetBkColor(OwnOrShared(m_crDisableBack, m_SkinAttribute.m_crDisableBack));
	pDC->SetTextColor(OwnOrShared(m_crDisableText, m_SkinAttribute.m_crDisableText));
	if (m_brDisable.GetSafeHandle() != NULL)
		return static_cast<HBRUSH>(m_brDisable.GetSafeHandle());
	return static_cast<HBRUSH>(m_SkinAttribute.m_brDisable.GetSafeHandle());
}
