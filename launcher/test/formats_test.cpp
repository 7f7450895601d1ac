// The launcher's file formats as tables of texts: manifest lines, ready markers, the hash
// cache, update addresses, digest files, the log and the size texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "connection_sync.h"
#include "file_replace.h"
#include "hash_cache.h"
#include "install_check.h"
#include "launcher_log.h"
#include "launcher_state.h"
#include "manifest.h"
#include "ready_marker.h"
#include "sha256.h"
#include "test_support.h"
#include "update_url.h"
#include "update_worker.h"

using vt::Narrow;

namespace {

// Well-formed digests, 64 lowercase hex digits each, that match none of the contents the tests
// write. Where a file with such an entry is still accepted, the code under test went by size or
// presence and not by digest. Having two of them lets a mix-up between entries show.
const std::string A(64, 'a');
const std::string B(64, 'b');
// Exactly 64 characters (22 + 22 + 20), with hex letters in both cases, so the length is right and
// only the letter case is put to the test.
const std::string kMixedCase = "0123456789ABCDEFabcdef0123456789ABCDEFabcdef0123456789ABCDEFabcd";

// What one parsed entry must hold. The member order matters: the tables fill it by position as
// path, game, digest, size and keep.
struct ExpectedEntry {
    std::wstring path;
    std::wstring game;
    std::string sha256;
    uint64_t size;
    bool keep;
};

// One text and its outcome. The error counts only when valid is false, but the entries are
// compared either way, so a refused text lists here what was parsed before its bad line.
struct ManifestCase {
    const char* name;
    std::string text;
    bool valid;
    std::wstring error;
    std::vector<ExpectedEntry> entries;
};

// Joins the fields as given, without checking or escaping, so a case can pass in a malformed
// digest, size or path. Line(A, "1", "-", "x") gives the digest, 1, - and x with tabs between them
// and a line feed at the end. The path comes last because that field runs to the end of the line.
std::string Line(const std::string& digest, const std::string& size, const std::string& flags,
                 const std::string& path)
{
    return digest + "\t" + size + "\t" + flags + "\t" + path + "\n";
}

// The header with its line feed, put before the entries of most cases. Ready markers start with
// the same line, which is why the marker tests below build their texts from it too.
const std::string H = "Vorlo-manifest 1\n";

// Runs every text through ParseManifest and compares the result, the error for refused texts, and
// the entries field by field. The cases also settle how lenient the parser is: a size of "12ab"
// reads as 12 and an empty one as 0, while a blank after the header's version is refused.
TEST(Manifest, ParsesTheCasesOfTheFormat)
{
    // The four refusals tell apart how far a text got. The format error means the first line that
    // is neither blank nor a comment is not the exact header; a damaged line lacks one of its four
    // fields; an illegal entry has the fields but a bad path or digest; and the empty error means
    // there was nothing but comments and blank lines. So "\t1\t-\n" after a digest is damaged,
    // while "\t1\t-\t\n" is illegal, as its path field exists and is empty.
    const std::wstring kFormat = L"更新清单格式不对";
    const std::wstring kDamaged = L"更新清单有损坏的行";
    const std::wstring kIllegal = L"更新清单包含非法条目";
    const std::wstring kEmpty = L"更新清单为空";
    std::vector<ManifestCase> cases = {
        {"byte-order mark and CR LF",
         "\xEF\xBB\xBFVorlo-manifest 1\r\n" + A + "\t12\t-\tLobby.exe\r\n", true, L"",
         {{L"Lobby.exe", L"", A, 12, false}}},
        {"comments and blank lines before the header and between entries",
         "# made by the build\n\n#\nVorlo-manifest 1\n\n# lobby\n" + Line(A, "1", "-", "a.dat") +
             "\n" + Line(B, "2", "-", "b.dat"),
         true, L"", {{L"a.dat", L"", A, 1, false}, {L"b.dat", L"", B, 2, false}}},
        {"a line of spaces before the header", "   \n" + H, false, kFormat, {}},
        {"a header with a trailing blank", "Vorlo-manifest 1 \n", false, kFormat, {}},
        {"another version", "Vorlo-manifest 2\n", false, kFormat, {}},
        {"keep flag and a game key in mixed case",
         H + Line(A, "5", "o@XiangQi.EXE", "games/xq.dat"), true, L"",
         {{L"games\\xq.dat", L"xiangqi.exe", A, 5, true}}},
        {"an at sign alone: no game key, no keep", H + Line(A, "5", "@", "x"), true, L"",
         {{L"x", L"", A, 5, false}}},
        {"an o after the at sign belongs to the game key", H + Line(A, "5", "-@go.exe", "g"),
         true, L"", {{L"g", L"go.exe", A, 5, false}}},
        {"only a lowercase o keeps", H + Line(A, "5", "xO", "k"), true, L"",
         {{L"k", L"", A, 5, false}}},
        {"digest of either case, stored lowercased", H + Line(kMixedCase, "0", "-", "m"), true,
         L"", {{L"m", L"", "0123456789abcdefabcdef0123456789abcdefabcdef0123456789abcdefabcd", 0,
                false}}},
        {"size: digits then letters, empty, leading blanks",
         H + Line(A, "12ab", "-", "p") + Line(A, "", "-", "q") + Line(A, "  7", "-", "r"), true,
         L"", {{L"p", L"", A, 12, false}, {L"q", L"", A, 0, false}, {L"r", L"", A, 7, false}}},
        {"the path takes the rest of the line, tabs included", H + A + "\t1\t-\ta\tb\n", true,
         L"", {{L"a\tb", L"", A, 1, false}}},
        {"a UTF-8 path", H + Line(A, "3", "-", "中文/说明.txt"), true, L"",
         {{L"中文\\说明.txt", L"", A, 3, false}}},
        {"no line feed after the last entry", H + A + "\t9\t-\tlast", true, L"",
         {{L"last", L"", A, 9, false}}},
        {"a header alone is an empty manifest", H, true, L"", {}},
        {"leading slash", H + Line(A, "1", "-", "/etc/x"), false, kIllegal, {}},
        {"leading backslash", H + Line(A, "1", "-", "\\x"), false, kIllegal, {}},
        {"two dots in a row", H + Line(A, "1", "-", "a..b"), false, kIllegal, {}},
        {"a parent folder", H + Line(A, "1", "-", "..\\x"), false, kIllegal, {}},
        {"a colon", H + Line(A, "1", "-", "c:x"), false, kIllegal, {}},
        {"an empty path", H + A + "\t1\t-\t\n", false, kIllegal, {}},
        {"63 digits", H + Line(std::string(63, 'a'), "1", "-", "x"), false, kIllegal, {}},
        {"a letter that is not hex", H + Line(std::string(63, 'a') + "g", "1", "-", "x"), false,
         kIllegal, {}},
        {"three fields", H + A + "\t1\t-\n", false, kDamaged, {}},
        {"no tab", H + A + "\n", false, kDamaged, {}},
        {"nothing after the first tab", H + A + "\t\n", false, kDamaged, {}},
        {"nothing after the second tab", H + A + "\t1\t\n", false, kDamaged, {}},
        {"empty text", "", false, kEmpty, {}},
        {"only comments and blank lines", "# a\n\n\r\n#b", false, kEmpty, {}},
        {"a bad line after good ones keeps the good ones",
         H + Line(A, "1", "-", "ok") + Line(A, "1", "-", "c:bad"), false, kIllegal,
         {{L"ok", L"", A, 1, false}}},
    };
    for (const ManifestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so that neither entries nor an error text from the case before can
        // make this one pass.
        std::vector<ManifestEntry> entries;
        std::wstring error;
        EXPECT_EQ(c.valid, ParseManifest(c.text, entries, error));
        // What a successful parse leaves in the error text is not part of the contract, so it is
        // compared for refused texts alone.
        if (!c.valid) {
            EXPECT_EQ(Narrow(c.error), Narrow(error));
        }
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same counter. It also runs for refused texts: the last case expects a false result and
        // still one entry, "ok".
        ASSERT_EQ(c.entries.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(Narrow(c.entries[i].path), Narrow(entries[i].path));
            EXPECT_EQ(Narrow(c.entries[i].game), Narrow(entries[i].game));
            EXPECT_EQ(c.entries[i].sha256, entries[i].sha256);
            EXPECT_EQ(c.entries[i].size, entries[i].size);
            EXPECT_EQ(c.entries[i].keep, entries[i].keep);
        }
    }
}

// Entries that a broken or hostile update server could send and that would make the launcher
// write, move or delete a file other than the one named (or a device): each is refused as an
// illegal entry, and the entries before it are kept. Look-alikes that name ordinary files
// still parse.
TEST(Manifest, RefusesPathsThatNameAnotherFileOrADevice)
{
    // Built with an explicit length, since a string made from the bare literal would end at the
    // NUL and be empty, and the NUL cases would then test ordinary names.
    const std::string nul("\0", 1);
    // Two good entries that the later lines collide with: a file two folders deep, for clashes
    // between files and folders and for slash or case variants, and one at the top, for its
    // temporary name "Lobby.exe.download".
    const std::string ok = Line(B, "1", "-", "Skin/Lobby/frame.png") + Line(B, "1", "-", "Lobby.exe");
    // Each case is appended to the two good entries, and its last line is the one to be refused.
    // Some lines are bad by themselves, such as device names or trailing dots; others are bad only
    // beside an entry that came earlier.
    struct Case {
        const char* name;
        std::string lines;  // after the two good entries
    } refused[] = {
        {"a NUL at the end of the path", Line(A, "1", "-", "Lobby.exe" + nul)},
        {"a NUL inside the path", Line(A, "1", "-", "Lobby.exe" + nul + ".txt")},
        {"a NUL in a folder", Line(A, "1", "-", "Skin" + nul + "\\x")},
        {"a NUL in the game key", Line(A, "1", "-@xq.exe" + nul + "x", "xq\\a.dat")},
        {"the same path twice", Line(A, "1", "-", "Lobby.exe")},
        {"the same path in other case", Line(A, "1", "-", "LOBBY.EXE")},
        {"the same path with slashes and other case", Line(A, "1", "-", "skin/LOBBY/Frame.PNG")},
        {"a file where a folder is", Line(A, "1", "-", "skin/lobby")},
        {"a folder where a file is", Line(A, "1", "-", "Lobby.exe/x.dat")},
        {"the temporary file of another entry", Line(A, "1", "-", "lobby.exe.download")},
        {"an entry whose temporary file is another's folder",
         Line(A, "1", "-", "a.download/x") + Line(A, "1", "-", "a")},
        {"NUL", Line(A, "1", "-", "NUL")},
        {"nul with an extension", Line(A, "1", "-", "nul.txt")},
        {"a device in a folder", Line(A, "1", "-", "sub/nul.txt")},
        {"a device as a folder", Line(A, "1", "-", "Con/x.dat")},
        {"a device with blanks before its extension", Line(A, "1", "-", "aux  .log")},
        {"PRN", Line(A, "1", "-", "prn")},
        {"COM1", Line(A, "1", "-", "COM1")},
        {"com9 with an extension", Line(A, "1", "-", "com9.dat")},
        {"lpt1", Line(A, "1", "-", "data/lpt1")},
        {"LPT9 with two extensions", Line(A, "1", "-", "LPT9.a.b")},
        {"CONIN$", Line(A, "1", "-", "CONIN$")},
        {"conout$ with an extension", Line(A, "1", "-", "conout$.txt")},
        {"a trailing dot", Line(A, "1", "-", "Vorlo.exe.")},
        {"a trailing blank", Line(A, "1", "-", "Lobby.exe ")},
        {"a folder with a trailing dot", Line(A, "1", "-", "Skin./x.png")},
        {"a folder with a trailing blank", Line(A, "1", "-", "Skin /x.png")},
        {"a dot component in front", Line(A, "1", "-", "./Vorlo.exe")},
        {"a dot component inside", Line(A, "1", "-", "Skin/./Lobby/x.png")},
        {"a dot alone", Line(A, "1", "-", ".")},
        {"an empty component", Line(A, "1", "-", "Skin//x.png")},
        {"a trailing separator", Line(A, "1", "-", "Skin/x/")},
    };
    // The header, the good entries and the case's lines are parsed as one text, because clashes
    // between paths can only be found with the earlier entries at hand.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        std::vector<ManifestEntry> entries;
        std::wstring error;
        EXPECT_FALSE(ParseManifest(H + ok + c.lines, entries, error));
        EXPECT_EQ("更新清单包含非法条目", Narrow(error));
        // The entries before the bad line, which is the case's last.
        size_t before = 2 + std::count(c.lines.begin(), c.lines.end(), '\n') - 1;
        // With a single line, 2 + 1 - 1 = 2 entries remain. The case with "a.download/x" and "a"
        // has two lines, so 2 + 2 - 1 = 3: the first is accepted and the second refused.
        EXPECT_EQ(before, entries.size());
    }

