// The process channel: sink and window set-up, the checks on arriving packets, the order of
// immediate and queued packets, the peer filter, and a second process on the other end.
#include <ComponentBase.h>
#include <IConduit.h>
#include "peer_protocol.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include <MessagePump.h>

namespace {

// Exercises a message channel loaded from Conduit.dll, both within one process and against the
// conduit_peer.exe program. The fixture gives the channel a recording sink and a window. Tests
// then send through the channel's own calls, or with hand-made WM_COPYDATA messages, and compare
// what the sink stored. Queued packets reach the sink only while the test pumps messages, so a
// test has to pump before it looks at them, while an immediate packet is there when its send
// returns. To show that a refused packet did not slip into the queue, tests call Settle first and
// then look at the list.
typedef VOID* (*CreateConduitFunction)(REFGUID, DWORD);

// One call of the sink, with its data copied so that it can be compared long after the callback
// has returned.
struct tagReceived
{
	WORD wMainCmdID;
	WORD wSubCmdID;
	std::vector<BYTE> data;
	// Null when the message named no sender.
	HWND hWndSend;
	bool bDuringSend;   // the sink ran inside a send call of this thread
};

// Appends each delivery to a list in the order of arrival and accepts it by returning true, so a
// refusal seen by a test comes from the channel and not from this sink.
class CRecordingSink : public IConduitSink
{
public:
	std::vector<tagReceived> received;
	// Points to the fixture's flag that is up while a send call runs. Left null, as for a sink on
	// a test's stack, it makes bDuringSend false.
	bool* pbInSendCall = nullptr;

	// Does nothing because the sink is a fixture member or a local variable and must not be
	// deleted through the interface.
	VOID Release() override {}
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE(IConduitSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IConduitSink, Guid, dwQueryVer);
		return NULL;
	}
	bool OnConduitData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize, HWND hWndSend) override
	{
		tagReceived Item;
		Item.wMainCmdID = wMainCmdID;
		Item.wSubCmdID = wSubCmdID;
		// A packet without data leaves the vector empty, and pData is not read.
		if (wDataSize > 0) Item.data.assign(static_cast<BYTE*>(pData), static_cast<BYTE*>(pData) + wDataSize);
		Item.hWndSend = hWndSend;
		Item.bDuringSend = pbInSendCall != nullptr && *pbInSendCall;
		received.push_back(Item);
		return true;
	}
};

// Answers nothing: no sink can be queried from it.
class CNotASink : public IUnknownEx
{
public:
	VOID Release() override {}
	VOID* QueryInterface(REFGUID, DWORD) override { return NULL; }
};

using kivo_test::PumpUntil;

// The command of the packet that Settle sends to its own channel.
const WORD kSettleMain = 0x7FFF;

// Makes test data whose bytes depend on seed and position, modulo 256: Bytes(3, 10) is 10, 23, 36.
// With a seed of its own for each packet, data that was shifted or swapped between packets shows
// up in the comparison.
std::vector<BYTE> Bytes(size_t nSize, BYTE cSeed)
{
	std::vector<BYTE> data(nSize);
	for (size_t i = 0; i < nSize; i++) data[i] = BYTE(cSeed + i * 13);
	return data;
}

// Builds a packet whose version and size field are written as given and not checked against the
// real length, so broken packets can be made too. RawPacket(1, 12, 3, 4, 4) is a consistent one: 8
// bytes of head and 4 of data make 12.
std::vector<BYTE> RawPacket(WORD wVersion, WORD wSizeField, WORD wMain, WORD wSub, size_t nDataSize)
{
	std::vector<BYTE> packet(sizeof(tagIpcHead) + nDataSize, 0x33);
	tagIpcHead Head = { wVersion, wSizeField, wMain, wSub };
	memcpy(packet.data(), &Head, sizeof(Head));
	return packet;
}

