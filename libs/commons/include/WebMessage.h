// CWebMessage: a one-line notice strip. It draws a fixed notice on its background colour and is
// the sink of a download whose body it collects (nothing in the suite starts that download).
#pragma once
#include "CommonsDefs.h"
#include <HttpDownLoad.h>

// The largest body the strip takes: a notice, not a file.
#define WEB_MESSAGE_MAX_BODY   (64 * 1024)

class COMMONS_CLASS CWebMessage : public CWnd, public IDownLoadSink
{
public:
	CWebMessage();
	virtual ~CWebMessage();

	// IUnknownEx: the strip belongs to its owner; Release does nothing.
	virtual VOID Release() {}
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);

	// IDownLoadSink
	virtual bool OnDownLoadError(enDownLoadError DownLoadError) { return true; }
	virtual bool OnDownLoadStatus(enDownLoadStatus DownLoadStatus) { return true; }
	// Appends to the body; false without a body buffer or when the data would pass its size.
	virtual bool OnDataStream(const VOID* pcbMailData, WORD wStreamSize);
	// A new body buffer of the announced size (the previous one freed); false, and no buffer,
	// for a size of 0 or above WEB_MESSAGE_MAX_BODY or when it cannot be allocated.
	virtual bool OnDataInformation(DWORD dwTotalFileSize, LPCWSTR pszEntityTag, LPCWSTR pszLocation);

	VOID SetBackColor(COLORREF crBackColor) { m_crBackColor = crBackColor; }
	COLORREF GetBackColor() const { return m_crBackColor; }
	DWORD GetReceivedSize() const { return m_dwRecvSize; }
	DWORD GetExpectedSize() const { return m_dwDownLoadSize; }
	const BYTE* GetBody() const { return m_pcbDataBuffer; }

	// The fixed notice the strip shows.
	static LPCTSTR GetNoticeText();

protected:
	afx_msg void OnPaint();
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	DECLARE_MESSAGE_MAP()

	COLORREF m_crBackColor;
	DWORD m_dwRecvSize;
	DWORD m_dwDownLoadSize;
	BYTE* m_pcbDataBuffer;
	CDownLoad m_DownLoad;

private:
	VOID FreeBody();

	CWebMessage(const CWebMessage&) = delete;
	CWebMessage& operator=(const CWebMessage&) = delete;
};
