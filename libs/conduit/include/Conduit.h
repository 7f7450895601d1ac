// CConduit: the process channel object, a hidden window that receives packets as
// WM_COPYDATA and hands them to the owner's IConduitSink.
#pragma once
#include <afxwin.h>
#include <QXDataQueue.h>
#include "IConduit.h"

class CONDUIT_CLASS CConduit : public CWnd, public IConduit
{
public:
	CConduit();
	virtual ~CConduit();

	// IUnknownEx
	virtual VOID Release();
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);

	// IConduit
	virtual HWND GetConduitWnd();
	virtual bool SetConduitSink(IUnknownEx* pIUnknownEx);
	virtual bool InitializeLink();
	virtual bool UnInitializeLink();
	virtual bool SendData(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);
	virtual bool SendData(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID);
	virtual bool SendCommand(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);
	virtual VOID SetPeerWindow(HWND hWndPeer);
	virtual VOID SetPeerProcess(DWORD dwProcessID);

	// How long a send waits for the receiver before it counts as failed.
	static const UINT SEND_TIMEOUT = 5000;

protected:
	afx_msg LRESULT OnCopyDataMessage(WPARAM wParam, LPARAM lParam);
	afx_msg LRESULT OnMessageAsynchronismData(WPARAM wParam, LPARAM lParam);
	DECLARE_MESSAGE_MAP()

private:
	bool SendPacket(HWND hWndServer, ULONG_PTR dwKind, WORD wMainCmdID, WORD wSubCmdID,
		const VOID* pData, WORD wDataSize);
	// The sender window a message names, when it is a window; NULL otherwise.
	static HWND SenderWindow(WPARAM wParam);
	// Whether the peer filter lets a packet that names this sender through.
	bool IsAcceptedSender(HWND hWndSend) const;

	CQXDataQueue m_DataQueue;
	IConduitSink* m_pIConduitSink;
	HWND m_hWndPeer;
	DWORD m_dwPeerProcessID;
};
