// CDlgServiceItem: the base of the account service centre's pages. A page is a child dialog of
// the centre and a mission with a lobby-server connection of its own: it opens it when it
// sends a request and gives it up when the answer has come. The base keeps the request
// pattern that every page shares (send on link, the next server on a failed link or a broken
// connection, the controls disabled while a request is under way, the operation result of
// sub 900 / 901) and the page's look (background, frame and title like a group box).
#pragma once
#include "stdafx.h"
#include <MissionManager.h>
#include <ServiceRecords.h>

// The frame colour of the centre and its pages.
#define SERVICE_FRAME_COLOR RGB(15, 119, 148)

class CDlgServiceItem : public CDialog, public CMissionItem
{
public:
	CDlgServiceItem(UINT uTemplateID, LPCWSTR pszTitle);
	virtual ~CDlgServiceItem();

	// Creates the page's window in the parent at the rectangle, shown; false when it fails.
	bool CreateServiceItem(CWnd* pParentWnd, const CRect& rcItem);
	LPCWSTR GetServiceTitle() const { return m_pszTitle; }
	// The page's own connection (the tests point it at a server).
	CMissionManager& GetServiceMission() { return m_MissionManager; }
	// A request of the page is under way.
	bool IsRequestPending() const { return m_bRequestPending; }

	// Every box of the pages goes through this function (a test puts a recorder here); the
	// default runs the suite's message box over the page. Its result is the button pressed.
	typedef int (*PFN_SERVICE_MESSAGE)(CWnd* pOwner, LPCWSTR pszText, UINT uType, UINT nElapse);
	static PFN_SERVICE_MESSAGE s_pfnShowMessage;
	static int DefaultShowMessage(CWnd* pOwner, LPCWSTR pszText, UINT uType, UINT nElapse);

	// The describe text of an operation result: from offset 4 to its terminator or the end of
	// the packet, at most 127 characters.
	static CString OperateText(const VOID* pData, WORD wDataSize);

	// CMissionItem.
	bool OnEventMissionLink(INT nErrorCode) override;
	bool OnEventMissionShut(BYTE cbShutReason) override;
	bool OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize) override;

protected:
	virtual BOOL OnInitDialog();
	// Escape inside a page closes nothing; Enter is each page's own request.
	virtual VOID OnCancel() {}
	virtual VOID OnOK() {}

	// What the pages fill in.
	virtual VOID SendServiceRequest() = 0;
	virtual VOID EnableServiceControls(BOOL bEnable) = 0;
	virtual VOID OnOperateResult(bool bSuccess, LPCWSTR pszDescribe) = 0;
	// Another packet of main 3 (the detailed data); ignored here.
	virtual VOID OnServiceData(WORD wSubCmdID, const BYTE* pcbData, WORD wDataSize) {}
	// The texts of a failed link and of a broken connection when no server is left.
	virtual CString GetTimeOutText() = 0;
	virtual CString GetShutText() = 0;
	// The request ended without an answer (no server left, or the connection closed).
	virtual VOID OnRequestDropped() {}
	// Drawn after the page's frame and title.
	virtual VOID DrawServiceView(CDC* pDC, INT nWidth, INT nHeight) {}

	// Starts a request: pending, controls disabled, the connection asked for; when that
	// fails the controls are enabled again at once and false is returned.
	bool StartServiceRequest();
	// Ends the request: no longer pending, the connection given up.
	VOID ConcludeServiceRequest();
	// A box over the page; an empty text shows none.
	int ShowServiceMessage(LPCWSTR pszText, UINT uType, UINT nElapse);
	// Platform event 3: the signed-in user's data changed.
	static VOID SendUserInfoEvent();
	// A control of the page, NULL when it is missing.
	CWnd* Item(UINT nID) { return GetDlgItem(nID); }
	VOID EnableItem(UINT nID, BOOL bEnable);
	// Places a child at a page position.
	VOID PlaceItem(UINT nID, INT x, INT y, INT cx, INT cy);

	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	DECLARE_MESSAGE_MAP()

	CMissionManager m_MissionManager;
	bool m_bRequestPending;
	const UINT m_uTemplateID;
	LPCWSTR const m_pszTitle;
};

// A secret into the registry key with the per-user data protection (an empty text stores an
// empty block); when it cannot be protected the value is removed, so that no clear form is left.
class CQXRegKey;
VOID WriteServiceProtectedValue(CQXRegKey& RegKey, LPCWSTR pszName, LPCWSTR pszText);