class ConduitTest : public testing::Test
{
protected:
	// The sink is set before InitializeLink, which fails without one. A failed ASSERT ends the
	// set-up early but TearDown still runs, so the members start as null.
	void SetUp() override
	{
		m_hModule = LoadLibraryW(L"Conduit.dll");
		ASSERT_NE(nullptr, m_hModule);
		m_pCreate = reinterpret_cast<CreateConduitFunction>(GetProcAddress(m_hModule, "CreateConduit"));
		ASSERT_NE(nullptr, m_pCreate);
		m_pConduit = NewConduit();
		ASSERT_NE(nullptr, m_pConduit);
		m_Sink.pbInSendCall = &m_bInSendCall;
		ASSERT_TRUE(m_pConduit->SetConduitSink(&m_Sink));
		ASSERT_TRUE(m_pConduit->InitializeLink());
		m_hWnd = m_pConduit->GetConduitWnd();
		ASSERT_TRUE(IsWindow(m_hWnd));
	}
	// Ends the peers while the channel window still exists, then releases the channel. The sink is
	// a member and so outlives the channel that holds a pointer to it.
	void TearDown() override
	{
		for (PROCESS_INFORMATION& Process : m_Peers)
		{
			if (WaitForSingleObject(Process.hProcess, 0) == WAIT_TIMEOUT)
			{
				// A peer may be waiting for an answer from this thread's window, so messages are
				// pumped for up to two seconds to let it end by itself. One that is still running,
				// such as a hung peer, is terminated next.
				PumpUntil([&] { return WaitForSingleObject(Process.hProcess, 0) != WAIT_TIMEOUT; }, 2000);
				TerminateProcess(Process.hProcess, 99);
				WaitForSingleObject(Process.hProcess, 5000);
			}
			CloseHandle(Process.hThread);
			CloseHandle(Process.hProcess);
		}
		if (m_pConduit != nullptr) m_pConduit->Release();
	}

	// The caller owns the new channel and has to call Release on it.
	IConduit* NewConduit()
	{
		return static_cast<IConduit*>(m_pCreate(IID_IConduit, VER_IConduit));
	}

	// Sends a WM_COPYDATA of this thread's own making to the channel window.
	LRESULT SendRaw(ULONG_PTR dwKind, const std::vector<BYTE>& packet, DWORD cbData, HWND hFrom)
	{
		// cbData may be less than the packet holds, as with 7 of 12 bytes, to imitate a cut-off
		// message. With 0 the data pointer is NULL as well.
		COPYDATASTRUCT CopyData = { dwKind, cbData, cbData > 0 ? const_cast<BYTE*>(packet.data()) : NULL };
		return SendMessageW(m_hWnd, WM_COPYDATA, (WPARAM)hFrom, (LPARAM)&CopyData);
	}

	// Raises the flag only around the call, so the sink can record whether it ran inside the send.
	// For a queued packet it should not.
	bool SendQueued(WORD wMain, WORD wSub, std::vector<BYTE> data)
	{
		m_bInSendCall = true;
		bool bSent = m_pConduit->SendData(m_hWnd, wMain, wSub, data.empty() ? NULL : data.data(), WORD(data.size()));
		m_bInSendCall = false;
		return bSent;
	}

	// The target window belongs to this thread, so the window procedure, and with it the sink,
	// runs within this call. The packet is therefore in the list on return, without pumping.
	bool SendImmediate(WORD wMain, WORD wSub, std::vector<BYTE> data)
	{
		m_bInSendCall = true;
		bool bSent = m_pConduit->SendCommand(m_hWnd, wMain, wSub, data.empty() ? NULL : data.data(), WORD(data.size()));
		m_bInSendCall = false;
		return bSent;
	}

