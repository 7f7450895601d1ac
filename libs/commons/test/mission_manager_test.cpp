// The mission manager against the scripted lobby server: activation in each state of the
// connection, who hears which event, the close at conclusion and after the close delay, and
// missions that change the list (or end the manager) from inside an event.
#include "mission_test.h"
#include <gtest/gtest.h>
#include <memory>

using namespace mission_test;

namespace {

class MissionManagerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ResetOptions();
		// One server: the echo server, reached by its name "up".
		m_Files.Entry(L"up", PeerPort(L"Echo"), Loopback());
		m_Files.Entry(L"close", PeerPort(L"Close"), Loopback());
		m_Files.Entry(L"dflt", PeerPort(L"Refuse4"), Loopback());
		m_Files.DefaultServer(L"dflt");
		ClearTrace();
	}
	void TearDown() override { ResetOptions(); }

	// Connects the mission to the named server and waits for the link.
	bool Connect(CMissionManager& Manager, CTestMission& Mission, LPCWSTR pszServer = L"up")
	{
		size_t nLinks = Mission.Count(MissionEvent::LINK);
		Manager.SetCustomServer(pszServer);
		if (!Manager.AvtiveMissionItem(&Mission, false)) return false;
		return PumpUntil([&] { return Mission.Count(MissionEvent::LINK) > nLinks; });
	}

	CServerFiles m_Files;
};

} // namespace

TEST_F(MissionManagerTest, ActivationInEachState)
{
	CMissionManager Manager, Other;
	CTestMission A, B, Foreign;
	EXPECT_TRUE(Manager.InsertMissionItem(&A));
	EXPECT_TRUE(Manager.InsertMissionItem(&A));    // once only
	EXPECT_TRUE(Manager.InsertMissionItem(&B));
	EXPECT_TRUE(Other.InsertMissionItem(&Foreign));
	EXPECT_EQ(&Manager, A.GetMissionManager());
	EXPECT_FALSE(A.GetActiveStatus());

	// Another manager's mission: false, nothing changes.
	EXPECT_FALSE(Manager.AvtiveMissionItem(&Foreign, false));
	EXPECT_FALSE(Foreign.GetActiveStatus());
	EXPECT_EQ(SOCKET_STATUS_IDLE, Manager.GetSocketStatus());

	// Idle: the attempt starts; a second mission activated while it runs waits for its result.
	Manager.SetCustomServer(L"up");
	ASSERT_TRUE(Manager.AvtiveMissionItem(&A, false));
	EXPECT_EQ(SOCKET_STATUS_WAIT, Manager.GetSocketStatus());
	ASSERT_TRUE(Manager.AvtiveMissionItem(&B, false));
	EXPECT_TRUE(A.m_Events.empty());
	EXPECT_TRUE(B.m_Events.empty());
	ASSERT_TRUE(PumpUntil([&] { return A.Count(MissionEvent::LINK) > 0 && B.Count(MissionEvent::LINK) > 0; }));
	EXPECT_EQ(0, A.Last(MissionEvent::LINK)->nCode);
	EXPECT_EQ(0, B.Last(MissionEvent::LINK)->nCode);
	EXPECT_STREQ(L"up", Manager.GetCurrentServer());

	// Connected: told at once, inside the call.
	ASSERT_TRUE(Manager.ConcludeMissionItem(&B, false) == false);
	EXPECT_FALSE(B.GetActiveStatus());
	EXPECT_EQ(SOCKET_STATUS_CONNECT, Manager.GetSocketStatus());    // A still holds it
	size_t nBefore = B.Count(MissionEvent::LINK);
	ASSERT_TRUE(Manager.AvtiveMissionItem(&B, false));
	EXPECT_EQ(nBefore + 1, B.Count(MissionEvent::LINK));
	EXPECT_TRUE(B.Last(MissionEvent::LINK)->bActive);

	// A packet reaches every registered mission, active or not.
	Manager.ConcludeMissionItem(&B, false);
	BYTE cbData[4] = { 9, 8, 7, 6 };
	ASSERT_TRUE(Manager.SendData(1, 2, cbData, 4));
	ASSERT_TRUE(Manager.SendData(1, 3));
	ASSERT_TRUE(PumpUntil([&] { return A.Count(MissionEvent::READ) >= 2 && B.Count(MissionEvent::READ) >= 2; }));
	EXPECT_EQ(std::vector<BYTE>(cbData, cbData + 4), A.m_Events[1].Data);
	EXPECT_FALSE(B.m_Events.back().bActive);
	EXPECT_EQ(0u, Foreign.m_Events.size());

	// The last active mission concludes without delay: the connection closes at once.
	Manager.ConcludeMissionItem(&A, false);
	EXPECT_EQ(SOCKET_STATUS_IDLE, Manager.GetSocketStatus());
	PumpFor(200);
	EXPECT_EQ(0u, A.Count(MissionEvent::SHUT));
	Manager.DeleteMissionItem(&A);
	Manager.DeleteMissionItem(&B);
	Other.DeleteMissionItem(&Foreign);
}

