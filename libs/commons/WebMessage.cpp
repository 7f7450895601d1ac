// The notice strip.
#include "WebMessage.h"
#include <SkinResourceManager.h>
#include <atlimage.h>
#include <new>
#include <string.h>

// Paints a fixed one-line notice through an off-screen picture and, separately, collects a
// download into a heap buffer. OnDataInformation has to come first, since it allocates the buffer
// and sets the size that OnDataStream checks each chunk against; FreeBody puts both back to the
// empty state. The painted text does not depend on the downloaded bytes.
BEGIN_MESSAGE_MAP(CWebMessage, CWnd)
	ON_WM_PAINT()
	ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// A dark blue-grey, on which the yellow notice reads well.
CWebMessage::CWebMessage()
	: m_crBackColor(RGB(40, 64, 96)), m_dwRecvSize(0), m_dwDownLoadSize(0), m_pcbDataBuffer(NULL)
{
}

CWebMessage::~CWebMessage()
{
	FreeBody();
}

VOID* CWebMessage::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(IDownLoadSink, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(IDownLoadSink, Guid, dwQueryVer);
	return NULL;
}

VOID CWebMessage::FreeBody()
{
	delete[] m_pcbDataBuffer;
	m_pcbDataBuffer = NULL;
	m_dwRecvSize = 0;
	m_dwDownLoadSize = 0;
}

bool CWebMessage::OnDataInformation(DWORD dwTotalFileSize, LPCWSTR, LPCWSTR)
{
	// A new announcement discards what an earlier download left, even when the new size is then
	// refused.
	FreeBody();
	if (dwTotalFileSize == 0 || dwTotalFileSize > WEB_MESSAGE_MAX_BODY) return false;
	m_pcbDataBuffer = new (std::nothrow) BYTE[dwTotalFileSize];
	if (m_pcbDataBuffer == NULL) return false;
	m_dwDownLoadSize = dwTotalFileSize;
	return true;
}

bool CWebMessage::OnDataStream(const VOID* pcbMailData, WORD wStreamSize)
{
	if (m_pcbDataBuffer == NULL) return false;
	// The received count stays at or below the announced size, so the subtraction cannot wrap.
	// With 1000 announced and 900 received, a chunk of 101 is refused and one of 100 fills the
	// buffer exactly.
	if (wStreamSize > m_dwDownLoadSize - m_dwRecvSize) return false;
	if (wStreamSize > 0 && pcbMailData == NULL) return false;
	memcpy(m_pcbDataBuffer + m_dwRecvSize, pcbMailData, wStreamSize);
	m_dwRecvSize += wStreamSize;
	return true;
}

LPCTSTR CWebMessage::GetNoticeText()
{
	return L"系统消息：Corvu游戏家园新版本即将推出";
}

BOOL CWebMessage::OnEraseBkgnd(CDC*)
{
	// Claims the erase as done: OnPaint covers the whole client area, and a separate erase would
	// flicker.
	return TRUE;
}

void CWebMessage::OnPaint()
{
	CPaintDC dc(this);
	CRect rcClient;
	GetClientRect(&rcClient);
	if (rcClient.IsRectEmpty()) return;

	CImage ImageBuffer;
	if (!ImageBuffer.Create(rcClient.Width(), rcClient.Height(), 16)) return;
	HDC hBufferDC = ImageBuffer.GetDC();
	if (hBufferDC == NULL) return;
	CDC* pBufferDC = CDC::FromHandle(hBufferDC);
	pBufferDC->FillSolidRect(&rcClient, m_crBackColor);
	pBufferDC->SetBkMode(TRANSPARENT);
	pBufferDC->SetTextColor(RGB(255, 255, 0));
	CFont* pOldFont = NULL;
	CSkinResourceManager* pResources = CSkinResourceManager::GetInstance();
	if (pResources != NULL && pResources->GetDefaultFont().GetSafeHandle() != NULL)
		pOldFont = pBufferDC->SelectObject(&pResources->GetDefaultFont());
	CRect rcText = rcClient;
	rcText.left += 5;
	pBufferDC->DrawText(GetNoticeText(), -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
	if (pOldFont != NULL) pBufferDC->SelectObject(pOldFont);
	dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), pBufferDC, 0, 0, SRCCOPY);
	ImageBuffer.ReleaseDC();
}