	// Starts the peer program against this channel's window; returns its process id.
	DWORD StartPeer(LPCWSTR pszMode, HWND hTarget = NULL)
	{
		// The peer program is expected in the same directory as the test program: the file name
		// after the last backslash is replaced.
		WCHAR szProgram[MAX_PATH];
		GetModuleFileNameW(NULL, szProgram, MAX_PATH);
		wcscpy(wcsrchr(szProgram, L'\\') + 1, L"conduit_peer.exe");
		WCHAR szCommandLine[600];
		// The window handle travels as a decimal number, which the peer reads back with _wtoi64.
		_snwprintf(szCommandLine, 600, L"\"%s\" /Transmittal:%I64d /mode:%s", szProgram,
			(INT64)(INT_PTR)(hTarget != NULL ? hTarget : m_hWnd), pszMode);
		// _snwprintf writes no terminator when the text fills the buffer.
		szCommandLine[599] = 0;
		STARTUPINFOW StartupInfo = { sizeof(StartupInfo) };
		PROCESS_INFORMATION Process = {};
		if (!CreateProcessW(szProgram, szCommandLine, NULL, NULL, FALSE, 0, NULL, NULL, &StartupInfo, &Process))
			return 0;
		// Both handles stay open for WaitPeerExit and are closed in TearDown.
		m_Peers.push_back(Process);
		return Process.dwProcessId;
	}

	// Returns the peer's exit code, or 0xFFFF for a process that StartPeer did not start. Waiting
	// must pump, since the peer's sends to this thread are answered only then. A peer still
	// running after 15 seconds gives STILL_ACTIVE (259), which matches none of the codes the tests
	// expect.
	DWORD WaitPeerExit(DWORD dwProcessID)
	{
		for (PROCESS_INFORMATION& Process : m_Peers)
		{
			if (Process.dwProcessId != dwProcessID) continue;
			PumpUntil([&] { return WaitForSingleObject(Process.hProcess, 0) != WAIT_TIMEOUT; }, 15000);
			DWORD dwCode = 0xFFFF;
			GetExitCodeProcess(Process.hProcess, &dwCode);
			return dwCode;
		}
		return 0xFFFF;
	}

	// Waits until every packet already on its way has reached the sink (or been refused): a
	// queued packet the channel sends itself goes behind all of them, and messages sent from
	// other threads are handled before posted ones. The packet is taken off the list again.
	// Needs the channel to take packets from its own window (no peer filter set).
	bool Settle()
	{
		if (!m_pConduit->SendData(m_hWnd, kSettleMain, 0)) return false;
		// Looking at the last entry is enough because the marker is queued behind the packets that
		// were already waiting.
		if (!PumpUntil([&] { return !m_Sink.received.empty() && m_Sink.received.back().wMainCmdID == kSettleMain; }))
			return false;
		m_Sink.received.pop_back();
		return true;
	}

	// Waits for the peer's hello and gives its channel window.
	HWND WaitHello()
	{
		size_t nBefore = 0;
		HWND hPeer = NULL;
		PumpUntil([&] {
			for (size_t i = nBefore; i < m_Sink.received.size(); i++)
				if (m_Sink.received[i].wMainCmdID == PEER_MAIN_HELLO) hPeer = m_Sink.received[i].hWndSend;
			return hPeer != NULL;
		});
		// Null when no hello came in time, so callers assert on it before they use the window.
		return hPeer;
	}

	HMODULE m_hModule = nullptr;
	CreateConduitFunction m_pCreate = nullptr;
	IConduit* m_pConduit = nullptr;
	CRecordingSink m_Sink;
	bool m_bInSendCall = false;
	HWND m_hWnd = nullptr;
	std::vector<PROCESS_INFORMATION> m_Peers;
};

} // namespace

TEST_F(ConduitTest, CreationAnswersOnlyTheKnownInterfaceAndVersion)
{
	EXPECT_EQ(nullptr, m_pCreate(IID_IConduitSink, VER_IConduit));
	EXPECT_EQ(nullptr, m_pCreate(IID_IConduit, INTERFACE_VERSION(6, 2, 0, 0)));
	// The object can also be created through its base interface and then asked for the channel
	// interface.
	IUnknownEx* pUnknown = static_cast<IUnknownEx*>(m_pCreate(IID_IUnknownEx, VER_IUnknownEx));
	ASSERT_NE(nullptr, pUnknown);
	IConduit* pConduit = static_cast<IConduit*>(pUnknown->QueryInterface(IID_IConduit, VER_IConduit));
	ASSERT_NE(nullptr, pConduit);
	// The window comes with InitializeLink, not with creation.
	EXPECT_EQ(nullptr, pConduit->GetConduitWnd());
	pConduit->Release();
}