    // Near misses of the refused names: "com10" has a digit too many for a device, "x .txt" has
    // its blank inside the name and not at its end, "Skin/Lobby2/x" only shares the first letters
    // of an existing folder, and "Lobby.exe.download.txt" goes on past the temporary name.
    const char* accepted[] = {
        "NULL.txt", "nul1", "com10", "COM", "lpt", "Console.dat", "conin", "sub/nully.txt",
        "aux_x.log", "x .txt", " lead.txt", ".hidden", "a.b.c", "Lobby.exe.bak", "Skin/Lobby2/x",
        "Other/frame.png", "Lobby.exe.download.txt", "xq/Lobby.exe",
    };
    // All names go into one manifest, so they must be accepted beside each other and beside the
    // two good entries, not just one at a time.
    std::string text = H + ok;
    for (const char* path : accepted)
        text += Line(A, "1", "-", path);
    std::vector<ManifestEntry> entries;
    std::wstring error;
    EXPECT_TRUE(ParseManifest(text, entries, error)) << Narrow(error);
    // 2 good entries and 18 names make 20; a name dropped silently would show here even though the
    // parse succeeded.
    EXPECT_EQ(2u + sizeof accepted / sizeof accepted[0], entries.size());
}

// Formats two entries as a ready marker and parses the text again. The path is written in UTF-8
// with its backslash, keep becomes the flag "o", and the game key "xq.exe" is left out, so the
// entry read back has an empty one.
TEST(Manifest, ReadyMarkerTextDropsGameKeysAndReadsBack)
{
    std::vector<ManifestEntry> entries(2);
    entries[0] = {L"Lobby.exe", L"", A, 4096, false};
    entries[1] = {L"用户\\settings.ini", L"xq.exe", B, 7, true};
    std::string text = FormatReadyMarker(entries);
    EXPECT_EQ("Vorlo-manifest 1\n" + A + "\t4096\t-\tLobby.exe\n" + B +
                  "\t7\to\t\xE7\x94\xA8\xE6\x88\xB7\\settings.ini\n",
              text);

    std::vector<ManifestEntry> back;
    std::wstring error;
    ASSERT_TRUE(ParseManifest(text, back, error));
    // Guards the back[1] accesses that follow.
    ASSERT_EQ(2u, back.size());
    EXPECT_EQ(Narrow(entries[1].path), Narrow(back[1].path));
    EXPECT_TRUE(back[1].keep);
    EXPECT_TRUE(back[1].game.empty());
}

