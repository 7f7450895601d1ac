// Stand-ins for the lobby's own pieces that the main frame holds or opens and that are built
// elsewhere: the plaza view, the own-user panel, the skin colour chooser, the
// close enquiry, the security tip, the account service centre, the logon mission, the bank
// window and the client download window. Each keeps what the frame asked of it; the
// real classes replace this file.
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

class CPlazaViewItem : public CPlaceholderPane
{
public:
	CPlazaViewItem() : CPlaceholderPane(RGB(250, 252, 255)) {}
	BOOL Create(UINT nIDTemplate, CWnd* pParentWnd);
	VOID WebBrowse(LPCTSTR pszUrl) { m_strLastUrl = pszUrl; }
	CString m_strLastUrl;
};

class CWndUserInfoCtrl : public CPlaceholderPane
{
public:
	CWndUserInfoCtrl() : CPlaceholderPane(RGB(232, 240, 250)) {}
	BOOL Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT&, CWnd* pParentWnd, UINT nID);
	static const int PANEL_HEIGHT = 100;
};

// The skin colour chooser: a popup the frame places below its skin button.
class CDlgVeneer : public CWnd
{
public:
	BOOL Create(UINT nIDTemplate, CWnd* pParentWnd);
};

// Modal dialogs of the frame: each answers what the test set in s_nNextResult and counts runs.
class CDlgEnquire
{
public:
	INT_PTR DoModal() { ++s_nRuns; return s_nNextResult; }
	static INT_PTR s_nNextResult;
	static int s_nRuns;
};

class CDlgSafeTip
{
public:
	INT_PTR DoModal() { ++s_nRuns; return s_nNextResult; }
	static INT_PTR s_nNextResult;
	static int s_nRuns;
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

class CMissionLogon
{
public:
	CMissionLogon() : m_bActive(false), m_nShowLogon(0) {}
	// Until the logon is there, the program's main window shows itself as after a logon.
	VOID ShowLogon();
	bool IsActive() const { return m_bActive; }
	bool m_bActive;
	int m_nShowLogon;
};

class IInsureCounterSink
{
public:
	virtual bool PerformInsureRequest(WORD wSubCmdID, VOID* pData, WORD wDataSize, WORD wServerID) = 0;
	virtual bool OnInsureMessage(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;
};

class CDlgInsurePlaza
{
public:
	CDlgInsurePlaza() : m_pSink(NULL), m_nShown(0) { ++s_nLive; }
	~CDlgInsurePlaza() { --s_nLive; }
	VOID SetInsureCounterSink(IInsureCounterSink* pSink) { m_pSink = pSink; }
	VOID ShowInsureView() { ++m_nShown; }
	bool OnServerInsureMessage(WORD wMain, WORD wSub, VOID*, WORD) { m_Messages.push_back(MAKELONG(wSub, wMain)); return true; }
	VOID UpdateUserScore(WORD wServerID, LONGLONG lScore) { m_Scores.push_back({ wServerID, lScore }); }
	IInsureCounterSink* m_pSink;
	int m_nShown;
	std::vector<DWORD> m_Messages;
	std::vector<std::pair<WORD, LONGLONG>> m_Scores;
	static int s_nLive;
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