TEST_F(ConduitTest, LinkNeedsASinkAndMakesOneWindow)
{
	IConduit* pConduit = NewConduit();
	ASSERT_NE(nullptr, pConduit);
	EXPECT_FALSE(pConduit->InitializeLink());
	EXPECT_EQ(nullptr, pConduit->GetConduitWnd());

	CNotASink NotASink;
	// The query for the sink interface returns NULL here, so the call must report failure.
	EXPECT_FALSE(pConduit->SetConduitSink(&NotASink));
	EXPECT_FALSE(pConduit->InitializeLink()) << "a failed query leaves no sink";

	CRecordingSink Sink;
	ASSERT_TRUE(pConduit->SetConduitSink(&Sink));
	ASSERT_TRUE(pConduit->InitializeLink());
	HWND hWnd = pConduit->GetConduitWnd();
	ASSERT_TRUE(IsWindow(hWnd));
	// GetParent names the desktop only for a child window of it; for an ordinary top-level window
	// without owner it would be null.
	EXPECT_EQ(GetDesktopWindow(), GetParent(hWnd));
	EXPECT_EQ(100, GetDlgCtrlID(hWnd));
	EXPECT_FALSE(IsWindowVisible(hWnd));
	// A second call succeeds but must keep the window, since a peer may already hold its handle.
	EXPECT_TRUE(pConduit->InitializeLink());
	EXPECT_EQ(hWnd, pConduit->GetConduitWnd());

	EXPECT_TRUE(pConduit->SetConduitSink(NULL));
	EXPECT_TRUE(pConduit->UnInitializeLink());
	EXPECT_FALSE(IsWindow(hWnd));
	// The target is the fixture's live window, so the failure can only come from this channel
	// having no window of its own.
	EXPECT_FALSE(pConduit->SendData(m_hWnd, 1, 1)) << "no window, no sending";
	pConduit->Release();
}

TEST_F(ConduitTest, MalformedPacketsAreRefusedBeforeTheSink)
{
	std::vector<BYTE> good = RawPacket(1, 12, 3, 4, 4);
	// Every entry but the last has one defect and must be answered with FALSE. In the 10241 case
	// the size field is right (8 + 10233), so only the length can be the reason. A packet of
	// unknown kind is answered with TRUE, yet it must not reach the sink either.
	struct { const char* pszName; ULONG_PTR dwKind; std::vector<BYTE> packet; DWORD cbData; LRESULT lExpected; } cases[] = {
		{ "cbData 7", IPC_KIND_QUEUED, good, 7, FALSE },
		{ "no data", IPC_KIND_IMMEDIATE, good, 0, FALSE },
		{ "version 2", IPC_KIND_QUEUED, RawPacket(2, 12, 3, 4, 4), 12, FALSE },
		{ "size field differs from cbData", IPC_KIND_IMMEDIATE, RawPacket(1, 13, 3, 4, 4), 12, FALSE },
		{ "65535 bytes", IPC_KIND_QUEUED, RawPacket(1, 0xFFFF, 3, 4, 0xFFFF - 8), 0xFFFF, FALSE },
		{ "10241 bytes", IPC_KIND_IMMEDIATE, RawPacket(1, 10241, 3, 4, 10233), 10241, FALSE },
		{ "unknown kind", 0x0301, good, 12, TRUE },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		EXPECT_EQ(c.lExpected, SendRaw(c.dwKind, c.packet, c.cbData, m_hWnd));
	}
	// An answer of FALSE alone does not show that nothing was queued; a packet kept by mistake
	// would turn up here.
	ASSERT_TRUE(Settle());
	EXPECT_TRUE(m_Sink.received.empty());

	// A well-formed packet after all of them arrives whole.
	EXPECT_EQ(TRUE, SendRaw(IPC_KIND_QUEUED, good, 12, m_hWnd));
	ASSERT_TRUE(PumpUntil([&] { return !m_Sink.received.empty(); }));
	EXPECT_EQ(4u, m_Sink.received[0].data.size());
	EXPECT_EQ(m_hWnd, m_Sink.received[0].hWndSend);

	// Without a sink every packet is refused.
	m_pConduit->SetConduitSink(NULL);
	// With the immediate kind the answer comes straight from the attempt to deliver, with nothing
	// left to pump.
	EXPECT_EQ(FALSE, SendRaw(IPC_KIND_IMMEDIATE, good, 12, m_hWnd));
}

