// Packet queue: order across wrapping and growth, undersized buffers, load figures.
#include <QXDataQueue.h>
#include <gtest/gtest.h>
#include <deque>
#include <random>
#include <vector>

namespace {

std::vector<BYTE> Pattern(WORD wSize, BYTE cSeed)
{
	std::vector<BYTE> data(wSize);
	for (WORD i = 0; i < wSize; i++) data[i] = static_cast<BYTE>(cSeed + i * 7);
	return data;
}

bool Insert(CQXDataQueue& Queue, WORD wIdentifier, const std::vector<BYTE>& data)
{
	return Queue.InsertData(wIdentifier, const_cast<BYTE*>(data.data()), static_cast<WORD>(data.size()));
}

// Takes out the oldest record and checks it against what was put in.
void ExpectRecord(CQXDataQueue& Queue, WORD wIdentifier, const std::vector<BYTE>& expected)
{
	tagDataHead Head = {};
	std::vector<BYTE> buffer(65535);
	ASSERT_TRUE(Queue.DistillData(Head, buffer.data(), static_cast<WORD>(buffer.size())));
	EXPECT_EQ(wIdentifier, Head.wIdentifier);
	ASSERT_EQ(expected.size(), Head.wDataSize);
	EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
}

} // namespace

TEST(DataQueue, RecordThatFitsOnlyBeforeTheReadPositionWrapsAndKeepsOrder)
{
	CQXDataQueue Queue;
	// The first insert sizes the buffer to ten records of 100 bytes (1000 bytes).
	auto a = Pattern(96, 1), b = Pattern(96, 2), c = Pattern(596, 3), d = Pattern(196, 4);
	ASSERT_TRUE(Insert(Queue, 1, a));
	ASSERT_TRUE(Insert(Queue, 2, b));
	ASSERT_TRUE(Insert(Queue, 3, c));
	tagBurthenInfo Info;
	Queue.GetBurthenInfo(Info);
	ASSERT_EQ(1000u, Info.dwBufferSize);

	ExpectRecord(Queue, 1, a);
	ExpectRecord(Queue, 2, b);
	// 800 bytes used up to the end; 200 more do not fit behind, but do in front of 200.
	ASSERT_TRUE(Insert(Queue, 4, d));
	Queue.GetBurthenInfo(Info);
	EXPECT_EQ(1000u, Info.dwBufferSize) << "the record must reuse the front, not grow";
	ExpectRecord(Queue, 3, c);
	ExpectRecord(Queue, 4, d);
	tagDataHead Head;
	EXPECT_FALSE(Queue.DistillData(Head, NULL, 0));
}

TEST(DataQueue, EmptiedQueueWrappingToTheFrontKeepsLaterRecordsInOrder)
{
	CQXDataQueue Queue;
	auto small = Pattern(96, 9);
	for (int i = 0; i < 6; i++) ASSERT_TRUE(Insert(Queue, 1, small));
	for (int i = 0; i < 6; i++) ExpectRecord(Queue, 1, small);
	// Empty at offset 600 of 1000: a 600-byte record goes to the front, the next behind it.
	auto big = Pattern(596, 5), next = Pattern(96, 6);
	ASSERT_TRUE(Insert(Queue, 2, big));
	ASSERT_TRUE(Insert(Queue, 3, next));
	ExpectRecord(Queue, 2, big);
	ExpectRecord(Queue, 3, next);
	EXPECT_EQ(0u, Queue.GetDataPacketCount());
}

// The front of a wrapped queue filled exactly up to the read position, while every record
// behind the read position has already been taken: insert, terminal and read position then
// meet, and the next record must still come out after the ones at the front.
TEST(DataQueue, FrontFilledUpToTheReadPositionKeepsOrder)
{
	CQXDataQueue Queue;
	auto hundred = Pattern(96, 1);
	for (WORD wId = 1; wId <= 9; wId++) ASSERT_TRUE(Insert(Queue, wId, hundred));
	tagBurthenInfo Info;
	Queue.GetBurthenInfo(Info);
	ASSERT_EQ(1000u, Info.dwBufferSize);
	for (WORD wId = 1; wId <= 8; wId++) ExpectRecord(Queue, wId, hundred);

	// 300 bytes do not fit behind offset 900 but do in front of the read position 800.
	std::vector<std::vector<BYTE>> records;
	records.push_back(Pattern(296, 10));
	ASSERT_TRUE(Insert(Queue, 10, records.back()));
	ExpectRecord(Queue, 9, hundred);
	// 300 + 6 x 100 bytes end at offset 900, where the last record behind was taken.
	for (WORD wId = 11; wId <= 16; wId++)
	{
		records.push_back(Pattern(96, BYTE(wId)));
		ASSERT_TRUE(Insert(Queue, wId, records.back()));
	}
	records.push_back(Pattern(96, 17));
	ASSERT_TRUE(Insert(Queue, 17, records.back()));

	for (WORD wId = 10; wId <= 17; wId++) ExpectRecord(Queue, wId, records[wId - 10]);
	tagDataHead Head;
	EXPECT_FALSE(Queue.DistillData(Head, NULL, 0));
	Queue.GetBurthenInfo(Info);
	EXPECT_EQ(1000u, Info.dwBufferSize) << "the records fitted without growth";
}

