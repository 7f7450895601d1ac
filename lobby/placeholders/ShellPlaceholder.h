// Stand-ins for the lobby's own pieces that the main frame holds or opens and that are built
// elsewhere: the own-user panel, the account service centre and the client download window.
// Each keeps what the frame asked of it; the real classes replace this file.
#pragma once
#include <afxwin.h>
#include <string>
#include <vector>

class CGameServerItem;

// A plain child window of a fixed colour (the placeholders that the frame lays out).
class CPlaceholderPane : public CWnd
{
public:
	explicit CPlaceholderPane(COLORREF crFill) : m_crFill(crFill) {}
	BOOL CreatePane(DWORD dwStyle, CWnd* pParentWnd, UINT nID);
	COLORREF m_crFill;
protected:
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	DECLARE_MESSAGE_MAP()
};

class CWndUserInfoCtrl : public CPlaceholderPane
{
public:
	CWndUserInfoCtrl() : CPlaceholderPane(RGB(232, 240, 250)) {}
	BOOL Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT&, CWnd* pParentWnd, UINT nID);
	static const int PANEL_HEIGHT = 100;
};

class CDlgService
{
public:
	CDlgService() : m_nInitialPage(0) {}
	VOID SetInitialPage(int nPage) { m_nInitialPage = nPage; }
	INT_PTR DoModal() { s_Pages.push_back(m_nInitialPage); return IDCANCEL; }
	int m_nInitialPage;
	static std::vector<int> s_Pages;     // the initial page of every run
};

// The client download window: asked to fetch a client when the launcher cannot.
class CDlgDownLoad
{
public:
	bool DownLoadClient(LPCTSTR pszName, WORD wKindID, WORD wServerID)
	{
		s_DownLoads.push_back({ pszName, wKindID, wServerID });
		return true;
	}
	struct DownLoad { std::wstring strName; WORD wKindID; WORD wServerID; };
	static std::vector<DownLoad> s_DownLoads;
};