// Queued packets are kept with a 4-byte record head and a 10-byte packet head: 86 bytes of data
// make a record of 100, and the first one sizes the queue to 1000 bytes. Packets 1 to 9 fill it
// to offset 900 and 8 are handed on; packet 10 (300 bytes) goes to the front, packet 9 is handed
// on, and 11 to 16 fill the front up to offset 900, where the read position stands. Packet 17
// still comes after them.
TEST_F(ConduitTest, QueuedPacketsKeepTheirOrderWhenTheFrontFillsUpToTheReadPosition)
{
	for (WORD wSub = 1; wSub <= 9; wSub++) ASSERT_TRUE(SendQueued(5, wSub, Bytes(86, BYTE(wSub))));
	// Pumping has to stop with packet 9 still queued. If it were handed on too, the queue would be
	// empty and the read position would not stand at 800.
	ASSERT_TRUE(PumpUntil([&] { return m_Sink.received.size() == 8; }));
	// The record takes 286 + 14 = 300 bytes, but only 100 are left behind offset 900, so it has to
	// go to the front.
	ASSERT_TRUE(SendQueued(5, 10, Bytes(286, 10)));
	ASSERT_TRUE(PumpUntil([&] { return m_Sink.received.size() == 9; }));
	// Packet 10 ends at 300 and six records of 100 bring the write position to 900, equal to the
	// read position. A full queue then looks like an empty one if only the two positions are
	// compared, which is what packet 17 probes.
	for (WORD wSub = 11; wSub <= 17; wSub++) ASSERT_TRUE(SendQueued(5, wSub, Bytes(86, BYTE(wSub))));
	ASSERT_TRUE(PumpUntil([&] { return m_Sink.received.size() == 17; }));

	std::vector<WORD> order;
	for (const tagReceived& Item : m_Sink.received) order.push_back(Item.wSubCmdID);
	EXPECT_EQ((std::vector<WORD>{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 }), order);
	for (const tagReceived& Item : m_Sink.received)
		EXPECT_EQ(Bytes(Item.wSubCmdID == 10 ? 286 : 86, BYTE(Item.wSubCmdID)), Item.data) << Item.wSubCmdID;
}

TEST_F(ConduitTest, LargestPacketIsSentAndOneByteMoreIsRefused)
{
	std::vector<BYTE> largest = Bytes(IPC_MAX_DATA, 1);
	EXPECT_TRUE(SendImmediate(7, 8, largest));
	// No pumping is needed before this check, because an immediate packet is delivered inside the
	// send.
	ASSERT_EQ(1u, m_Sink.received.size());
	EXPECT_EQ(largest, m_Sink.received[0].data);

	std::vector<BYTE> tooLarge = Bytes(IPC_MAX_DATA + 1, 1);
	EXPECT_FALSE(SendImmediate(7, 8, tooLarge));
	EXPECT_FALSE(SendQueued(7, 8, tooLarge));
	EXPECT_FALSE(m_pConduit->SendData(NULL, 1, 1));
	// A handle that was valid once and whose window is gone by the time of the send.
	HWND hGone = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
	DestroyWindow(hGone);
	EXPECT_FALSE(m_pConduit->SendCommand(hGone, 1, 1, NULL, 0));
	// The refused queued sends could only show up after pumping, so the count is checked again
	// here.
	ASSERT_TRUE(Settle());
	EXPECT_EQ(1u, m_Sink.received.size());
}

