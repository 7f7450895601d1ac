// The process channel: packets out by WM_COPYDATA, packets in through the window's handlers.
#include "Conduit.h"
#include <string.h>

#pragma pack(push, 1)

// A queued packet as the channel keeps it until its posted message is processed.
struct tagQueuedHead
{
	DWORD dwSendWindow;   // the sender window, 0 when the message named none
	WORD wDataSize;
	WORD wSubCmdID;
	WORD wMainCmdID;
};
static_assert(sizeof(tagQueuedHead) == 10, "tagQueuedHead is 10 bytes");

#pragma pack(pop)

namespace {

const UINT kConduitControlID = 100;
// The largest record taken out of the queue: head and the largest packet data (10244 bytes
// with the queue's own head).
const WORD kDrainBufferSize = sizeof(tagQueuedHead) + IPC_MAX_DATA;

} // namespace

BEGIN_MESSAGE_MAP(CConduit, CWnd)
	ON_MESSAGE(WM_COPYDATA, &CConduit::OnCopyDataMessage)
	ON_MESSAGE(WM_IPC_QUEUED_DATA, &CConduit::OnMessageAsynchronismData)
END_MESSAGE_MAP()

CConduit::CConduit() : m_pIConduitSink(NULL), m_hWndPeer(NULL), m_dwPeerProcessID(0)
{
}

CConduit::~CConduit()
{
	if (m_hWnd != NULL) DestroyWindow();
}

VOID CConduit::Release()
{
	delete this;
}

VOID* CConduit::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(IConduit, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(IConduit, Guid, dwQueryVer);
	return NULL;
}

HWND CConduit::GetConduitWnd()
{
	return m_hWnd;
}

bool CConduit::SetConduitSink(IUnknownEx* pIUnknownEx)
{
	if (pIUnknownEx == NULL)
	{
		m_pIConduitSink = NULL;
		return true;
	}
	m_pIConduitSink = QUERY_OBJECT_PTR_INTERFACE(pIUnknownEx, IConduitSink);
	return m_pIConduitSink != NULL;
}

bool CConduit::InitializeLink()
{
	if (m_pIConduitSink == NULL) return false;
	if (m_hWnd != NULL) return true;

	CRect rcCreate(0, 0, 0, 0);
	return Create(NULL, NULL, WS_CHILD, rcCreate, GetDesktopWindow(), kConduitControlID) != FALSE;
}

bool CConduit::UnInitializeLink()
{
	m_DataQueue.RemoveData(false);
	if (m_hWnd != NULL) DestroyWindow();
	return true;
}

VOID CConduit::SetPeerWindow(HWND hWndPeer)
{
	m_hWndPeer = hWndPeer;
}

VOID CConduit::SetPeerProcess(DWORD dwProcessID)
{
	m_dwPeerProcessID = dwProcessID;
}