TEST_F(MissionManagerTest, LinkErrorAndShutReachTheActiveMissions)
{
	m_Files.List({ L"nothing" });
	m_Files.Entry(L"nothing", PeerPort(L"Refuse1"), Loopback());
	CMissionManager Manager;
	CTestMission A, B, Idle;
	Manager.InsertMissionItem(&A);
	Manager.InsertMissionItem(&B);
	Manager.InsertMissionItem(&Idle);
	ASSERT_TRUE(Manager.AvtiveMissionItem(&A, false));
	ASSERT_TRUE(Manager.AvtiveMissionItem(&B, false));
	ASSERT_TRUE(PumpUntil([&] { return A.Count(MissionEvent::LINK) > 0 && B.Count(MissionEvent::LINK) > 0; }));
	for (CTestMission* p : { &A, &B })
	{
		EXPECT_EQ(WSAECONNREFUSED, p->Last(MissionEvent::LINK)->nCode);
		EXPECT_FALSE(p->Last(MissionEvent::LINK)->bActive);    // cleared before the call
		EXPECT_FALSE(p->GetActiveStatus());
	}
	EXPECT_TRUE(Idle.m_Events.empty());

	// The server closes after the connection: the active mission hears the shut, inactive.
	ASSERT_TRUE(Connect(Manager, A, L"close"));
	ASSERT_EQ(0, A.Last(MissionEvent::LINK)->nCode);
	ASSERT_TRUE(PumpUntil([&] { return A.Count(MissionEvent::SHUT) > 0; }));
	EXPECT_EQ(SHUT_REASON_REMOTE, A.Last(MissionEvent::SHUT)->nCode);
	EXPECT_FALSE(A.Last(MissionEvent::SHUT)->bActive);
	EXPECT_EQ(0u, B.Count(MissionEvent::SHUT));
	EXPECT_TRUE(Idle.m_Events.empty());
	EXPECT_EQ(1u, CountTrace(L"连接关闭 ip=127.0.0.1"));

	// After a shut the mission may go on with the next server.
	m_Files.List({ L"close", L"up" });
	A.m_Hook = nullptr;
	ASSERT_TRUE(Manager.AvtiveMissionItem(&A, true));
	ASSERT_TRUE(PumpUntil([&] { return A.Count(MissionEvent::LINK) > 2; }));
	EXPECT_EQ(0, A.Last(MissionEvent::LINK)->nCode);
	EXPECT_STREQ(L"up", Manager.GetCurrentServer());
}

// A send that cannot go out is refused, traced, and not reported as sent.
TEST_F(MissionManagerTest, SendWithoutConnectionIsRefused)
{
	CMissionManager Manager;
	EXPECT_FALSE(Manager.SendData(3, 4));
	BYTE cb = 1;
	EXPECT_FALSE(Manager.SendData(3, 5, &cb, 1));
	EXPECT_EQ(1u, CountTrace(L"发送失败：未连接 main=3 sub=4 status=0"));
	EXPECT_EQ(1u, CountTrace(L"发送失败：未连接 main=3 sub=5 status=0"));

	CTestMission A;
	Manager.InsertMissionItem(&A);
	ASSERT_TRUE(Connect(Manager, A));
	std::vector<BYTE> Oversized(SOCKET_TCP_PACKET + 1);
	EXPECT_FALSE(Manager.SendData(3, 6, Oversized.data(), WORD(Oversized.size())));
	EXPECT_TRUE(Manager.SendData(3, 7));
	Manager.DeleteMissionItem(&A);
}