// A line is path, size, last-write time and digest with tabs between them. A line with fewer than
// three tabs is skipped without spoiling the lines around it, and empty fields count as present.
TEST(HashCache, ParsesUsableLinesAndSkipsTheRest)
{
    std::string text = "skin\\Main.PNG\t100\t200\t" + A + "\n"  // key is lowercased
                       "no tabs at all\n"
                       "a\t\n"                      // nothing after the first tab
                       "b\t1\t\n"                   // nothing after the second tab
                       "empty\t\t\t" + B + "\n"      // empty fields are still fields: 0 and 0
                       "c\t1\t2\n"                    // no third tab
                       "unreadable\t5\t6\t\n"         // empty digest: a file that was unreadable
                       "crlf\t1\t2\t" + A + "\r\n"    // the carriage return stays in the digest
                       "SKIN\\main.png\t300\t400\t" + B;  // a later line replaces an earlier one
    HashCache cache;
    ParseHashCache(text, cache);
    // Four keys out of nine lines: four lines lack a tab, and the two spellings of skin\main.png
    // share one lowercased key.
    ASSERT_EQ(4u, cache.size());
    // Looked up with at(), which throws on a missing key; operator[] would quietly insert an empty
    // entry and compare that.
    EXPECT_EQ(0u, cache.at(L"empty").size);
    EXPECT_EQ(B, cache.at(L"empty").sha256);
    const HashCacheEntry& skin = cache.at(L"skin\\main.png");
    EXPECT_EQ(300u, skin.size);
    EXPECT_EQ(400u, skin.lastWrite);
    EXPECT_EQ(B, skin.sha256);
    EXPECT_EQ("", cache.at(L"unreadable").sha256);
    // With the carriage return the digest has 65 characters and so equals no 64-digit one.
    EXPECT_EQ(A + "\r", cache.at(L"crlf").sha256);
}

