// Digests of files read with one kept buffer and of bodies fed in pieces to a hashing thread,
// each beside the digest of the same bytes in one piece, at the sizes around the file read
// size (256 KiB) and the transfer's piece sizes (64 KiB, and its read size of 256 KiB).
#include <gtest/gtest.h>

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

TEST(PipeDigests, PiecesOfEverySizeGiveTheDigestOfTheWhole)
{
    struct Case {
        const char* name;
        size_t total;
        size_t piece;
    } cases[] = {
        {"nothing", 0, 65536},
        {"one byte", 1, 65536},
        {"one byte short of a piece", 65535, 65536},
        {"one whole piece", 65536, 65536},
        {"one byte into a second piece", 65537, 65536},
        {"two pieces", 131072, 65536},
        {"many more pieces than the queue holds", 5 * 1048576 + 3, 65536},
        {"odd pieces", 1000003, 4099},
        {"one-byte pieces", 300, 1},
        {"the transfer's read size: one byte into a second piece", 262145, 262144},
        {"the transfer's read size: more pieces than the queue holds", 12 * 262144 + 7, 262144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = Bytes(c.total, (unsigned)c.total);
        Sha256Pipe pipe;
        ASSERT_TRUE(pipe.IsValid());
        for (size_t at = 0; at < bytes.size(); at += c.piece)
            pipe.Update(bytes.data() + at, std::min(c.piece, bytes.size() - at));
        EXPECT_EQ(Sha256Hex(bytes), pipe.Finish());
    }
}

TEST(PipeDigests, APipeDroppedWhileItsThreadHashesEndsCleanly)
{
    // The queue full behind a busy thread, then dropped without Finish (a cancelled try);
    // repeated so that a thread left running or a queue freed under it shows.
    std::string piece = Bytes(65536, 7);
    for (int round = 0; round < 20; ++round) {
        Sha256Pipe pipe;
        for (int i = 0; i < 64; ++i)
            pipe.Update(piece.data(), piece.size());
    }
    Sha256Pipe after;
    after.Update(piece.data(), piece.size());
    after.Update(piece.data(), piece.size());
    EXPECT_EQ(Sha256Hex(piece + piece), after.Finish());
}

}  // namespace