TEST_F(MissionManagerTest, CloseDelay)
{
	CParameterGlobal::GetInstance()->m_wCloseDelay = 1;
	CMissionManager Manager;
	CTestMission A, B;
	Manager.InsertMissionItem(&A);
	Manager.InsertMissionItem(&B);

	// Concluding while another mission is active leaves the connection as it is.
	ASSERT_TRUE(Connect(Manager, A));
	ASSERT_TRUE(Manager.AvtiveMissionItem(&B, false));
	Manager.ConcludeMissionItem(&A, true);
	EXPECT_EQ(NULL, Manager.GetSafeHwnd());
	EXPECT_EQ(SOCKET_STATUS_CONNECT, Manager.GetSocketStatus());

	// The last one, deferred: the connection stays, with the hidden window.
	Manager.ConcludeMissionItem(&B, true);
	EXPECT_NE(nullptr, Manager.GetSafeHwnd());
	EXPECT_EQ(SOCKET_STATUS_CONNECT, Manager.GetSocketStatus());

	// Activation within the delay cancels the close and is told at once. No message has been
	// handled since the conclusion, so the delay's timer cannot have closed it meanwhile,
	// however long the machine took.
	size_t nLinks = A.Count(MissionEvent::LINK);
	ASSERT_TRUE(Manager.AvtiveMissionItem(&A, false));
	EXPECT_EQ(nLinks + 1, A.Count(MissionEvent::LINK));
	EXPECT_EQ(NULL, Manager.GetSafeHwnd());
	// The cancelled close does not come, also well after the delay.
	EXPECT_FALSE(PumpUntil([&] { return Manager.GetSocketStatus() != SOCKET_STATUS_CONNECT; }, 1500));

	// Deferred again: closed once the delay has run out and not before (a busy machine makes
	// it later, never earlier; the slack is the timer's granularity), without a shut to the
	// missions.
	const DWORD dwConcluded = GetTickCount();
	Manager.ConcludeMissionItem(&A, true);
	ASSERT_TRUE(PumpUntil([&] { return Manager.GetSocketStatus() == SOCKET_STATUS_IDLE; }, 5000));
	EXPECT_GE(GetTickCount() - dwConcluded, 900u);
	EXPECT_EQ(NULL, Manager.GetSafeHwnd());
	EXPECT_EQ(0u, A.Count(MissionEvent::SHUT));

	// A delay of 0 closes at once, deferred or not.
	CParameterGlobal::GetInstance()->m_wCloseDelay = 0;
	ASSERT_TRUE(Manager.AvtiveMissionItem(&A, false));
	ASSERT_TRUE(PumpUntil([&] { return Manager.GetSocketStatus() == SOCKET_STATUS_CONNECT; }));
	Manager.ConcludeMissionItem(&A, true);
	EXPECT_EQ(SOCKET_STATUS_IDLE, Manager.GetSocketStatus());
	EXPECT_EQ(NULL, Manager.GetSafeHwnd());

	// Deleting an active mission concludes it with the deferred close.
	CParameterGlobal::GetInstance()->m_wCloseDelay = 1;
	ASSERT_TRUE(Manager.AvtiveMissionItem(&A, false));
	ASSERT_TRUE(PumpUntil([&] { return Manager.GetSocketStatus() == SOCKET_STATUS_CONNECT; }));
	EXPECT_TRUE(Manager.DeleteMissionItem(&A));
	EXPECT_EQ(nullptr, A.GetMissionManager());
	EXPECT_NE(nullptr, Manager.GetSafeHwnd());
	EXPECT_FALSE(Manager.DeleteMissionItem(&A));
	ASSERT_TRUE(PumpUntil([&] { return Manager.GetSocketStatus() == SOCKET_STATUS_IDLE; }, 5000));
	Manager.DeleteMissionItem(&B);
}