// Keys are ordered by their UTF-16 units: 0x5F, 0x61, 0x62, then 0x4E2D. They are inserted in
// another order here, so the output cannot simply follow insertion.
TEST(HashCache, WritesLinesInUtf16KeyOrder)
{
    HashCache cache;
    cache[L"\x4E2D.dat"] = {1, 2, A};             // 中: above every ASCII letter
    cache[L"b.dat"] = {3, 4, B};
    cache[L"_x"] = {5, 6, ""};                    // '_' (0x5F) sorts before 'a' (0x61)
    // Size and time are both beyond 32 bits, so a narrower conversion on the way to text would
    // show.
    cache[L"a\\big"] = {5000000000ull, 132000000000000000ull, A};
    // An empty digest still gets the tab before it; without that third tab the parser above would
    // skip the line on the next load.
    EXPECT_EQ("_x\t5\t6\t\n"
              "a\\big\t5000000000\t132000000000000000\t" + A + "\n"
              "b.dat\t3\t4\t" + B + "\n"
              "\xE4\xB8\xAD.dat\t1\t2\t" + A + "\n",
              FormatHashCache(cache));
}

// The first line becomes the digest, less one carriage return, and whatever follows the line feed
// is the body, unchanged. Splitting does not judge the digest: a line of 65 characters or in upper
// case comes back as it is, and IsLowercaseDigest decides separately.
TEST(DigestFile, SplitsAtTheFirstLineFeed)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string digest;
        bool valid;
        bool hasBody;
        std::string body;
    } cases[] = {
        {"LF", A + "\n[Update]\nUrl=x\n", A, true, true, "[Update]\nUrl=x\n"},
        {"CR LF after the digest, body kept byte for byte", A + "\r\n[U]\r\nk=v\r\n", A, true,
         true, "[U]\r\nk=v\r\n"},
        {"upper-case digest", std::string(64, 'A') + "\nx", std::string(64, 'A'), false, true,
         "x"},
        {"65 characters", A + "a\nx", A + "a", false, true, "x"},
        {"no line feed", A, A, true, false, ""},
        {"nothing after the line feed", A + "\n", A, true, false, ""},
        {"two carriage returns: only one is removed", A + "\r\r\nx", A + "\r", false, true, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DigestFile file = SplitDigestFile(c.bytes);
        EXPECT_EQ(c.digest, file.digest);
        EXPECT_EQ(c.valid, IsLowercaseDigest(file.digest));
        // False both when there is no line feed and when nothing follows it, so a caller cannot
        // tell those two apart by this flag.
        EXPECT_EQ(c.hasBody, file.hasBody);
        EXPECT_EQ(c.body, file.body);
    }
}

