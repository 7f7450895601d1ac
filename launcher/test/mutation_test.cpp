// The launcher's readers fed with mutated copies of good inputs (the manifest, the hash cache,
// the connection digest file, update addresses, command lines): seeded and bounded, so every
// run feeds the same few thousand cases. Each reader must come back with a clean result or a
// clean refusal, and what it accepts must keep the rules the launcher relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "command_line.h"
#include "connection_sync.h"
#include "hash_cache.h"
#include "manifest.h"
#include "test_support.h"
#include "text_util.h"
#include "update_url.h"

using vt::Narrow;

namespace {

// A small generator of its own (xorshift32), so that the cases are the same everywhere.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : m_state(seed ? seed : 1) {}
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    size_t Below(size_t bound) { return bound ? Next() % bound : 0; }

    // One to four edits: a byte changed, inserted or removed, a piece repeated or cut out,
    // or the text cut short. Inserted bytes favour the ones the formats give meaning to.
    std::string Mutate(std::string text)
    {
        static const char kTelling[] = {'\0', '\t', '\n', '\r', '/', '\\', ':', '.', ' ', '@',
                                        'o', '#', '?', '0', 'f', 'A', '\xEF', '\xC3', '\xFF', '~'};
        int edits = 1 + (int)Below(4);
        for (int i = 0; i < edits; ++i) {
            size_t at = Below(text.size() + 1);
            char byte = Below(3) ? kTelling[Below(sizeof kTelling)] : (char)Below(256);
            switch (Below(6)) {
            case 0:
                if (at < text.size())
                    text[at] = byte;
                break;
            case 1:
                text.insert(at, 1, byte);
                break;
            case 2:
                if (at < text.size())
                    text.erase(at, 1 + Below(3));
                break;
            case 3: {
                size_t length = Below(40);
                text.insert(at, text.substr(Below(text.size() + 1), length));
                break;
            }
            case 4:
                text.resize(at);
                break;
            default:
                if (at < text.size())
                    text.erase(at, Below(text.size() - at + 1));
                break;
            }
        }
        return text;
    }

private:
    uint32_t m_state;
};

