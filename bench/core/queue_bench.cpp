// Packet queue throughput: bursts of records of mixed sizes, put in and taken out, beside a
// std::deque of vectors doing the same work.
//   core_queue_bench.exe [records]     (default 2,000,000)
#include <QXDataQueue.h>
#include <chrono>
#include <deque>
#include <random>
#include <stdio.h>
#include <stdlib.h>
#include <vector>

namespace {

struct Plan
{
	std::vector<WORD> sizes;     // record sizes in insertion order
	std::vector<int> bursts;     // records per burst
};

// Mostly small records (chat, status), some of a kilobyte, a few of the largest packet.
Plan MakePlan(size_t records)
{
	std::mt19937 random(7);
	Plan plan;
	for (size_t i = 0; i < records; i++)
	{
		int pick = random() % 100;
		WORD size = pick < 70 ? WORD(8 + random() % 120) : pick < 95 ? WORD(512 + random() % 1024) : WORD(10242);
		plan.sizes.push_back(size);
	}
	for (size_t done = 0; done < records;)
	{
		int burst = 1 + random() % 64;
		plan.bursts.push_back(burst);
		done += burst;
	}
	return plan;
}

double SecondsOf(const std::chrono::steady_clock::time_point& start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
	const size_t kRecords = argc > 1 && atol(argv[1]) > 0 ? size_t(atol(argv[1])) : 2000000;
	Plan plan = MakePlan(kRecords);
	std::vector<BYTE> source(10242, 0x5A), target(65535);
	unsigned long long checksum = 0;

	// Each burst goes in whole; all but a few are taken out again, so the queue keeps a small
	// backlog, wraps and grows as the channel's does.
	auto start = std::chrono::steady_clock::now();
	{
		CQXDataQueue Queue;
		size_t next = 0;
		for (int burst : plan.bursts)
		{
			for (int i = 0; i < burst && next < kRecords; i++, next++)
				Queue.InsertData(1, source.data(), plan.sizes[next]);
			int take = burst > 1 ? burst - 1 : 1;
			for (int i = 0; i < take; i++)
			{
				tagDataHead Head;
				if (!Queue.DistillData(Head, target.data(), WORD(target.size()))) break;
				checksum += Head.wDataSize;
			}
		}
		tagDataHead Head;
		while (Queue.DistillData(Head, target.data(), WORD(target.size()))) checksum += Head.wDataSize;
	}
	double queueSeconds = SecondsOf(start);

	start = std::chrono::steady_clock::now();
	{
		std::deque<std::vector<BYTE>> Deque;
		size_t next = 0;
		for (int burst : plan.bursts)
		{
			for (int i = 0; i < burst && next < kRecords; i++, next++)
				Deque.emplace_back(source.begin(), source.begin() + plan.sizes[next]);
			int take = burst > 1 ? burst - 1 : 1;
			for (int i = 0; i < take && !Deque.empty(); i++)
			{
				std::vector<BYTE>& front = Deque.front();
				memcpy(target.data(), front.data(), front.size());
				checksum -= front.size();
				Deque.pop_front();
			}
		}
		while (!Deque.empty())
		{
			checksum -= Deque.front().size();
			Deque.pop_front();
		}
	}
	double dequeSeconds = SecondsOf(start);

	printf("queue: %zu records of mixed sizes in bursts of 1-64\n", kRecords);
	printf("queue: CQXDataQueue       %10.0f records/s\n", kRecords / queueSeconds);
	printf("queue: deque of vectors   %10.0f records/s\n", kRecords / dequeSeconds);
	printf("queue: ratio %.2f (CQXDataQueue / deque)%s\n", dequeSeconds / queueSeconds,
		checksum == 0 ? "" : "  (checksum mismatch)");
	return checksum == 0 ? 0 : 1;
}