// The unit is chosen from the byte count before rounding: 1048575 is one byte short of 1 MiB and
// therefore stays "1024 KB". There is no larger unit than MB, so 5000000000 / 1048576 = 4768.37 is
// shown as "4768.4 MB".
TEST(Sizes, FormatSizeTexts)
{
    struct Case {
        uint64_t bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0 KB"},           {1023, L"1 KB"},        {1024, L"1 KB"},
        {1048575, L"1024 KB"},  {1048576, L"1.0 MB"},   {1572864, L"1.5 MB"},
        {5000000000ull, L"4768.4 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Narrow(c.text), Narrow(FormatSize(c.bytes)));
    }
}

// Fixed, well-known SHA-256 values, which tie the implementation to the standard; comparing two of
// its own results could not reveal an error common to both.
TEST(Sha256, DigestsOfKnownTexts)
{
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", Sha256Hex(""));
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", Sha256Hex("abc"));
}

// Tests that work on files of a launcher folder of their own.
class LauncherFolder : public ::testing::Test {
protected:
    // Resets the process-wide launcher state and then points it at a scratch folder named after
    // the running test. The folder is set after the reset, so that the reset cannot undo it.
    void SetUp() override
    {
        ResetLauncherState();
        dir = vt::ScratchDir(L"formats\\" +
                             vt::Widen(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        g_launcher.launcherDir = dir;
    }
    // Tests here change the target game, the program path and the window in g_launcher and request
    // a cancel; the reset keeps that from reaching tests that run later in the same process.
    void TearDown() override { ResetLauncherState(); }
    // Writes a file below the test's folder. The assertion returns from this helper alone, so
    // after a failed write the test is marked as failed but carries on. Tests pass paths such as
    // data\a.dat without making the folder first.
    void Put(const std::wstring& relative, const std::string& bytes)
    {
        ASSERT_TRUE(vt::WriteBytes(dir + relative, bytes));
    }
    // Ends with a backslash; names are appended to it directly.
    std::wstring dir;
};

// Covers the empty file, a file longer than one read, a missing file and a locked one. The last
// two both give an empty digest, which differs from the 64-digit digest of an empty file.
TEST_F(LauncherFolder, Sha256FileReadsInChunksAndReportsUnreadableFiles)
{
    Put(L"empty.bin", "");
    Put(L"million.bin", std::string(1000000, 'a'));  // four reads of 256 KiB
    uint64_t read = 0;
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
              Sha256File(dir + L"empty.bin", &read));
    EXPECT_EQ(0u, read);
    // The published digest of a million letters "a". As 1000000 / 262144 is about 3.8, the last
    // read is a partial one, and the digest is right only if just the bytes actually read are
    // hashed.
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
              Sha256File(dir + L"million.bin", &read));
    EXPECT_EQ(1000000u, read);
    EXPECT_EQ("", Sha256File(dir + L"missing.bin"));

    // Share mode 0 refuses every other open while the handle is held, so the file exists but
    // cannot be read.
    HANDLE locked = CreateFileW((dir + L"million.bin").c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, locked);
    EXPECT_EQ("", Sha256File(dir + L"million.bin"));
    CloseHandle(locked);
}

// The entries carry the digest A, which none of the files has, and still verify: presence and size
// are what count here, not content.
TEST_F(LauncherFolder, VerifyLocalInstallNeedsEveryFileAndTheTarget)
{
    Put(L"Lobby.exe", "lobby");
    Put(L"data\\a.dat", "12345");
    Put(L"user.ini", "anything");
    CreateDirectoryW((dir + L"folder").c_str(), nullptr);
    ManifestEntry lobby = {L"lobby.EXE", L"", A, 5, false};  // the target is found in any case
    ManifestEntry data = {L"data\\a.dat", L"", A, 5, false};
    ManifestEntry kept = {L"user.ini", L"", A, 999, true};   // kept: the size does not count
    ManifestEntry wrongSize = {L"data\\a.dat", L"", A, 6, false};
    ManifestEntry missing = {L"data\\gone.dat", L"", A, 1, false};
    // Marked as kept and with size 0, so that no size check can refuse it and the case fails only
    // because the path is a folder.
    ManifestEntry folder = {L"folder", L"", A, 0, true};

    struct Case {
        const char* name;
        std::vector<ManifestEntry> entries;
        bool verifies;
    } cases[] = {
        {"all present with the target", {lobby, data, kept}, true},
        {"without the target", {data, kept}, false},
        {"a size that differs", {lobby, wrongSize}, false},
        {"a missing file", {lobby, missing}, false},
        {"a folder where a file should be", {lobby, folder}, false},
        {"no entries", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.verifies, VerifyLocalInstall(c.entries));
    }

    // With a game set, the required target changes from Lobby.exe to that game's program. The
    // second call below therefore fails although both of its files are present with the right
    // size.
    g_launcher.targetGame = L"xq.exe";
    ManifestEntry game = {L"XQ.exe", L"xq.exe", A, 2, false};
    Put(L"XQ.exe", "xq");
    EXPECT_TRUE(VerifyLocalInstall({game, data}));
    EXPECT_FALSE(VerifyLocalInstall({lobby, data}));
}

// The marker's name carries the target, Lobby.exe when no game is set, so the lobby and each game
// keep separate markers in one folder.
TEST_F(LauncherFolder, ReadyMarkerPathFollowsTheMode)
{
    EXPECT_EQ(Narrow(dir + L"LauncherReady.Lobby.exe.txt"), Narrow(ReadyMarkerPath()));
    g_launcher.targetGame = L"xq.exe";
    EXPECT_EQ(Narrow(dir + L"LauncherReady.xq.exe.txt"), Narrow(ReadyMarkerPath()));
}

// A marker counts only if it is under 16 MiB, parses, and describes an installation that verifies.
// Each refused case breaks one of these while the files on disk stay right.
TEST_F(LauncherFolder, CheckReadyMarkerBoundsItsSize)
{
    Put(L"Lobby.exe", "lobby");
    std::string marker = H + Line(A, "5", "-", "Lobby.exe");
    // Brings a valid marker to an exact length with one comment line, which the parser ignores, so
    // that only the size can decide. The filler is the total less the text so far, "#" included,
    // less 1 for the final line feed. The total must be at least the marker's length plus 2, or
    // the unsigned subtraction wraps.
    auto padded = [&](size_t total) {
        std::string text = marker + "#";
        text += std::string(total - text.size() - 1, 'x');
        return text + "\n";
    };
    struct Case {
        const char* name;
        std::string text;
        bool verifies;
    } cases[] = {
        {"a plain marker", marker, true},
        {"empty", "", false},
        {"16,777,215 bytes", padded(16777215), true},
        {"16,777,216 bytes", padded(16777216), false},
        {"a marker without the target", H + Line(A, "5", "-", "Other.exe"), false},
        {"a damaged marker", H + A + "\t5\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Five bytes, as the marker without the target says, so that its entry verifies and the
        // absent Lobby.exe is the sole reason for the refusal.
        Put(L"Other.exe", "other");
        Put(L"LauncherReady.Lobby.exe.txt", c.text);
        EXPECT_EQ(c.verifies, CheckReadyMarker());
    }
    // Lobby.exe is still there, so the missing marker alone makes the check fail.
    DeleteFileW((dir + L"LauncherReady.Lobby.exe.txt").c_str());
    EXPECT_FALSE(CheckReadyMarker());
}

// Goes through three states: a verified lobby, an installation that no longer verifies, and a
// game. The marker is compared byte for byte, and no ".tmp" file may be left beside it.
TEST_F(LauncherFolder, WriteReadyMarkerOnlyForAVerifiedInstallation)
{
    Put(L"Lobby.exe", "lobby");
    Put(L"xq.exe", "xq");
    std::vector<ManifestEntry> selected = {{L"Lobby.exe", L"", A, 5, false},
                                           {L"xq.exe", L"xq.exe", B, 2, false}};
    WriteReadyMarker(selected);
    // Update mode: the lobby's entries only, without game keys.
    EXPECT_EQ(H + Line(A, "5", "-", "Lobby.exe"), vt::ReadBytes(dir + L"LauncherReady.Lobby.exe.txt"));
    EXPECT_FALSE(vt::Exists(dir + L"LauncherReady.Lobby.exe.txt.tmp"));

    // An installation that does not verify leaves the existing marker alone.
    selected[0].size = 6;
    WriteReadyMarker(selected);
    EXPECT_EQ(H + Line(A, "5", "-", "Lobby.exe"), vt::ReadBytes(dir + L"LauncherReady.Lobby.exe.txt"));

    // In game mode the entry with the game key is the one written, under the game's own marker
    // name; its flags field is a plain "-", without "@xq.exe".
    g_launcher.targetGame = L"xq.exe";
    WriteReadyMarker({{L"xq.exe", L"xq.exe", B, 2, false}});
    EXPECT_EQ(H + Line(B, "2", "-", "xq.exe"), vt::ReadBytes(dir + L"LauncherReady.xq.exe.txt"));
}

TEST_F(LauncherFolder, HashCacheFileRoundTrip)
{
    HashCache cache;
    LoadHashCache(cache);  // no file: an empty cache
    EXPECT_TRUE(cache.empty());
    // An odd number above 2^53: a trip through a double would lose its last digit, and the file
    // would then seem changed at the next check.
    cache[L"lobby.exe"] = {5, 132000000000000001ull, A};
    cache[L"中文\\说明.txt"] = {3, 7, B};
    SaveHashCache(cache);
    HashCache back;
    LoadHashCache(back);
    ASSERT_EQ(2u, back.size());
    EXPECT_EQ(132000000000000001ull, back.at(L"lobby.exe").lastWrite);
    EXPECT_EQ(B, back.at(L"中文\\说明.txt").sha256);
}

// Writes each value into a fresh ini file and reads it back through ReadUpdateUrl. Accepted are
// http and https in any letter case, with a host and without query or fragment; a missing final
// slash is added, and the letters keep their case.
TEST_F(LauncherFolder, UpdateUrlRules)
{
    // The prefix has 9 characters, so this is 2038 long and the full address 2047, which is
    // refused. With one character less it is 2046 and accepted, and the added slash brings the
    // result to 2047.
    std::wstring longPath(2047 - wcslen(L"http://h/"), L'p');
    struct Case {
        std::wstring value;
        bool valid;
        std::wstring normalised;
    } cases[] = {
        {L"http://127.0.0.1:18080/tree", true, L"http://127.0.0.1:18080/tree/"},
        {L"https://update.example.com/a/", true, L"https://update.example.com/a/"},
        {L"HTTP://Host", true, L"HTTP://Host/"},
        {L"http://h/a?x=1", false, L""},
        {L"http://h/a#top", false, L""},
        {L"ftp://h/a/", false, L""},
        {L"hTtPs://Host/a", true, L"hTtPs://Host/a/"},
        // Abbreviations and look-alikes of the two schemes.
        {L"h://x/", false, L""},
        {L"htt://xx/", false, L""},
        {L"http:x/", false, L""},
        {L"http:/x/", false, L""},
        {L"https:x/", false, L""},
        {L"httpx://x/", false, L""},
        {L"httpss://x/", false, L""},
        {L"ttp://x/", false, L""},
        {L"gopher://x/", false, L""},
        {L"http://", false, L""},
        {L"file:///c:/tree/", false, L""},
        {L"http:///nohost/", false, L""},
        {L"not an address", false, L""},
        {L"", false, L""},
        {L"http://h/" + longPath.substr(1), true, L"http://h/" + longPath.substr(1) + L"/"},
        {L"http://h/" + longPath, false, L""},  // 2047 characters: too long
    };
    std::wstring ini = dir + L"ClientConnection.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.value.substr(0, 60)));
        // Removes the value of the case before. For the empty value nothing is written afterwards,
        // so that case reads from a file that does not exist.
        DeleteFileW(ini.c_str());
        if (!c.value.empty())
            WritePrivateProfileStringW(L"Update", L"Url", c.value.c_str(), ini.c_str());
        std::wstring url;
        EXPECT_EQ(c.valid, ReadUpdateUrl(ini, url));
        // The value read comes back even when it is not valid.
        EXPECT_EQ(Narrow(c.valid ? c.normalised : c.value), Narrow(url));
    }
}

// The default address comes from Launcher.ini if it holds a valid one, and otherwise from the
// program. The ini value is normalised as well, hence the added slash, and one with a query falls
// back to the built-in address.
TEST_F(LauncherFolder, DefaultUpdateBaseUrlIsASetting)
{
    std::wstring builtIn = BuiltInUpdateBaseUrl();
    std::wstring normalised;
    // The built-in address has to be in normalised form already, because the fallbacks below are
    // compared with it unchanged.
    ASSERT_TRUE(NormaliseUpdateUrl(builtIn, normalised));
    EXPECT_EQ(Narrow(builtIn), Narrow(normalised));

    EXPECT_EQ(Narrow(builtIn), Narrow(DefaultUpdateBaseUrl()));  // no Launcher.ini
    std::wstring ini = dir + L"Launcher.ini";
    WritePrivateProfileStringW(L"Update", L"DefaultUrl", L"http://127.0.0.1:18080/x", ini.c_str());
    EXPECT_EQ("http://127.0.0.1:18080/x/", Narrow(DefaultUpdateBaseUrl()));
    WritePrivateProfileStringW(L"Update", L"DefaultUrl", L"http://h/?evil", ini.c_str());
    EXPECT_EQ(Narrow(builtIn), Narrow(DefaultUpdateBaseUrl()));
}

// Writes two messages and takes the file apart line by line, so the time prefix, the line ends,
// the encoding and the length limit are all checked on the bytes in the file.
TEST_F(LauncherFolder, LogLinesCarryTheLocalTimeInUtf8)
{
    WriteLog(L"启动 %s 失败：错误 %lu", L"C:\\游戏\\Lobby.exe", 2ul);
    WriteLog(L"%s", std::wstring(3000, L'x').c_str());
    std::string log = vt::ReadBytes(dir + L"LauncherLog.txt");
    // Each piece is cut before its line feed, so it must still end in the carriage return. The dot
    // does not match a carriage return, so one inside the message fails too.
    std::regex line("^\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\] (.*)\r$");
    std::vector<std::string> messages;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        ASSERT_NE(std::string::npos, end) << "every line ends with CR LF";
        std::smatch match;
        std::string text = log.substr(start, end - start);
        ASSERT_TRUE(std::regex_match(text, match, line)) << text.substr(0, 80);
        messages.push_back(match[1]);
        start = end + 1;
    }
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(Narrow(L"启动 C:\\游戏\\Lobby.exe 失败：错误 2"), messages[0]);
    EXPECT_EQ(std::string(1023, 'x'), messages[1]);  // cut at 1023 characters
}