TEST(DataQueue, RecordLargerThanTheBufferIsDroppedWithItsIdentifier)
{
	CQXDataQueue Queue;
	auto twenty = Pattern(20, 1), five = Pattern(5, 2);
	ASSERT_TRUE(Insert(Queue, 7, twenty));
	ASSERT_TRUE(Insert(Queue, 8, five));

	tagDataHead Head = {};
	BYTE buffer[10];
	ASSERT_TRUE(Queue.DistillData(Head, buffer, sizeof(buffer)));
	EXPECT_EQ(7, Head.wIdentifier);
	EXPECT_EQ(0, Head.wDataSize);
	ExpectRecord(Queue, 8, five);
}

TEST(DataQueue, EmptyRecordAndLoadFigures)
{
	CQXDataQueue Queue;
	ASSERT_TRUE(Queue.InsertData(3, static_cast<VOID*>(NULL), 0));
	tagDataHead Head = {};
	ASSERT_TRUE(Queue.DistillData(Head, NULL, 0));
	EXPECT_EQ(3, Head.wIdentifier);
	EXPECT_EQ(0, Head.wDataSize);

	ASSERT_TRUE(Insert(Queue, 1, Pattern(10, 0)));
	ASSERT_TRUE(Insert(Queue, 2, Pattern(20, 0)));
	tagBurthenInfo Info;
	Queue.GetBurthenInfo(Info);
	EXPECT_EQ(38u, Info.dwDataSize);
	EXPECT_EQ(2u, Info.dwDataPacketCount);
	EXPECT_EQ(2u, Queue.GetDataPacketCount());

	// 4 bytes of the empty record, then 14: the first buffer of 40; 24 more grow it by 240.
	EXPECT_EQ(280u, Info.dwBufferSize);
	Queue.RemoveData(false);
	Queue.GetBurthenInfo(Info);
	EXPECT_EQ(0u, Info.dwDataSize);
	EXPECT_EQ(0u, Info.dwDataPacketCount);
	EXPECT_EQ(280u, Info.dwBufferSize) << "the buffer is kept";
	Queue.RemoveData(true);
	Queue.GetBurthenInfo(Info);
	EXPECT_EQ(0u, Info.dwBufferSize);
	EXPECT_FALSE(Queue.DistillData(Head, NULL, 0));
}

TEST(DataQueue, GatherInsertJoinsPiecesAndRefusesOversizedRecords)
{
	CQXDataQueue Queue;
	BYTE first[] = { 1, 2, 3 }, second[] = { 4, 5 };
	tagDataBuffer Pieces[] = { { 3, first }, { 0, NULL }, { 2, second } };
	ASSERT_TRUE(Queue.InsertData(9, Pieces, 3));
	ExpectRecord(Queue, 9, std::vector<BYTE>{ 1, 2, 3, 4, 5 });

	// Head and data must fit the 16-bit sizes: 65531 is the most one record can carry.
	std::vector<BYTE> big(40000, 0xAB);
	tagDataBuffer TooBig[] = { { 40000, big.data() }, { 40000, big.data() } };
	EXPECT_FALSE(Queue.InsertData(1, TooBig, 2));
	EXPECT_FALSE(Queue.InsertData(1, big.data(), 65532));
	EXPECT_EQ(0u, Queue.GetDataPacketCount());
	ASSERT_TRUE(Insert(Queue, 2, Pattern(CQXDataQueue::MAX_RECORD_DATA, 1)));
	ExpectRecord(Queue, 2, Pattern(CQXDataQueue::MAX_RECORD_DATA, 1));
}

// Random bursts of inserts and take-outs against a plain deque: catches faults in wrapping
// and growth that the cases above do not reach.
TEST(DataQueue, BehavesLikeADequeUnderRandomBursts)
{
	std::mt19937 random(12345);
	CQXDataQueue Queue;
	std::deque<std::pair<WORD, std::vector<BYTE>>> model;
	std::vector<BYTE> buffer(65535);
	int nextId = 0;

	for (int round = 0; round < 3000; round++)
	{
		int inserts = random() % 6;
		for (int i = 0; i < inserts; i++)
		{
			WORD wSize = static_cast<WORD>(random() % 8 == 0 ? random() % 4000 : random() % 200);
			auto data = Pattern(wSize, static_cast<BYTE>(nextId));
			WORD wId = static_cast<WORD>(nextId++);
			ASSERT_TRUE(Insert(Queue, wId, data));
			model.emplace_back(wId, data);
		}
		int takes = random() % 6;
		for (int i = 0; i < takes && !model.empty(); i++)
		{
			tagDataHead Head = {};
			ASSERT_TRUE(Queue.DistillData(Head, buffer.data(), static_cast<WORD>(buffer.size())));
			ASSERT_EQ(model.front().first, Head.wIdentifier) << "round " << round;
			ASSERT_EQ(model.front().second.size(), Head.wDataSize);
			ASSERT_TRUE(std::equal(model.front().second.begin(), model.front().second.end(), buffer.begin()));
			model.pop_front();
		}
		ASSERT_EQ(model.size(), Queue.GetDataPacketCount());
	}
}
