/*
 * Backs the room with a real child window whose state is set from outside and which stores what
 * the frame asks of it. The records and the enter pair come in through InitServerViewItem, later
 * requests pile up in m_Requests, and the close command goes back to the frame. Destroying the
 * window ends in PostNcDestroy, which deletes the object, so a room must be created with new.
 */
#include "../PlatformFrame.h"
#include "RoomPlaceholder.h"
#include "../ServerListData.h"

LPCWSTR CServerViewItem::s_pszStartFailure = NULL;
int CServerViewItem::s_nLiveRooms = 0;

BEGIN_MESSAGE_MAP(CServerViewItem, CWnd)
	ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CServerViewItem::CServerViewItem()
	: m_wServerType(0), m_cbServiceStatus(1), m_bPlaying(false), m_wRoomEnterWord(0),
	  m_dwRoomEnterValue(0), m_nProcessCloses(0)
{
	ZeroMemory(&m_GameKind, sizeof(m_GameKind));
	ZeroMemory(&m_GameServer, sizeof(m_GameServer));
	++s_nLiveRooms;
}

CServerViewItem::~CServerViewItem() { --s_nLiveRooms; }

BOOL CServerViewItem::Create(UINT /*nIDTemplate*/, CWnd* pParentWnd)
{
	return CWnd::CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW)),
		L"", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParentWnd, 0);
}

VOID CServerViewItem::InitServerViewItem(CGameServerItem* pServer, WORD wWord, DWORD dwValue)
{
	// The records and the enter pair are stored before the checks, so a room that throws still
	// reports its server id and names.
	m_GameServer = pServer->m_GameServer;
	if (pServer->m_pGameKindItem != NULL) m_GameKind = pServer->m_pGameKindItem->m_GameKind;
	m_wRoomEnterWord = wWord;
	m_dwRoomEnterValue = dwValue;
	if (m_GameServer.wServerID == 0) throw L"很抱歉，此游戏房间已经关闭了，不允许继续进入！";
	if (s_pszStartFailure != NULL) throw s_pszStartFailure;
	m_cbServiceStatus = 1;
}

bool CServerViewItem::SendInsureRequest(WORD wMain, WORD wSub, VOID* pData, WORD wSize)
{
	Request request;
	request.wMain = wMain;
	request.wSub = wSub;
	// Copies the bytes, so the caller's buffer may go after the call.
	request.Data.assign((BYTE*)pData, (BYTE*)pData + wSize);
	m_Requests.push_back(request);
	return true;
}

bool CServerViewItem::OnGameProcessClose(DWORD)
{
	++m_nProcessCloses;
	m_bPlaying = false;
	return true;
}

BOOL CServerViewItem::OnEraseBkgnd(CDC* pDC)
{
	CRect rc;
	GetClientRect(&rc);
	// The fill comes first because the active mark is drawn over it.
	pDC->FillSolidRect(&rc, RGB(236, 244, 252));
	if (CWndViewItemCtrl::GetInstance() != NULL) CWndViewItemCtrl::GetInstance()->DrawActiveMark(this, pDC);
	return TRUE;
}

void CServerViewItem::PostNcDestroy() { delete this; }

BOOL CServerViewItem::OnCommand(WPARAM wParam, LPARAM lParam)
{
	if (LOWORD(wParam) == IDM_CLOSE_VIEW_ITEM && CPlatformFrame::GetInstance() != NULL)
	{
		CPlatformFrame::GetInstance()->DeleteServerViewItem(this);
		// Returns without touching a member, since the frame may have destroyed this room in the
		// call.
		return TRUE;
	}
	return CWnd::OnCommand(wParam, lParam);
}

BOOL CDlgWhisper::CreateWhisper(LPCTSTR pszTitle)
{
	return CWnd::CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW),
		(HBRUSH)(COLOR_WINDOW + 1)), pszTitle, WS_OVERLAPPEDWINDOW, CRect(40, 40, 360, 280), NULL, 0);
}
