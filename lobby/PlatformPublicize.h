// CPlatformPublicize: the lobby's banner pane. A web pane that shows a white picture while its
// page loads, can draw a one-pixel border round itself, and shows a local page of the lobby's
// own (a file) when the web page fails.
#pragma once
#include "stdafx.h"
#include <WebPublicize.h>

#define PUBLICIZE_NO_BORDER     ((COLORREF)-1)

class CPlatformPublicize : public CWebPublicize
{
public:
	CPlatformPublicize();
	virtual ~CPlatformPublicize();

	// PUBLICIZE_NO_BORDER: none. Repaints the pane (without erasing) when it exists.
	VOID SetBorderColor(COLORREF crBorder);
	// The local page shown after a failure; an empty path or NULL: none. At most 259 characters
	// are kept.
	VOID SetLocalFilePath(LPCTSTR pszLocalFile);

	COLORREF GetBorderColor() const { return m_crBorder; }
	LPCTSTR GetLocalFilePath() const { return m_szLocalFile; }
	bool IsShowingLocalPage() const { return m_bLocalPage; }

protected:
	// A failure with a local page set goes to that page, once per web navigation: a local page
	// that fails too leaves the error shown.
	virtual VOID OnBrowserStatus(BYTE cbStatus);
	// The client area, 1 pixel smaller on every side with a border.
	virtual VOID GetWebBrowserRect(CRect& rcWebBrowser);
	// White, the loading picture centred, and the border.
	virtual VOID DrawPublicizeView(CDC* pDC, INT nWidth, INT nHeight, BYTE cbStatus);

	// The browser's events before the web pane's: the local page is let through and shown; all
	// else goes on to the web pane.
	afx_msg BOOL OnBeforeNavigate2Local(LPDISPATCH pDisp, VARIANT* pURL, VARIANT* pFlags,
		VARIANT* pTargetFrameName, VARIANT* pPostData, VARIANT* pHeaders, BOOL* pbCancel);
	afx_msg BOOL OnDocumentCompleteLocal(LPDISPATCH pDisp, VARIANT* pURL);
	DECLARE_EVENTSINK_MAP()

	bool IsLocalPageAddress(const VARIANT* pURL) const;
	VOID NavigateLocalPage();

	COLORREF m_crBorder;
	WCHAR m_szLocalFile[MAX_PATH];
	bool m_bLocalPage;       // the local page is being shown or loaded
	bool m_bLocalTried;      // the local page was tried since the last web navigation
};