// 1048576 bytes are kept and 1048577 are deleted. The deletion also frees the name, which lets the
// folder be created under it for the last step.
TEST_F(LauncherFolder, OversizedLogIsDeletedAtTheLimitPlusOne)
{
    std::wstring log = dir + L"LauncherLog.txt";
    Put(L"LauncherLog.txt", std::string(1048576, 'x'));
    DeleteOversizedLog(log);
    EXPECT_TRUE(vt::Exists(log)) << "exactly 1 MiB is kept";
    Put(L"LauncherLog.txt", std::string(1048577, 'x'));
    DeleteOversizedLog(log);
    EXPECT_FALSE(vt::Exists(log));

    CreateDirectoryW(log.c_str(), nullptr);
    DeleteOversizedLog(log);
    EXPECT_TRUE(vt::Exists(log)) << "a folder of that name is left alone";
}

// None of the 45 files exists, so each lands in the update list with its 1 byte, giving 45 entries
// and 45 bytes. Statuses go out before entries 1, 21 and 41.
TEST_F(LauncherFolder, CheckPostsItsStatusEveryTwentyEntries)
{
    vt::MessageSink sink;
    g_launcher.window = sink.Window();
    std::vector<ManifestEntry> entries;
    for (int i = 0; i < 45; ++i)
        entries.push_back({L"missing" + std::to_wstring(i), L"", A, 1, false});
    HashCache cache;
    CheckOutcome outcome = CheckEntries(entries, cache);
    // The statuses arrive as window messages on this thread, so the lists in the sink are filled
    // only once the messages are pumped.
    sink.Pump();
    EXPECT_EQ(45u, outcome.toUpdate.size());
    EXPECT_EQ(45u, outcome.totalBytes);
    ASSERT_EQ(3u, sink.statuses.size());
    EXPECT_EQ("正在检查文件 (1/45)...", Narrow(sink.statuses[0]));
    EXPECT_EQ("正在检查文件 (21/45)...", Narrow(sink.statuses[1]));
    EXPECT_EQ("正在检查文件 (41/45)...", Narrow(sink.statuses[2]));
    // Progress is in thousandths, rounded down: 20 * 1000 / 45 = 444 and 40 * 1000 / 45 = 888.
    EXPECT_EQ((std::vector<int>{0, 444, 888}), sink.progress);
}

