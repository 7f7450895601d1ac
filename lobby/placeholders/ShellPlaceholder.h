// Stand-ins for the lobby's own pieces that the main frame holds or opens and that are built
// elsewhere. Each keeps what the frame asked of it; the real classes replace this file.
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

// The own-user panel is the real one.
#include "../WndUserInfoCtrl.h"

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