// The handles that stand for every top-level window name no target: nothing goes out, not
// even to this channel's own window (a top-level window, a child of the desktop).
TEST_F(ConduitTest, BroadcastHandlesAreRefused)
{
	for (HWND hTarget : { HWND_BROADCAST, HWND_TOPMOST })
	{
		EXPECT_FALSE(m_pConduit->SendCommand(hTarget, 1, 1, NULL, 0));
		EXPECT_FALSE(m_pConduit->SendData(hTarget, 1, 2));
	}
	// The SendData calls would deliver later than their return, so an empty list means something
	// only after this.
	ASSERT_TRUE(Settle());
	EXPECT_TRUE(m_Sink.received.empty());
}

TEST_F(ConduitTest, QueuedPacketsArriveInOrderAfterTheSendAndImmediateOnesFirst)
{
	ASSERT_TRUE(SendQueued(1, 1, Bytes(10, 1)));
	ASSERT_TRUE(SendQueued(1, 2, Bytes(0, 0)));
	ASSERT_TRUE(m_pConduit->SendData(m_hWnd, 1, 3));
	EXPECT_TRUE(m_Sink.received.empty()) << "queued packets wait for their posted message";

	// Sent last but handled first: the three queued packets are still waiting for the pump.
	ASSERT_TRUE(SendImmediate(2, 9, Bytes(5, 2)));
	ASSERT_EQ(1u, m_Sink.received.size());
	EXPECT_TRUE(m_Sink.received[0].bDuringSend) << "an immediate packet is handled inside the send";

	ASSERT_TRUE(PumpUntil([&] { return m_Sink.received.size() == 4; }));
	WORD wExpectedSub[] = { 9, 1, 2, 3 };
	for (size_t i = 0; i < 4; i++)
	{
		EXPECT_EQ(wExpectedSub[i], m_Sink.received[i].wSubCmdID);
		EXPECT_EQ(m_hWnd, m_Sink.received[i].hWndSend);
		// Entry 0 is the immediate packet; the other three must have arrived from the pump,
		// outside a send call.
		EXPECT_TRUE(i == 0 || !m_Sink.received[i].bDuringSend);
	}
	EXPECT_EQ(Bytes(10, 1), m_Sink.received[1].data);
	EXPECT_TRUE(m_Sink.received[2].data.empty());
}

TEST_F(ConduitTest, PeerFilterRefusesOtherSenders)
{
	HWND hOther = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
	// The smallest valid packet, a head of 8 bytes without data.
	std::vector<BYTE> packet = RawPacket(1, 8, 1, 1, 0);

	m_pConduit->SetPeerWindow(hOther);
	EXPECT_EQ(FALSE, SendRaw(IPC_KIND_IMMEDIATE, packet, 8, m_hWnd));
	EXPECT_EQ(FALSE, SendRaw(IPC_KIND_QUEUED, packet, 8, NULL));
	EXPECT_EQ(TRUE, SendRaw(IPC_KIND_IMMEDIATE, packet, 8, hOther));
	m_pConduit->SetPeerWindow(NULL);

	// The number only has to differ from this process's id. Since hOther belongs to this process,
	// its packet must then be refused.
	m_pConduit->SetPeerProcess(GetCurrentProcessId() + 4);
	EXPECT_EQ(FALSE, SendRaw(IPC_KIND_QUEUED, packet, 8, hOther));
	m_pConduit->SetPeerProcess(GetCurrentProcessId());
	EXPECT_EQ(FALSE, SendRaw(IPC_KIND_QUEUED, packet, 8, NULL)) << "a sender must be named";
	EXPECT_EQ(TRUE, SendRaw(IPC_KIND_QUEUED, packet, 8, hOther));
	m_pConduit->SetPeerProcess(0);
	EXPECT_EQ(TRUE, SendRaw(IPC_KIND_QUEUED, packet, 8, NULL));

	// Three messages were answered with TRUE, and these three arrive in the order they were sent.
	// The refused ones would raise the count or shift the senders.
	ASSERT_TRUE(PumpUntil([&] { return m_Sink.received.size() == 3; }));
	EXPECT_EQ(hOther, m_Sink.received[0].hWndSend);
	EXPECT_EQ(hOther, m_Sink.received[1].hWndSend);
	EXPECT_EQ(nullptr, m_Sink.received[2].hWndSend) << "a queued packet without sender is delivered too";
	DestroyWindow(hOther);
}

