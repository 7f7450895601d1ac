// CDlgBrowser: a modal skinned dialog that shows one page of the web server, "<base>/<page>",
// in a web pane that fills the frame's inside. Esc and Enter do not end it: only the frame's
// close button does. An address longer than MAX_WEB_ADDRESS - 1 characters is not cut short
// and navigated to: the pane shows its error status instead.
#pragma once
#include "CommonsDefs.h"
#include "WebPublicize.h"
#include <SkinDialog.h>

// The dialog's template in Commons.dll and its pane's id.
#define IDD_COMMONS_BROWSER   2007
#define IDC_WEB_PUBLICIZE     100

class COMMONS_CLASS CDlgBrowser : public CSkinDialog
{
public:
	CDlgBrowser();
	virtual ~CDlgBrowser();

	// Stores the caption, the page path and the size (0 in either: the template's size), and
	// runs the dialog modally with the template of Commons.dll.
	VOID CreateBrowserControl(LPCTSTR pszTitle, LPCTSTR pszBrowserUrl, CSize SizeWindow);
	// Places the web pane for the client size inside the frame's borders.
	VOID RectifyControl(INT nWidth, INT nHeight);

	// "<base>/<page>" into a buffer of cchURL characters; false (and an empty text) when it
	// does not fit.
	static bool FormPageAddress(LPCTSTR pszBase, LPCTSTR pszPage, LPWSTR pszURL, UINT cchURL);

	virtual BOOL OnInitDialog();
	virtual BOOL PreTranslateMessage(MSG* pMsg);

	CWebPublicize& GetWebPublicize() { return m_WebPublicize; }

protected:
	virtual VOID OnOK();
	afx_msg void OnSize(UINT nType, int cx, int cy);
	DECLARE_MESSAGE_MAP()

	INT m_nWidth;
	INT m_nHeight;
	CString m_strTitle;
	CString m_strBrowserUrl;
	CWebPublicize m_WebPublicize;

private:
	bool m_bInitialised;

	CDlgBrowser(const CDlgBrowser&) = delete;
	CDlgBrowser& operator=(const CDlgBrowser&) = delete;
};