// Four checks over the same entries and one cache, each building on the cache the previous one
// left. The counts of files and bytes hashed show whether a file was read, which the update list
// by itself would not.
TEST_F(LauncherFolder, CheckHashesOnlyWhatTheCacheCannotVouchFor)
{
    std::string lobby = "lobby program";
    Put(L"Lobby.exe", lobby);
    Put(L"user.ini", "the player's own settings");
    Put(L"Folder\\x", "");
    std::string digest = vt::Sha256Of(lobby);
    std::vector<ManifestEntry> entries = {
        {L"Lobby.exe", L"", digest, lobby.size(), false},
        {L"user.ini", L"", B, 3, true},   // kept: neither size nor digest is looked at
        {L"Folder", L"", A, 0, false},    // a folder where a file should be
    };
    HashCache cache;
    CheckOutcome first = CheckEntries(entries, cache);
    // The list holds indices into the entries, not paths. The folder at index 2 needs an update,
    // while Lobby.exe matches by digest and user.ini is skipped as kept.
    EXPECT_EQ((std::vector<size_t>{2}), first.toUpdate);
    EXPECT_EQ(1u, first.filesHashed);
    EXPECT_EQ(lobby.size(), first.bytesHashed);
    // Stops the test if the lowercased key is absent; the operator[] below would otherwise insert
    // an empty entry.
    ASSERT_EQ(1u, cache.count(L"lobby.exe"));
    EXPECT_EQ(digest, cache[L"lobby.exe"].sha256);

    // Unchanged size and time: the cached digest is taken, nothing is read.
    CheckOutcome second = CheckEntries(entries, cache);
    EXPECT_EQ(0u, second.filesHashed);
    EXPECT_EQ((std::vector<size_t>{2}), second.toUpdate);

    // The same bytes with a new last-write time are hashed again and the entry replaced.
    uint64_t before = cache[L"lobby.exe"].lastWrite;
    // Changes the time and not the content, so the third check must hash the file again and yet
    // find it current.
    vt::TouchLater(dir + L"Lobby.exe", 60);
    CheckOutcome third = CheckEntries(entries, cache);
    EXPECT_EQ(1u, third.filesHashed);
    EXPECT_NE(before, cache[L"lobby.exe"].lastWrite);
    EXPECT_EQ((std::vector<size_t>{2}), third.toUpdate);

    // A cached digest that no longer matches the manifest means an update, unread.
    entries[0].sha256 = A;
    CheckOutcome fourth = CheckEntries(entries, cache);
    EXPECT_EQ(0u, fourth.filesHashed);
    // Indices come in entry order. Lobby.exe joins the list although nothing was hashed: its size
    // and time still match the cache, so the cached digest is compared with the new one.
    EXPECT_EQ((std::vector<size_t>{0, 2}), fourth.toUpdate);
}