// Missions change the list while a packet is handed out: a mission removed before its turn
// hears nothing, one added during the round waits for the next packet, and one that removes
// itself does not stop the others.
TEST_F(MissionManagerTest, MissionsChangeTheListDuringAnEvent)
{
	CMissionManager Manager;
	CTestMission A, B, C, D;
	std::unique_ptr<CTestMission> pSelf(new CTestMission);
	Manager.InsertMissionItem(&A);
	Manager.InsertMissionItem(pSelf.get());
	Manager.InsertMissionItem(&B);
	Manager.InsertMissionItem(&C);
	ASSERT_TRUE(Connect(Manager, A));

	bool bFirst = true;
	A.m_Hook = [&](CTestMission&, const MissionEvent& e) {
		if (e.kind != MissionEvent::READ || !bFirst) return;
		bFirst = false;
		Manager.DeleteMissionItem(&B);
		Manager.InsertMissionItem(&D);
	};
	pSelf->m_Hook = [&](CTestMission& Self, const MissionEvent& e) {
		// Destroyed from inside its own event, without deleting itself first.
		if (e.kind == MissionEvent::READ) pSelf.reset();
	};
	ASSERT_TRUE(Manager.SendData(2, 1));
	ASSERT_TRUE(PumpUntil([&] { return C.Count(MissionEvent::READ) > 0; }));
	EXPECT_EQ(1u, A.Count(MissionEvent::READ));
	EXPECT_EQ(0u, B.Count(MissionEvent::READ));
	EXPECT_EQ(0u, D.Count(MissionEvent::READ));
	EXPECT_EQ(nullptr, pSelf.get());

	ASSERT_TRUE(Manager.SendData(2, 2));
	ASSERT_TRUE(PumpUntil([&] { return D.Count(MissionEvent::READ) > 0; }));
	EXPECT_EQ(2u, A.Count(MissionEvent::READ));
	EXPECT_EQ(2u, C.Count(MissionEvent::READ));
	EXPECT_EQ(nullptr, B.GetMissionManager());

	for (CTestMission* p : { &A, &B, &C, &D }) Manager.DeleteMissionItem(p);
}

// A mission that ends its manager inside an event: nothing is touched afterwards, the later
// missions are not called, and the missions are left unbound.
TEST_F(MissionManagerTest, ManagerDestroyedDuringAnEvent)
{
	std::unique_ptr<CMissionManager> pManager(new CMissionManager);
	CTestMission A, B;
	pManager->InsertMissionItem(&A);
	pManager->InsertMissionItem(&B);
	ASSERT_TRUE(Connect(*pManager, A));
	A.m_Hook = [&](CTestMission&, const MissionEvent& e) {
		if (e.kind == MissionEvent::READ) pManager.reset();
	};
	ASSERT_TRUE(pManager->SendData(4, 4));
	ASSERT_TRUE(PumpUntil([&] { return pManager == nullptr; }));
	PumpFor(200);
	EXPECT_EQ(0u, B.Count(MissionEvent::READ));
	EXPECT_EQ(nullptr, A.GetMissionManager());
	EXPECT_EQ(nullptr, B.GetMissionManager());
	EXPECT_FALSE(A.GetActiveStatus());
}

// A mission of one manager inserted into another leaves the first.
TEST_F(MissionManagerTest, MissionMovesBetweenManagers)
{
	CMissionManager First, Second;
	CTestMission A;
	First.InsertMissionItem(&A);
	Second.InsertMissionItem(&A);
	EXPECT_EQ(&Second, A.GetMissionManager());
	EXPECT_FALSE(First.DeleteMissionItem(&A));
	EXPECT_FALSE(First.AvtiveMissionItem(&A, false));
	EXPECT_TRUE(Second.DeleteMissionItem(&A));
}