bool CConduit::SendData(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize)
{
	return SendPacket(hWndServer, IPC_KIND_QUEUED, wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CConduit::SendData(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID)
{
	return SendPacket(hWndServer, IPC_KIND_QUEUED, wMainCmdID, wSubCmdID, NULL, 0);
}

bool CConduit::SendCommand(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize)
{
	return SendPacket(hWndServer, IPC_KIND_IMMEDIATE, wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CConduit::SendPacket(HWND hWndServer, ULONG_PTR dwKind, WORD wMainCmdID, WORD wSubCmdID,
	const VOID* pData, WORD wDataSize)
{
	// A target that is no window is refused by the send call itself, which fails at once and
	// sends nothing: asking first would cost a round trip to the window server for every
	// packet to another process. The handles that stand for every top-level window are no
	// target.
	if (m_hWnd == NULL || hWndServer == NULL || hWndServer == HWND_BROADCAST || hWndServer == HWND_TOPMOST) return false;
	if (pData == NULL) wDataSize = 0;
	if (wDataSize > IPC_MAX_DATA) return false;

	BYTE cbPacket[IPC_MAX_PACKET];
	tagIpcHead* pHead = reinterpret_cast<tagIpcHead*>(cbPacket);
	pHead->wVersion = IPC_VERSION;
	pHead->wPacketSize = static_cast<WORD>(sizeof(tagIpcHead) + wDataSize);
	pHead->wMainCmdID = wMainCmdID;
	pHead->wSubCmdID = wSubCmdID;
	if (wDataSize > 0) memcpy(cbPacket + sizeof(tagIpcHead), pData, wDataSize);

	COPYDATASTRUCT CopyData;
	CopyData.dwData = dwKind;
	CopyData.cbData = pHead->wPacketSize;
	CopyData.lpData = cbPacket;

	// A receiver that hangs must not freeze this thread: the send gives up after the bound
	// (at once when the system already knows the receiver as hung) and counts as failed.
	DWORD_PTR dwResult = 0;
	LRESULT lSent = ::SendMessageTimeoutW(hWndServer, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd),
		reinterpret_cast<LPARAM>(&CopyData), SMTO_NORMAL | SMTO_ABORTIFHUNG, SEND_TIMEOUT, &dwResult);
	return lSent != 0;
}

HWND CConduit::SenderWindow(WPARAM wParam)
{
	HWND hWnd = reinterpret_cast<HWND>(wParam);
	return (hWnd != NULL && ::IsWindow(hWnd)) ? hWnd : NULL;
}

bool CConduit::IsAcceptedSender(HWND hWndSend) const
{
	if (m_hWndPeer != NULL && hWndSend != m_hWndPeer) return false;
	if (m_dwPeerProcessID != 0)
	{
		if (hWndSend == NULL) return false;
		DWORD dwProcessID = 0;
		::GetWindowThreadProcessId(hWndSend, &dwProcessID);
		if (dwProcessID != m_dwPeerProcessID) return false;
	}
	return true;
}

LRESULT CConduit::OnCopyDataMessage(WPARAM wParam, LPARAM lParam)
{
	const COPYDATASTRUCT* pCopyData = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
	if (m_pIConduitSink == NULL || pCopyData == NULL) return FALSE;

	// Every field is checked against the size before it is read. A packet larger than the
	// largest one is refused too: its size would not fit the queue's 16-bit records.
	if (pCopyData->cbData < sizeof(tagIpcHead) || pCopyData->lpData == NULL) return FALSE;
	if (pCopyData->cbData > IPC_MAX_PACKET) return FALSE;
	tagIpcHead Head;
	memcpy(&Head, pCopyData->lpData, sizeof(Head));
	if (Head.wVersion != IPC_VERSION) return FALSE;
	if (Head.wPacketSize != pCopyData->cbData) return FALSE;

	HWND hWndSend = SenderWindow(wParam);
	if (!IsAcceptedSender(hWndSend)) return FALSE;

	BYTE* pData = static_cast<BYTE*>(pCopyData->lpData) + sizeof(tagIpcHead);
	WORD wDataSize = static_cast<WORD>(Head.wPacketSize - sizeof(tagIpcHead));

	switch (pCopyData->dwData)
	{
	case IPC_KIND_IMMEDIATE:
		m_pIConduitSink->OnConduitData(Head.wMainCmdID, Head.wSubCmdID, wDataSize > 0 ? pData : NULL,
			wDataSize, hWndSend);
		return TRUE;

	case IPC_KIND_QUEUED:
	{
		tagQueuedHead QueuedHead;
		QueuedHead.dwSendWindow = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(hWndSend));
		QueuedHead.wDataSize = wDataSize;
		QueuedHead.wSubCmdID = Head.wSubCmdID;
		QueuedHead.wMainCmdID = Head.wMainCmdID;
		tagDataBuffer Pieces[2] = { { sizeof(QueuedHead), &QueuedHead }, { wDataSize, pData } };
		// A queue that cannot grow drops the packet; the drain then finds nothing.
		m_DataQueue.InsertData(IPC_KIND_QUEUED, Pieces, 2);
		// Posted for every stored packet, so that none waits for a later one to be delivered.
		PostMessage(WM_IPC_QUEUED_DATA, wParam, Head.wPacketSize);
		return TRUE;
	}

	default:
		return TRUE;
	}
}

LRESULT CConduit::OnMessageAsynchronismData(WPARAM wParam, LPARAM lParam)
{
	BYTE cbBuffer[kDrainBufferSize];
	tagDataHead DataHead;
	if (!m_DataQueue.DistillData(DataHead, cbBuffer, sizeof(cbBuffer))) return 0;
	if (DataHead.wDataSize < sizeof(tagQueuedHead) || m_pIConduitSink == NULL) return 0;

	tagQueuedHead QueuedHead;
	memcpy(&QueuedHead, cbBuffer, sizeof(QueuedHead));
	if (sizeof(QueuedHead) + QueuedHead.wDataSize > DataHead.wDataSize) return 0;

	HWND hWndSend = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(QueuedHead.dwSendWindow));
	BYTE* pData = cbBuffer + sizeof(QueuedHead);
	m_pIConduitSink->OnConduitData(QueuedHead.wMainCmdID, QueuedHead.wSubCmdID,
		QueuedHead.wDataSize > 0 ? pData : NULL, QueuedHead.wDataSize, hWndSend);
	return 0;
}

extern "C" CONDUIT_CLASS VOID* CreateConduit(REFGUID Guid, DWORD dwInterfaceVer)
{
	CConduit* pConduit = NULL;
	try
	{
		pConduit = new CConduit();
		VOID* pObject = pConduit->QueryInterface(Guid, dwInterfaceVer);
		if (pObject == NULL) delete pConduit;
		return pObject;
	}
	catch (...)
	{
		delete pConduit;
		return NULL;
	}
}
