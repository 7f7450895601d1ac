// The HTTP download against nginx and the scripted fault server on 127.0.0.1: the events the
// caller sees, the bytes it gets, redirections and every kind of broken answer.
#include <DownLoad.h>
#include "test_peers.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

using namespace download_test;

namespace {

// Turns each callback of a download into one word of events, such as "status0" or "data", so that
// a test can compare the whole course of a download as one line from Joined. An error or the
// Conclude status sets bEnded, which is what the tests pump for.
class CRecordingSink : public IDownLoadSink
{
public:
	std::vector<std::string> events;
	std::vector<BYTE> data;
	std::wstring entityTag, path;
	// Starts at a value that a test does not expect, because 0 is a real report: it means an empty
	// file or an answer without a length.
	DWORD dwTotal = 0xFFFFFFFF;
	bool bEnded = false;
	size_t pieces = 0;
	// Runs inside OnDownLoadStatus, so a test can call back into the download while it is still
	// telling its end.
	std::function<void()> onFinish;
	std::function<void()> onData;    // after each piece has been taken

	VOID Release() override {}
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE(IDownLoadSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IDownLoadSink, Guid, dwQueryVer);
		return NULL;
	}
	bool OnDownLoadError(enDownLoadError DownLoadError) override
	{
		// The number is the enum value: error0 is DownLoadError_Server, error1 is
		// DownLoadError_Connect. The status words work the same way, from status0 for connecting
		// to status2 for finished.
		events.push_back("error" + std::to_string(int(DownLoadError)));
		bEnded = true;
		return true;
	}
	bool OnDownLoadStatus(enDownLoadStatus DownLoadStatus) override
	{
		events.push_back("status" + std::to_string(int(DownLoadStatus)));
		if (DownLoadStatus == DownLoadStatus_Conclude)
		{
			// Set before onFinish runs, because the hook may start the next download and clear the
			// flag again. In the other order the flag would end the wait for that second download
			// at once.
			bEnded = true;
			if (onFinish) onFinish();
		}
		return true;
	}
	bool OnDataStream(const VOID* pcbMailData, WORD wStreamSize) override
	{
		// Pieces in a row give one "data", since how TCP splits a body differs from run to run.
		// Three pieces after the header read "info data"; the pieces counter keeps the real number
		// of calls.
		if (events.empty() || events.back() != "data") events.push_back("data");
		data.insert(data.end(), static_cast<const BYTE*>(pcbMailData), static_cast<const BYTE*>(pcbMailData) + wStreamSize);
		pieces++;
		// Called last, so the hook sees its own piece already stored and counted; the cancelling
		// test relies on this when it stops at piece 3.
		if (onData) onData();
		return true;
	}
	bool OnDataInformation(DWORD dwTotalFileSize, LPCWSTR pszEntityTag, LPCWSTR pszLocation) override
	{
		events.push_back("info");
		dwTotal = dwTotalFileSize;
		entityTag = pszEntityTag;
		path = pszLocation;
		return true;
	}
	std::string Joined() const
	{
		std::string all;
		for (const std::string& e : events) all += (all.empty() ? "" : " ") + e;
		return all;
	}
	// The hooks onFinish and onData stay set: tests install them before Run, and Run begins with
	// this call.
	void Reset()
	{
		events.clear();
		data.clear();
		entityTag.clear();
		path.clear();
		dwTotal = 0xFFFFFFFF;
		bEnded = false;
		pieces = 0;
	}
};

// Gives each test an idle download and an empty sink, with time limits short enough to wait for.
class DownLoadTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(0u, PeerPort(L"Nginx")) << "the download test servers are not running";
		// A stalled connection attempt ends after about 2 seconds and a silent server after 1.5.
		// The limits hold for the whole process, so TearDown has to set longer ones again for the
		// tests that follow.
		CWEBSocket::SetTimeOuts(2000, 1500);
	}
	void TearDown() override { CWEBSocket::SetTimeOuts(10000, 30000); }

	// Runs one download to its end; false when it did not end in time.
	bool Run(const std::wstring& url)
	{
		// Must come before the start, because the sink can be told an error while PerformDownLoad
		// is still running.
		m_Sink.Reset();
		bool bStarted = m_DownLoad.PerformDownLoad(url.c_str(), &m_Sink);
		// A refused start counts as ended only if the sink was told so; a busy download returns
		// false without a word and gives false here.
		if (!bStarted) return m_Sink.bEnded;
		return PumpUntil([&] { return m_Sink.bEnded; });
	}

	CDownLoad m_DownLoad;
	CRecordingSink m_Sink;
};

} // namespace