bool IsLowerHex(const std::string& text)
{
    return text.size() == 64 &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The rules an accepted manifest entry keeps: a relative path of plain names below the
// launcher folder, a digest, a game key without NUL.
void ExpectUsableEntry(const ManifestEntry& entry)
{
    const std::wstring& path = entry.path;
    ASSERT_FALSE(path.empty());
    EXPECT_NE(L'\\', path[0]);
    EXPECT_EQ(std::wstring::npos, path.find_first_of(std::wstring(L":/\0", 3)));
    EXPECT_EQ(std::wstring::npos, path.find(L".."));
    size_t start = 0;
    for (;;) {
        size_t end = path.find(L'\\', start);
        std::wstring name = path.substr(start, end == std::wstring::npos ? end : end - start);
        EXPECT_FALSE(name.empty());
        if (!name.empty()) {
            EXPECT_NE(L'.', name.back());
            EXPECT_NE(L' ', name.back());
        }
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    EXPECT_TRUE(IsLowerHex(entry.sha256));
    EXPECT_EQ(std::wstring::npos, entry.game.find(L'\0'));
}

TEST(Mutations, ManifestsParseOrAreRefused)
{
    const std::string A(64, 'a');
    const std::string kSeeds[] = {
        "Vorlo-manifest 1\n" + A + "\t12\t-\tLobby.exe\n" + A + "\t5\to@XQ.exe\txq/data.pak\n",
        "\xEF\xBB\xBF# made by the build\r\nVorlo-manifest 1\r\n" + A +
            "\t180000\t-\tSkin\\Lobby\\frame.png\r\n" + std::string(64, 'B') +
            "\t7\to\t\xE4\xB8\xAD\xE6\x96\x87/\xE8\xAF\xB4\xE6\x98\x8E.txt\r\n",
        "Vorlo-manifest 1\n\n# games\n" + A + "\t1\t-@go.exe\tgo.exe\n" + A + "\t2\t-\ta\tb\n",
    };
    const std::set<std::string> kRefusals = {"更新清单格式不对", "更新清单有损坏的行",
                                             "更新清单包含非法条目", "更新清单为空"};
    Mutator mutator(20261227);
    for (int i = 0; i < 3000; ++i) {
        std::string text = mutator.Mutate(kSeeds[i % 3]);
        SCOPED_TRACE(::testing::Message() << "case " << i);
        std::vector<ManifestEntry> entries;
        std::wstring error;
        bool valid = ParseManifest(text, entries, error);
        if (!valid) {
            EXPECT_EQ(1u, kRefusals.count(Narrow(error))) << Narrow(error);
        }
        std::set<std::wstring> paths;
        for (const ManifestEntry& entry : entries) {
            ExpectUsableEntry(entry);
            EXPECT_TRUE(paths.insert(ToLower(entry.path)).second) << "a path twice";
        }
        if (!valid)
            continue;
        // What was accepted is written as a ready marker and read back the same.
        std::vector<ManifestEntry> back;
        ASSERT_TRUE(ParseManifest(FormatReadyMarker(entries), back, error)) << Narrow(error);
        ASSERT_EQ(entries.size(), back.size());
        for (size_t k = 0; k < back.size(); ++k) {
            EXPECT_EQ(entries[k].path, back[k].path);
            EXPECT_EQ(entries[k].sha256, back[k].sha256);
            EXPECT_EQ(entries[k].size, back[k].size);
            EXPECT_EQ(entries[k].keep, back[k].keep);
        }
        if (HasFailure())
            break;  // one case is enough to see
    }
}

TEST(Mutations, HashCachesReadWhatTheyCanAndWriteItBack)
{
    const std::string A(64, 'a');
    const std::string seed = "skin\\main.png\t100\t200\t" + A + "\nlobby.exe\t5\t132000000000000001\t" +
                             A + "\n\xE4\xB8\xAD.dat\t1\t2\t\n";
    Mutator mutator(77);
    for (int i = 0; i < 1500; ++i) {
        SCOPED_TRACE(::testing::Message() << "case " << i);
        HashCache cache;
        ParseHashCache(mutator.Mutate(seed), cache);
        HashCache back;
        ParseHashCache(FormatHashCache(cache), back);
        ASSERT_EQ(cache.size(), back.size());
        for (const auto& entry : cache) {
            ASSERT_EQ(1u, back.count(entry.first));
            EXPECT_EQ(entry.second.size, back[entry.first].size);
            EXPECT_EQ(entry.second.lastWrite, back[entry.first].lastWrite);
            EXPECT_EQ(entry.second.sha256, back[entry.first].sha256);
        }
        if (HasFailure())
            break;
    }
}

TEST(Mutations, DigestFilesSplitAtTheirFirstLineFeed)
{
    const std::string seed = std::string(64, 'c') + "\r\n[Update]\r\nUrl=http://h/x/\r\n";
    Mutator mutator(5);
    for (int i = 0; i < 1500; ++i) {
        SCOPED_TRACE(::testing::Message() << "case " << i);
        std::string bytes = mutator.Mutate(seed);
        DigestFile file = SplitDigestFile(bytes);
        size_t feed = bytes.find('\n');
        EXPECT_EQ(feed != std::string::npos && feed + 1 < bytes.size(), file.hasBody);
        if (file.hasBody) {
            EXPECT_EQ(bytes.substr(feed + 1), file.body);
        }
        EXPECT_EQ(std::string::npos, file.digest.find('\n'));
        if (IsLowercaseDigest(file.digest)) {
            EXPECT_TRUE(IsLowerHex(file.digest));
        }
        if (HasFailure())
            break;
    }
}

TEST(Mutations, UpdateAddressesAreHttpOrHttpsOrRefused)
{
    const std::string kSeeds[] = {"http://127.0.0.1:18080/tree/", "https://update.example.com/a/b",
                                  "HTTP://Host"};
    Mutator mutator(31337);
    for (int i = 0; i < 1500; ++i) {
        std::wstring value = Utf8ToWide(mutator.Mutate(kSeeds[i % 3]));
        SCOPED_TRACE(Narrow(value));
        std::wstring normalised;
        if (!NormaliseUpdateUrl(value, normalised))
            continue;
        std::wstring lower = ToLower(normalised);
        EXPECT_TRUE(lower.compare(0, 7, L"http://") == 0 || lower.compare(0, 8, L"https://") == 0);
        EXPECT_EQ(std::wstring::npos, normalised.find_first_of(L"?#"));
        EXPECT_EQ(L'/', normalised.back());
        if (HasFailure())
            break;
    }
}

TEST(Mutations, CommandLinesPassOnWhatIsNotTheLaunchers)
{
    const std::string kSeeds[] = {"\"C:\\Kivo\\Vorlo.exe\" \"/game:XQ.exe\" /elevated \"a b\" c",
                                  "Vorlo.exe /wait /relaunched x\\\" \"\" tail\\"};
    Mutator mutator(4242);
    for (int i = 0; i < 1000; ++i) {
        std::wstring line = Utf8ToWide(mutator.Mutate(kSeeds[i % 2]));
        line.erase(std::find(line.begin(), line.end(), L'\0'), line.end());  // a C string
        SCOPED_TRACE(Narrow(line));
        std::vector<std::wstring> arguments = SplitCommandLine(line.c_str());
        LauncherArguments parsed = ParseArguments(arguments);
        // The launcher's own switches stay behind; the rest and the "/game:" arguments, as
        // quoted for the lobby and for an elevated copy, split back into what was given.
        std::vector<std::wstring> others, games;
        for (const std::wstring& argument : arguments) {
            if (_wcsnicmp(argument.c_str(), L"/game:", 6) == 0)
                games.push_back(argument);
            else if (_wcsicmp(argument.c_str(), L"/relaunched") != 0 &&
                     _wcsicmp(argument.c_str(), L"/elevated") != 0 &&
                     _wcsicmp(argument.c_str(), L"/wait") != 0)
                others.push_back(argument);
        }
        EXPECT_TRUE(others == SplitCommandLine((L"x " + parsed.passArgs).c_str())) << Narrow(parsed.passArgs);
        EXPECT_TRUE(games == SplitCommandLine((L"x " + parsed.gameArgs).c_str())) << Narrow(parsed.gameArgs);
        if (HasFailure())
            break;
    }
}

}  // namespace
