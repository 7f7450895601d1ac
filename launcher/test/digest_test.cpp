// Digests of files read with one kept buffer and by the digest pool's threads, each beside the
// digest of the same bytes in one piece, at the sizes around the file read size (256 KiB).
#include <gtest/gtest.h>

#include "digest_pool.h"
#include "sha256.h"
#include "test_support.h"

namespace {

std::string Bytes(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = (char)(x >> 24);
    }
    return bytes;
}

TEST(FileDigests, OneDigesterGivesEveryFileItsOwnDigest)
{
    std::wstring dir = vt::ScratchDir(L"digests");
    // Large before small and empty: a kept buffer must carry nothing from one file to the next.
    const size_t sizes[] = {1000000, 0, 1, 262143, 262144, 262145, 3 * 262144 + 17, 5, 0, 1};
    FileDigester digester;
    for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; ++i) {
        SCOPED_TRACE(sizes[i]);
        std::string bytes = Bytes(sizes[i], (unsigned)i);
        std::wstring path = dir + L"f" + std::to_wstring(i) + L".bin";
        ASSERT_TRUE(vt::WriteBytes(path, bytes));
        uint64_t read = 12345;
        EXPECT_EQ(Sha256Hex(bytes), digester.Digest(path, &read));
        EXPECT_EQ(sizes[i], read);
        EXPECT_EQ(Sha256Hex(bytes), Sha256File(path));
    }

    // A file that cannot be opened between two that can: empty, and the next one is right.
    uint64_t read = 12345;
    EXPECT_EQ("", digester.Digest(dir + L"missing.bin", &read));
    EXPECT_EQ(0u, read);
    std::wstring locked = dir + L"f0.bin";
    HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    EXPECT_EQ("", digester.Digest(locked));
    CloseHandle(holder);
    EXPECT_EQ(Sha256Hex(Bytes(262145, 5)), digester.Digest(dir + L"f5.bin"));
}

// Files of many sizes handed to pools of one and of four threads, collected in the order
// given, backwards and interleaved with submissions: every ticket gives its own file's digest,
// and a file that cannot be read gives an empty one without disturbing the others.
TEST(PoolDigests, EveryTicketGivesItsOwnFilesDigest)
{
    std::wstring dir = vt::ScratchDir(L"digest_pool");
    const size_t sizes[] = {3000001, 0, 1, 262144, 262145, 700000, 5, 1048576, 17, 2621440};
    std::vector<std::wstring> paths;
    std::vector<std::string> digests;
    for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; ++i) {
        std::string bytes = Bytes(sizes[i], (unsigned)i + 11);
        paths.push_back(dir + L"f" + std::to_wstring(i) + L".bin");
        ASSERT_TRUE(vt::WriteBytes(paths.back(), bytes));
        digests.push_back(Sha256Hex(bytes));
    }
    paths.push_back(dir + L"missing.bin");
    digests.push_back("");

    for (int threads : {1, 4}) {
        for (bool backwards : {false, true}) {
            SCOPED_TRACE(std::to_string(threads) + (backwards ? " threads, backwards" : " threads"));
            DigestPool pool(threads);
            std::vector<int> tickets;
            for (const std::wstring& path : paths)
                tickets.push_back(pool.Submit(path));
            for (size_t n = 0; n < tickets.size(); ++n) {
                size_t i = backwards ? tickets.size() - 1 - n : n;
                EXPECT_EQ(digests[i], pool.Wait(tickets[i])) << i;
            }
            EXPECT_EQ("", pool.Wait(tickets[0])) << "a ticket is collected once";
        }
    }

    // One file waited for while the next is submitted, as a transfer does.
    DigestPool pool(2);
    int previous = pool.Submit(paths[0]);
    for (size_t i = 1; i < paths.size(); ++i) {
        int ticket = pool.Submit(paths[i]);
        EXPECT_EQ(digests[i - 1], pool.Wait(previous)) << i - 1;
        previous = ticket;
    }
    EXPECT_EQ(digests.back(), pool.Wait(previous));
}

TEST(PoolDigests, APoolDroppedWithFilesQueuedEndsCleanly)
{
    // Files still queued behind busy threads when the pool goes (a cancelled run); repeated
    // so that a thread left running or a job freed under a thread shows.
    std::wstring dir = vt::ScratchDir(L"digest_pool_dropped");
    std::string bytes = Bytes(1048576, 3);
    std::wstring path = dir + L"f.bin";
    ASSERT_TRUE(vt::WriteBytes(path, bytes));
    for (int round = 0; round < 20; ++round) {
        DigestPool pool(2);
        for (int i = 0; i < 16; ++i)
            pool.Submit(path);
        if (round % 2) {
            EXPECT_EQ(Sha256Hex(bytes), pool.Wait(pool.Submit(path)));
        }
    }
    DigestPool after(1);
    EXPECT_EQ(Sha256Hex(bytes), after.Wait(after.Submit(path)));
}

}  // namespace