// The number of "status0" words shows the connections used. A relative redirection stays on the
// open one and adds no word, while an absolute address or "Connection: close" needs a second
// connection and gives "status0 status0".
TEST_F(DownLoadTest, FetchesFilesAndFollowsRedirections)
{
	struct {
		const char* pszName; LPCWSTR pszServer; LPCWSTR pszPath;
		std::string events; std::vector<BYTE> body; DWORD dwTotal; LPCWSTR pszFinalPath;
	} cases[] = {
		{ "plain file", L"Nginx", L"/files/a.exe", "status0 status1 info data status2", FileA(), 40000, L"/files/a.exe" },
		{ "empty file", L"Nginx", L"/zero.bin", "status0 status1 info status2", {}, 0, L"/zero.bin" },
		{ "absolute 301 of the server itself", L"Nginx", L"/dir", "status0 status0 status1 info data status2",
		  std::vector<BYTE>{ 'i', 'n', 'd', 'e', 'x' }, 5, L"/dir/" },
		{ "relative 302 on the same connection", L"Fault", L"/redirect/rel.exe", "status0 status1 info data status2", FileB(), 12345, L"/new/a.exe" },
		{ "relative 302 whose body comes late", L"Fault", L"/redirect/late.exe", "status0 status1 info data status2", FileB(), 12345, L"/new/a.exe" },
		{ "relative 302 with Connection: close", L"Fault", L"/redirect/close.exe", "status0 status0 status1 info data status2", FileB(), 12345, L"/new/a.exe" },
		{ "absolute 302 to another server", L"Fault", L"/redirect/abs.exe", "status0 status0 status1 info data status2", FileB(), 12345, L"/new/a.exe" },
		{ "header names in lower case", L"Fault", L"/fault/lower.bin", "status0 status1 info data status2", Generated(5000), 5000, L"/fault/lower.bin" },
		{ "header in pieces", L"Fault", L"/fault/split.bin", "status0 status1 info data status2", Generated(3000), 3000, L"/fault/split.bin" },
		{ "body in many small pieces", L"Fault", L"/fault/drip.bin", "status0 status1 info data status2", Generated(9000), 9000, L"/fault/drip.bin" },
		{ "no length: ends with the connection", L"Fault", L"/fault/nolength.bin", "status0 status1 info data status2", Generated(70000), 0, L"/fault/nolength.bin" },
		{ "more bytes than announced: cut at the total", L"Fault", L"/fault/extra.bin", "status0 status1 info data status2",
		  Generated(1000), 1000, L"/fault/extra.bin" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		ASSERT_TRUE(Run(Url(c.pszServer, c.pszPath))) << m_Sink.Joined();
		EXPECT_EQ(c.events, m_Sink.Joined());
		// The sizes are compared on their own so that a failure prints two numbers; the byte
		// comparison below only says whether the bodies are equal.
		EXPECT_EQ(c.body.size(), m_Sink.data.size());
		EXPECT_TRUE(c.body == m_Sink.data);
		EXPECT_EQ(c.dwTotal, m_Sink.dwTotal);
		// This is the path of the last request, so after a redirection it is the new one:
		// /redirect/rel.exe ends as /new/a.exe.
		EXPECT_EQ(std::wstring(c.pszFinalPath), m_Sink.path);
		EXPECT_EQ(DownLoadStatus_Conclude, m_DownLoad.GetDownLoadStatus());
	}
}

// A failure before the body is accepted reads "status0 error0", one in the body "status0 status1
// info data error0". In neither case does status2 follow, so a caller has to take the error itself
// as the end.
TEST_F(DownLoadTest, BrokenAnswersEndWithOneError)
{
	// error1 is kept for connections that were never made. The no_accept case therefore runs into
	// the connect limit and gives error1, while silent accepts, never answers and gives error0
	// through the idle limit.
	struct { const char* pszName; std::wstring url; std::string events; size_t nMaxData; } cases[] = {
		{ "404", Url(L"Nginx", L"/missing.exe"), "status0 error0", 0 },
		{ "302 with only a Content-Location", Url(L"Fault", L"/redirect/nolocation.exe"), "status0 error0", 0 },
		{ "endless redirection", Url(L"Fault", L"/redirect/loop.exe"), "status0 error0", 0 },
		{ "chunked body", Url(L"Fault", L"/fault/chunked.bin"), "status0 error0", 0 },
		{ "header longer than the buffer", Url(L"Fault", L"/fault/bighead.bin"), "status0 error0", 0 },
		{ "connection dropped in the body", Url(L"Fault", L"/fault/drop.bin"), "status0 status1 info data error0", 1000 },
		{ "server stalls in the body", Url(L"Fault", L"/fault/stall.bin"), "status0 status1 info data error0", 1000 },
		{ "connection refused", L"http://127.0.0.1:18198/a.exe", "status0 error1", 0 },
		{ "connection attempt never answered", Url(L"no_accept", L"/a.exe"), "status0 error1", 0 },
		{ "request never answered", Url(L"silent", L"/a.exe"), "status0 error0", 0 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		ASSERT_TRUE(Run(c.url)) << m_Sink.Joined();
		EXPECT_EQ(c.events, m_Sink.Joined());
		// Only an upper bound, since a broken connection need not deliver all that was sent. A
		// limit of 0 means that no byte of the refused answer may reach the caller.
		EXPECT_LE(m_Sink.data.size(), c.nMaxData);
		EXPECT_EQ(DownLoadStatus_Conclude, m_DownLoad.GetDownLoadStatus());
		// A failure sets the count back to 0 even when body bytes had already been handed on.
		EXPECT_EQ(0u, m_DownLoad.GetDownLoadSize());
	}
}

// These addresses fail while they are parsed, before any connection, so the error comes without a
// "status0" in front of it. One download object takes all four, which also shows that a failed
// start leaves it ready for the next.
TEST_F(DownLoadTest, UnusableAddressesFailAtOnce)
{
	for (LPCWSTR pszUrl : { L"https://127.0.0.1/a.exe", L"ftp://127.0.0.1/a.exe", L"not a url", L"" })
	{
		m_Sink.Reset();
		EXPECT_FALSE(m_DownLoad.PerformDownLoad(pszUrl, &m_Sink));
		EXPECT_EQ("error0", m_Sink.Joined());
		EXPECT_EQ(DownLoadStatus_Conclude, m_DownLoad.GetDownLoadStatus());
	}
}

TEST_F(DownLoadTest, EntityTagIsReportedWithoutQuotesAndCut)
{
	ASSERT_TRUE(Run(Url(L"Fault", L"/fault/etag.bin")));
	// The expected text has exactly 31 characters (5 + 10 + 1 + 15), which with the terminator
	// fills the 32 places of the tag buffer.
	EXPECT_EQ(L"kivo-0123456789-abcdefghijklmno", m_Sink.entityTag);
}

TEST_F(DownLoadTest, BusyDownloadRefusesAnotherAndCanBeCancelled)
{
	m_Sink.Reset();
	ASSERT_TRUE(m_DownLoad.PerformDownLoad(Url(L"Fault", L"/fault/drip.bin").c_str(), &m_Sink));
	// A sink of its own shows that a refused start neither speaks to the new caller nor takes the
	// running download away from the first one.
	CRecordingSink Other;
	EXPECT_FALSE(m_DownLoad.PerformDownLoad(Url(L"Nginx", L"/files/a.exe").c_str(), &Other));
	EXPECT_TRUE(Other.events.empty());
	ASSERT_TRUE(PumpUntil([&] { return m_Sink.bEnded; }));
	EXPECT_TRUE(Generated(9000) == m_Sink.data);

	m_Sink.Reset();
	ASSERT_TRUE(m_DownLoad.PerformDownLoad(Url(L"Fault", L"/fault/drip.bin").c_str(), &m_Sink));
	// Waits for the first bytes only. The body drips in slowly, so the cancel below meets a
	// download that is still receiving.
	ASSERT_TRUE(PumpUntil([&] { return m_DownLoad.GetDownLoadSize() > 0; }));
	EXPECT_EQ(DownLoadStatus_Service, m_DownLoad.GetDownLoadStatus());
	EXPECT_EQ(9000u, m_DownLoad.GetTotalSize());
	EXPECT_TRUE(m_DownLoad.CloseDownLoad());
	EXPECT_EQ(DownLoadStatus_Conclude, m_DownLoad.GetDownLoadStatus());
	EXPECT_EQ(0u, m_DownLoad.GetTotalSize());
	size_t nEvents = m_Sink.events.size();
	// The condition is never true, so this pumps for the full 300 ms and lets notifications that
	// were already queued at the cancel be handled.
	PumpUntil([] { return false; }, 300);
	EXPECT_EQ(nEvents, m_Sink.events.size()) << "a cancelled download tells nothing more";
}

// The download has to be idle before it tells Conclude, otherwise the start inside the callback
// would be refused as busy.
TEST_F(DownLoadTest, NextDownloadCanStartFromTheFinishingCall)
{
	int nFinished = 0;
	m_Sink.onFinish = [&] {
		if (++nFinished == 1)
		{
			m_Sink.data.clear();
			// The sink has just set this flag for the first file. Left set, it would end the wait
			// in Run before the second file had arrived.
			m_Sink.bEnded = false;
			EXPECT_TRUE(m_DownLoad.PerformDownLoad(Url(L"Nginx", L"/new/a.exe").c_str(), &m_Sink));
		}
	};
	ASSERT_TRUE(Run(Url(L"Nginx", L"/files/a.exe")));
	EXPECT_EQ(2, nFinished);
	EXPECT_TRUE(FileB() == m_Sink.data);
}

TEST_F(DownLoadTest, RequestIsTheSuitesGetWithTheHostAndItsPort)
{
	ASSERT_TRUE(Run(Url(L"echo_request", L"/files/a%20b.exe?KindID=7")));
	// The peer sends the request back as the body, so this compares it byte for byte: the order of
	// the fields, no blank after the colons, and "%20" and the query passed on as they were given.
	std::string expected = "GET /files/a%20b.exe?KindID=7 HTTP/1.1\r\nHost:127.0.0.1:" + std::to_string(PeerPort(L"echo_request"))
		+ "\r\nAccept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\nConnection:Keep-Alive\r\n\r\n";
	EXPECT_EQ(expected, std::string(m_Sink.data.begin(), m_Sink.data.end()));
	EXPECT_EQ(L"/files/a%20b.exe?KindID=7", m_Sink.path);
}

// A large body reaches the socket in large receives that are handed on in many pieces: the
// caller still gets every byte in order, also when it pumps messages inside a piece (the
// socket's later notifications then come meanwhile) or cancels in the middle of a receive.
TEST_F(DownLoadTest, LargeBodyArrivesWholeAndInOrder)
{
	// The division rounds down to whole patterns: 6291456 / 251 is 25065, times 251 gives 6291315
	// bytes. A lost piece shifts the pattern behind it and is noticed, unless its length is a
	// multiple of 251.
	const std::vector<BYTE> big = Generated(6 * 1024 * 1024 / 251 * 251);
	const std::wstring url = Url(L"Nginx", L"/big.bin");

	ASSERT_TRUE(Run(url)) << m_Sink.Joined();
	EXPECT_EQ("status0 status1 info data status2", m_Sink.Joined());
	EXPECT_EQ(big.size(), m_Sink.dwTotal);
	EXPECT_TRUE(big == m_Sink.data);

	// Pumping inside the first pieces lets the kernel's buffer fill, so that the receives
	// behind them are full ones.
	int nPumps = 0;
	m_Sink.onData = [&] {
		if (nPumps++ < 3) PumpUntil([] { return false; }, 150);
	};
	ASSERT_TRUE(Run(url)) << m_Sink.Joined();
	EXPECT_EQ("status0 status1 info data status2", m_Sink.Joined());
	EXPECT_EQ(big.size(), m_Sink.data.size());
	EXPECT_TRUE(big == m_Sink.data);
	// One call carries at most 65535 bytes, as its size is a WORD. The quotient is 95, and 6291315
	// bytes need at least 96 calls.
	EXPECT_GT(m_Sink.pieces, big.size() / 65535);

	// Cancelled from a piece in the middle of a full receive: nothing more arrives.
	m_Sink.onData = [&] {
		if (m_Sink.pieces == 1) PumpUntil([] { return false; }, 150);
		if (m_Sink.pieces == 3) m_DownLoad.CloseDownLoad();
	};
	m_Sink.Reset();
	// Started without Run, which waits for bEnded: a cancelled download tells no end, so Run would
	// only run out of time.
	ASSERT_TRUE(m_DownLoad.PerformDownLoad(url.c_str(), &m_Sink));
	PumpUntil([&] { return m_Sink.pieces >= 3; });
	PumpUntil([] { return false; }, 300);
	EXPECT_EQ("status0 status1 info data", m_Sink.Joined());
	EXPECT_EQ(3u, m_Sink.pieces);
	// What arrived before the cancel must be an unbroken beginning of the body, however long the
	// three pieces were.
	EXPECT_TRUE(std::equal(m_Sink.data.begin(), m_Sink.data.end(), big.begin()));
	EXPECT_EQ(DownLoadStatus_Conclude, m_DownLoad.GetDownLoadStatus());
	m_Sink.onData = nullptr;
}