TEST_F(ConduitTest, PacketsTravelBothWaysBetweenTwoProcessesInOrder)
{
	DWORD dwPeer = StartPeer(L"echo");
	ASSERT_NE(0u, dwPeer);
	HWND hPeer = WaitHello();
	ASSERT_NE(nullptr, hPeer);
	DWORD dwWindowProcess = 0;
	GetWindowThreadProcessId(hPeer, &dwWindowProcess);
	EXPECT_EQ(dwPeer, dwWindowProcess);
	// Set only now because the hello had to come in first; from here on the peer's echoes have to
	// pass the filter.
	m_pConduit->SetPeerProcess(dwPeer);

	// wSub is the index plus one, which is how an echo is matched to its entry below. The sizes
	// cover no data, small packets and the largest allowed one, for both kinds.
	struct { bool bImmediate; WORD wSub; size_t nSize; } packets[] = {
		{ true, 1, 16 }, { false, 2, 0 }, { false, 3, 1024 }, { true, 4, IPC_MAX_DATA },
		{ false, 5, IPC_MAX_DATA }, { false, 6, 7 }, { true, 7, 0 },
	};
	for (const auto& p : packets)
	{
		std::vector<BYTE> data = Bytes(p.nSize, BYTE(p.wSub));
		VOID* pData = data.empty() ? NULL : data.data();
		bool bSent = p.bImmediate ? m_pConduit->SendCommand(hPeer, 20, p.wSub, pData, WORD(data.size()))
			: m_pConduit->SendData(hPeer, 20, p.wSub, pData, WORD(data.size()));
		EXPECT_TRUE(bSent) << "sub " << p.wSub;
	}

	// Picks the echoes out by their bit, so the hello is not counted. The pointers lead into the
	// sink's vector and are invalid once another packet is added, so the list is built anew on
	// each call.
	auto echoes = [&] {
		std::vector<const tagReceived*> result;
		for (const tagReceived& r : m_Sink.received)
			if (r.wMainCmdID & PEER_ECHO_BIT) result.push_back(&r);
		return result;
	};
	ASSERT_TRUE(PumpUntil([&] { return echoes().size() == 7; }));
	std::vector<WORD> queuedOrder, immediateOrder;
	for (const tagReceived* r : echoes())
	{
		// Sub command 4, for example, belongs to packets[3].
		const auto& p = packets[r->wSubCmdID - 1];
		SCOPED_TRACE(testing::Message() << "sub " << r->wSubCmdID);
		EXPECT_EQ(20, r->wMainCmdID & 0xFF);
		EXPECT_EQ(p.bImmediate, (r->wMainCmdID & PEER_IN_SEND_BIT) != 0)
			<< "the peer's sink ran inside the send exactly for immediate packets";
		EXPECT_EQ(Bytes(p.nSize, BYTE(p.wSub)), r->data);
		EXPECT_EQ(hPeer, r->hWndSend);
		(p.bImmediate ? immediateOrder : queuedOrder).push_back(r->wSubCmdID);
	}
	// Order is promised only within a kind. An immediate packet may overtake queued ones, so the
	// two lists are compared separately.
	EXPECT_EQ((std::vector<WORD>{ 2, 3, 5, 6 }), queuedOrder);
	EXPECT_EQ((std::vector<WORD>{ 1, 4, 7 }), immediateOrder);

	m_pConduit->SendData(hPeer, PEER_MAIN_QUIT, 0);
	EXPECT_EQ(0u, WaitPeerExit(dwPeer));
}

