// CDlgDownLoad: the lobby's own client download window, used when the launcher is not there. A
// modeless popup of the main frame with one row per download. Each row is a CDownLoadSink: it
// drives one CDownLoad of DownLoad.dll, writes the body to "<work folder>\DownLoad\<name>.QXD",
// moves the finished file to its name without ".QXD", and starts it (with "/VERYSILENT" for a
// game, without for the lobby itself) only when its Authenticode signature verifies; a file
// that does not verify is removed, nothing runs and the player is told why. When the installer
// has ended the row goes and platform event 20 (a client was installed) is posted with the
// server id and kind id.
#pragma once
#include "stdafx.h"
#include <DownLoad.h>
#include <BitImage.h>
#include <GIFImage.h>
#include <SkinButton.h>
#include <QXArray.h>

#define IDD_DLG_DOWNLOAD        211    // the window's template (button 2 and four hidden ones)
#define IDI_DOWNLOAD_ICON       212    // the window's small icon
#define IDB_DOWNLOAD_ROW        213    // the row frame, 380 x 92
#define IDC_DOWNLOAD_HAND       130    // the cursor over a row (the frame's hand)

// Buttons of the template that stay hidden and disabled.
#define IDC_DOWNLOAD_PAGE_UP    1065
#define IDC_DOWNLOAD_PAGE_DOWN  1067
#define IDC_DOWNLOAD_STOP       1012
#define IDC_DOWNLOAD_RETRY      1013

// The item notice: an item tells its owner that its status changed (wParam the item).
#define WM_DOWNLOAD_ITEM_NOTICE (WM_USER + 100)
// A downloaded installer was refused; the owner tells the player once the download library's
// call has returned (wParam unused).
#define WM_DOWNLOAD_REFUSED     (WM_USER + 101)

// Timers: the strip animation of the window and the installer watch of an item.
#define IDI_DOWNLOAD_ANIMATION  111
#define IDI_DOWNLOAD_INSTALLER  200

// Item status.
#define DOWNLOAD_STATUS_NONE    0      // created, not started
#define DOWNLOAD_STATUS_CONNECT 1      // connecting
#define DOWNLOAD_STATUS_RECEIVE 2      // receiving
#define DOWNLOAD_STATUS_INSTALL 3      // the installer runs
#define DOWNLOAD_STATUS_FAILED  4      // failed (a double click starts it again)
#define DOWNLOAD_STATUS_FINISH  5      // the installer has ended

// The most rows one page shows.
#define DOWNLOAD_MAX_ROWS       100

class CDlgDownLoad;

// The Authenticode check of a downloaded installer (WinVerifyTrust with the generic verify
// action, no UI, no revocation checks): 0 when the file is signed, unchanged since it was signed
// and its chain ends at a trusted root; else the trust provider's error (TRUST_E_NOSIGNATURE,
// TRUST_E_BAD_DIGEST, CERT_E_UNTRUSTEDROOT, ...). The file is read through the open handle.
LONG VerifyInstallerSignature(HANDLE hFile, LPCWSTR pszPath);

// Whether the last part of a server's request path can be a file name in the download folder:
// not empty, no path separator, drive or stream colon, "..", wildcard, quote or control
// character, no trailing dot or blank, no device name (CON, NUL, COM1, ...) and short enough.
bool IsUsableDownLoadName(LPCWSTR pszName);

// One row: one download, its file and its installer.
class CDownLoadSink : public CWnd, public IDownLoadSink
{
public:
	CDownLoadSink();
	virtual ~CDownLoadSink();

	// IUnknownEx: items belong to the window, Release does nothing.
	virtual VOID Release();
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);

	// IDownLoadSink
	virtual bool OnDownLoadError(enDownLoadError DownLoadError);
	virtual bool OnDownLoadStatus(enDownLoadStatus DownLoadStatus);
	virtual bool OnDataStream(const VOID* pcbMailData, WORD wStreamSize);
	virtual bool OnDataInformation(DWORD dwTotalFileSize, LPCWSTR pszEntityTag, LPCWSTR pszLocation);

	VOID SetOwner(CDlgDownLoad* pDlgDownLoad) { m_pDlgDownLoad = pDlgDownLoad; }
	// Starts (or, after a failure, starts again) the download of the kind's installer from the
	// web server; nothing happens unless the item is new or has failed.
	VOID PerformDownLoad(LPCWSTR pszName, WORD wKindID, WORD wServerID);

	BYTE GetStatus() const { return m_cbStatus; }
	DWORD GetReceivedBytes() const { return m_dwDownLoadSize; }
	DWORD GetTotalBytes() const { return m_dwTotalFileSize; }
	WORD GetKindID() const { return m_wKindID; }
	WORD GetServerID() const { return m_wServerID; }
	LPCWSTR GetName() const { return m_szName; }
	// The download file ("....QXD"), empty before the answer named it.
	LPCWSTR GetFilePath() const { return m_szFilePath; }
	// The result of the last signature check (0 also when none was made).
	LONG GetTrustResult() const { return m_lTrustResult; }
	// What the row shows right of the name: "完成 N% <status word>", empty for status 0.
	CString GetProgressText() const;
	// The status word of the table, empty for status 0.
	static LPCWSTR GetStatusWord(BYTE cbStatus);

	// Closes the download without callbacks, the file and the item's window; a running
	// installer is left to run and its handles are closed.
	VOID CloseItem();