// Whatever spelling names the launcher's own program, replacing it goes through its ".old"
// copy (a running program cannot be overwritten). The manifest refuses these spellings; this
// is the second line of defence.
TEST_F(LauncherFolder, TheOwnProgramIsRecognisedInEverySpelling)
{
    g_launcher.exePath = dir + L"Vorlo.exe";
    // Windows drops a trailing dot or blank from a path and resolves "." and "..", so all six open
    // the same file although only the first equals the program's name as text.
    const wchar_t* spellings[] = {L"Vorlo.exe", L"VORLO.EXE", L"Vorlo.exe.", L"Vorlo.exe ",
                                  L".\\Vorlo.exe", L"sub\\..\\vorlo.exe"};
    for (const wchar_t* spelling : spellings) {
        SCOPED_TRACE(Narrow(spelling));
        // The round before left the new program in place, so the old content is put back;
        // otherwise the check of the ".old" copy would compare the wrong bytes.
        Put(L"Vorlo.exe", "running launcher");
        // Makes sure the ".old" copy checked below was made in this round.
        DeleteFileW((dir + L"Vorlo.exe.old").c_str());
        CreateDirectoryW((dir + L"sub").c_str(), nullptr);
        // With ".download" appended, a dot or blank at the end of the spelling is no longer
        // trailing and stays in the name, so the download is a file of its own.
        std::wstring download = dir + spelling + L".download";
        ASSERT_TRUE(vt::WriteBytes(download, "new launcher")) << Narrow(download);
        std::vector<ManifestEntry> selected = {{spelling, L"", A, 12, false}};
        HashCache cache;
        bool replacedSelf = false;
        EXPECT_EQ(Proceed, ReplaceFiles(selected, {0}, cache, replacedSelf));
        EXPECT_TRUE(replacedSelf);
        EXPECT_EQ("new launcher", vt::ReadBytes(dir + L"Vorlo.exe"));
        EXPECT_EQ("running launcher", vt::ReadBytes(dir + L"Vorlo.exe.old"));
    }
    // A program of a long name spelt by its short name, as the system makes it.
    g_launcher.exePath = dir + L"VorloLauncherProgram.exe";
    Put(L"VorloLauncherProgram.exe", "running launcher");
    wchar_t shortPath[MAX_PATH] = {};
    // The program must already exist, since the system looks up the short name of a real file.
    ASSERT_NE(0u, GetShortPathNameW(g_launcher.exePath.c_str(), shortPath, MAX_PATH));
    std::wstring shortName = shortPath;
    shortName = shortName.substr(shortName.rfind(L'\\') + 1);
    // Where the volume makes no short names, the call gives back the long one; the test then stops
    // here, as it would not be testing a second spelling.
    ASSERT_NE(std::wstring::npos, shortName.find(L'~')) << Narrow(shortName);
    {
        ASSERT_TRUE(vt::WriteBytes(dir + shortName + L".download", "new launcher"));
        HashCache cache;
        bool replacedSelf = false;
        EXPECT_EQ(Proceed,
                  ReplaceFiles({{shortName, L"", A, 12, false}}, {0}, cache, replacedSelf));
        EXPECT_TRUE(replacedSelf) << Narrow(shortName);
        EXPECT_EQ("new launcher", vt::ReadBytes(g_launcher.exePath));
        // The copy is named after the program's long path, not after the short spelling in the
        // entry.
        EXPECT_EQ("running launcher", vt::ReadBytes(g_launcher.exePath + L".old"));
    }
    g_launcher.exePath = dir + L"Vorlo.exe";

    // Names that only begin like it are other files.
    Put(L"Vorlo.exe", "running launcher");
    // The rounds above left such a copy behind, which would make the last check fail.
    DeleteFileW((dir + L"Vorlo.exe.old").c_str());
    Put(L"Vorlo.exe.bak.download", "backup");
    bool replacedSelf = false;
    HashCache cache;
    // An ordinary file is replaced without a ".old" copy of the launcher, and the launcher's own
    // bytes stay as they were.
    EXPECT_EQ(Proceed, ReplaceFiles({{L"Vorlo.exe.bak", L"", A, 6, false}}, {0}, cache, replacedSelf));
    EXPECT_FALSE(replacedSelf);
    EXPECT_EQ("running launcher", vt::ReadBytes(dir + L"Vorlo.exe"));
    EXPECT_FALSE(vt::Exists(dir + L"Vorlo.exe.old"));
}

// The cancel is requested before the check begins and must be seen before the first entry is
// judged: "x" does not exist and would otherwise be in the update list.
TEST_F(LauncherFolder, CheckStopsAtACancel)
{
    std::vector<ManifestEntry> entries(3, ManifestEntry{L"x", L"", A, 1, false});
    HashCache cache;
    RequestCancel();
    CheckOutcome outcome = CheckEntries(entries, cache);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(outcome.toUpdate.empty());
}

}  // namespace