TEST_F(ConduitTest, MalformedPacketsFromAnotherProcessNeverReachTheQueue)
{
	DWORD dwPeer = StartPeer(L"malformed");
	ASSERT_NE(0u, dwPeer);
	ASSERT_TRUE(PumpUntil([&] { return !m_Sink.received.empty(); }));
	EXPECT_EQ(0u, WaitPeerExit(dwPeer));
	// The report is the last message the peer sends; settling makes sure that nothing else is
	// still waiting behind it.
	ASSERT_TRUE(Settle());

	ASSERT_EQ(1u, m_Sink.received.size()) << "only the report gets through";
	const tagReceived& Report = m_Sink.received[0];
	EXPECT_EQ(PEER_MAIN_REPORT, Report.wMainCmdID);
	ASSERT_EQ(6 * sizeof(LRESULT), Report.data.size());
	// The peer copies its LRESULT values as raw bytes, so both programs must be built with the
	// same pointer size.
	const LRESULT* pResults = reinterpret_cast<const LRESULT*>(Report.data.data());
	// A send that timed out is reported as -1, so this also checks that each message was really
	// answered.
	for (int i = 0; i < 6; i++) EXPECT_EQ(FALSE, pResults[i]) << "message " << i;
}

TEST_F(ConduitTest, SenderOtherThanTheLinkedPeerIsRefused)
{
	DWORD dwPeer = StartPeer(L"echo");
	ASSERT_NE(0u, dwPeer);
	HWND hPeer = WaitHello();
	ASSERT_NE(nullptr, hPeer);
	// Drops the hello, so that the list must still be empty after both impostors.
	m_Sink.received.clear();

	// The channel takes packets only from the linked peer's window.
	m_pConduit->SetPeerWindow(hPeer);
	DWORD dwImpostor = StartPeer(L"impostor");
	EXPECT_EQ(0u, WaitPeerExit(dwImpostor)) << "no packet of the impostor was taken";
	m_pConduit->SetPeerWindow(NULL);
	// Or only from windows of the started process.
	m_pConduit->SetPeerProcess(dwPeer);
	dwImpostor = StartPeer(L"impostor");
	EXPECT_EQ(0u, WaitPeerExit(dwImpostor));
	m_pConduit->SetPeerProcess(0);
	// Both filters are lifted by now, as Settle's own packet would be refused otherwise.
	ASSERT_TRUE(Settle());
	EXPECT_TRUE(m_Sink.received.empty());

	// Without a filter the same packets are taken.
	dwImpostor = StartPeer(L"impostor");
	// One queued and one immediate packet, which shows that the filters caused the zeros above.
	EXPECT_EQ(2u, WaitPeerExit(dwImpostor));

	m_pConduit->SendData(hPeer, PEER_MAIN_QUIT, 0);
	EXPECT_EQ(0u, WaitPeerExit(dwPeer));
}

TEST_F(ConduitTest, SendToAHungPeerComesBackAsFailed)
{
	DWORD dwPeer = StartPeer(L"hang");
	ASSERT_NE(0u, dwPeer);
	HWND hPeer = WaitHello();
	ASSERT_NE(nullptr, hPeer);

	// The peer stops answering inside this immediate packet.
	EXPECT_FALSE(m_pConduit->SendCommand(hPeer, 1, 1, NULL, 0));
	// The peer's thread is still inside its sink, so even a queued packet gets no answer and the
	// send must report failure.
	EXPECT_FALSE(m_pConduit->SendData(hPeer, 1, 2));
	EXPECT_TRUE(IsWindow(m_hWnd));
}