protected:
	// Moves the finished file to its name, checks its signature and starts it.
	bool StartInstaller();
	// Download closed, file closed, status failed, owner told.
	VOID FailItem();
	VOID CloseFile();
	VOID CloseInstaller();
	VOID SendNotice();

	afx_msg void OnTimer(UINT_PTR nIDEvent);
	DECLARE_MESSAGE_MAP()

	BYTE m_cbStatus;
	DWORD m_dwDownLoadSize;
	DWORD m_dwTotalFileSize;
	WORD m_wKindID;
	WORD m_wServerID;
	WCHAR m_szName[32];
	WCHAR m_szFilePath[MAX_PATH];
	HANDLE m_hFile;
	LONG m_lTrustResult;
	CDownLoad m_DownLoad;
	CDlgDownLoad* m_pDlgDownLoad;
	HANDLE m_hProcess;
	HANDLE m_hThread;

private:
	CDownLoadSink(const CDownLoadSink&) = delete;
	CDownLoadSink& operator=(const CDownLoadSink&) = delete;
};

class CDlgDownLoad : public CDialog
{
public:
	CDlgDownLoad();
	virtual ~CDlgDownLoad();

	// Adds a row for the kind and starts it, or brings the window forward when the kind has a
	// row already; the window must exist. False when no row could be made.
	bool DownLoadClient(LPCWSTR pszName, WORD wKindID, WORD wServerID);

	// An item's installer did not verify: the player is told once the current call is over.
	VOID ReportRefusedInstaller(LPCWSTR pszName, LONG lTrustResult);

	virtual BOOL OnInitDialog();
	virtual BOOL PreTranslateMessage(MSG* pMsg);

	// Read by the lobby and its tests.
	INT_PTR GetItemCount() const { return m_DownLoadArray.GetCount(); }
	CDownLoadSink* GetItem(INT_PTR nIndex) const { return m_DownLoadArray[nIndex]; }
	CDownLoadSink* SearchItem(WORD wKindID) const;
	WORD GetPageIndex() const { return m_wPageIndex; }
	WORD GetPageCount() const { return m_wPageCount; }
	WORD GetRowsPerPage() const { return m_wRowsPerPage; }
	WORD GetSelectedItem() const { return m_wSelectedItem; }
	WORD GetHoverItem() const { return m_wHoverItem; }
	INT GetRowWidth() const { return m_nRowWidth; }
	INT GetRowHeight() const { return m_nRowHeight; }
	int GetAnimationFrame() const { return m_ImageStatus.GetCurrentIndex(); }
	// The whole window as it is painted, into any device context.
	VOID DrawDownLoadWindow(CDC* pDC);

protected:
	// Every message box of the window goes through here; the pressed button's id.
	virtual INT ShowDownLoadMessage(LPCTSTR pszText, UINT uType);

	// Rows per page, page count, the current page, hover and selection; the window size.
	VOID RectifyWindow();
	// The item under a client point, or 0xFFFF.
	WORD HitTestItem(CPoint point) const;
	VOID DeleteAllItems();

	virtual void OnOK();
	virtual void OnCancel();

	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
	afx_msg void OnWindowPosChanged(WINDOWPOS* lpWndPos);
	afx_msg void OnDestroy();
	afx_msg LRESULT OnItemNotice(WPARAM wParam, LPARAM lParam);
	afx_msg LRESULT OnRefusedInstaller(WPARAM wParam, LPARAM lParam);
	DECLARE_MESSAGE_MAP()

	BYTE m_cbInitialised;
	WORD m_wPageIndex;
	WORD m_wPageCount;
	WORD m_wRowsPerPage;
	WORD m_wSelectedItem;
	WORD m_wHoverItem;
	INT m_nRowWidth;
	INT m_nRowHeight;
	CGIFImageEx m_ImageStatus;
	CBitImage m_ImageRow;
	CSkinButton m_btCancel;
	CQXArray<CDownLoadSink*> m_DownLoadArray;
	CQXArray<CString> m_RefusedMessages;     // waiting to be shown

private:
	CDlgDownLoad(const CDlgDownLoad&) = delete;
	CDlgDownLoad& operator=(const CDlgDownLoad&) = delete;
};
