// The command line: argument vectors to modes and passed-on arguments, and the quoting that
// lets every argument reach the lobby (or an elevated copy) as one argument.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "command_line.h"
#include "test_support.h"

using vt::Narrow;

namespace {

// Puts a program path in front of the arguments and splits the whole line again, as a started
// process would do with its own command line. The path is needed because SplitCommandLine drops
// the first item.
std::vector<std::wstring> SplitAgain(const std::wstring& arguments)
{
    return SplitCommandLine((L"\"C:\\Vorlo\\Vorlo.exe\" " + arguments).c_str());
}

// Checks how ParseArguments sorts its input: switches become flags, "/game:" arguments are
// collected in gameArgs, and the rest goes to passArgs in its order. For example "/game:a.exe",
// "x", "/game:B.exe" give the target "b.exe", both game arguments as typed, and "x" to pass on.
TEST(CommandLine, ArgumentVectorsToModes)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> argv;
        std::wstring targetGame;
        // Expected in quotes even without a blank, while passArgs has quotes only where an
        // argument needs them.
        std::wstring gameArgs;
        std::wstring passArgs;
        bool elevated;
        bool wait;
    } cases[] = {
        {"nothing", {}, L"", L"", L"", false, false},
        {"plain arguments pass on", {L"-x", L"42"}, L"", L"", L"-x 42", false, false},
        {"an argument with a blank is quoted", {L"a b", L"c"}, L"", L"", L"\"a b\" c", false,
         false},
        {"switches are taken in any case and dropped",
         {L"/Relaunched", L"/ELEVATED", L"/wait", L"keep"}, L"", L"", L"keep", true, true},
        {"a game key is lowercased, its argument kept as typed",
         {L"/GAME:XiangQi.EXE"}, L"xiangqi.exe", L"\"/GAME:XiangQi.EXE\"", L"", false, false},
        {"a later game replaces an earlier one, both are kept",
         {L"/game:a.exe", L"x", L"/game:B.exe"}, L"b.exe", L"\"/game:a.exe\" \"/game:B.exe\"",
         L"x", false, false},
        {"/game: with nothing behind it stays in update mode",
         {L"/game:", L"y"}, L"", L"\"/game:\"", L"y", false, false},
        {"a near miss is an ordinary argument", {L"/game", L"/waiting"}, L"", L"",
         L"/game /waiting", false, false},
    };
    for (const Case& c : cases) {
        // Puts the row's name into a failure message, as all rows share one loop.
        SCOPED_TRACE(c.name);
        LauncherArguments parsed = ParseArguments(c.argv);
        EXPECT_EQ(Narrow(c.targetGame), Narrow(parsed.targetGame));
        EXPECT_EQ(Narrow(c.gameArgs), Narrow(parsed.gameArgs));
        EXPECT_EQ(Narrow(c.passArgs), Narrow(parsed.passArgs));
        EXPECT_EQ(c.elevated, parsed.elevated);
        EXPECT_EQ(c.wait, parsed.wait);
    }
}

// Joins the arguments through ParseArguments and splits them again, which must give back the same
// list. This checks that the quoting can be undone, whatever it looks like. No argument here may
// be a switch or start with "/game:", because it would be taken out of passArgs and the counts
// would differ.
TEST(CommandLine, EveryArgumentSurvivesTheTripToTheLobby)
{
    const std::vector<std::wstring> argv = {
        L"plain",
        L"with blank",
        L"tab\there",
        L"C:\\Program Files\\Game\\",  // a trailing backslash must not eat the closing quote
        L"say \"hi\"",
        L"quote\"inside",              // no blank, but a quote
        L"back\\\\\"slash",            // backslashes before a quote
        L"",                           // an empty argument stays one
        L"\\\\server\\share",
        L"中文 参数",
    };
    LauncherArguments parsed = ParseArguments(argv);
    std::vector<std::wstring> back = SplitAgain(parsed.passArgs);
    // Stops the test on a different count, since the loop below uses one index for both lists.
    ASSERT_EQ(argv.size(), back.size()) << Narrow(parsed.passArgs);
    for (size_t i = 0; i < argv.size(); ++i)
        EXPECT_EQ(Narrow(argv[i]), Narrow(back[i])) << i;
}

// The same round trip for gameArgs, behind the "/elevated " prefix that HandOverGameDownload also
// uses. One name holds a quote and the other ends in a backslash, the two cases that could disturb
// the closing quote.
TEST(CommandLine, GameArgumentsSurviveTheTripToAnElevatedCopy)
{
    const std::vector<std::wstring> argv = {L"/game:odd\"name.exe", L"/game:Trail\\"};
    LauncherArguments parsed = ParseArguments(argv);
    std::vector<std::wstring> back = SplitAgain(L"/elevated " + parsed.gameArgs);
    // The switch and the two game arguments make three.
    ASSERT_EQ(3u, back.size()) << Narrow(parsed.gameArgs);
    EXPECT_EQ(L"/elevated", back[0]);
    EXPECT_EQ(Narrow(argv[0]), Narrow(back[1]));
    EXPECT_EQ(Narrow(argv[1]), Narrow(back[2]));
    // The copy reads the same game key.
    EXPECT_EQ(Narrow(parsed.targetGame), Narrow(ParseArguments(back).targetGame));
}

// Fixes the exact quoted text. Backslashes are doubled only where a quote follows, the closing one
// included, so a trailing one in "dir\" becomes two while the one in "a\b c" stays single. An
// empty argument gets quotes without being forced, as it would otherwise vanish from the line.
TEST(CommandLine, QuotingOfSingleArguments)
{
    struct Case {
        std::wstring argument;
        // Forces quotes on an argument that could do without them, such as abc.
        bool always;
        std::wstring quoted;
    } cases[] = {
        {L"abc", false, L"abc"},
        {L"abc", true, L"\"abc\""},
        {L"a b", false, L"\"a b\""},
        {L"", false, L"\"\""},
        {L"a\"b", false, L"\"a\\\"b\""},
        {L"dir\\", true, L"\"dir\\\\\""},
        {L"a\\b c", false, L"\"a\\b c\""},  // a backslash before an ordinary letter stays single
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.argument));
        EXPECT_EQ(Narrow(c.quoted), Narrow(QuoteArgument(c.argument, c.always)));
    }
}

// Names that could point outside a folder are refused: those with a slash, a backslash, a colon or
// two dots in a row, even in the middle as in "a..b.exe". A blank or a single dot at the end is
// accepted.
TEST(CommandLine, GameNamesMustBePlainFileNames)
{
    struct Case {
        const wchar_t* name;
        bool plain;
    } cases[] = {
        {L"xiangqi.exe", true}, {L"game v2.exe", true}, {L"..\\x.exe", false},
        {L"a/b.exe", false},    {L"a\\b.exe", false},   {L"c:x.exe", false},
        {L"a..b.exe", false},   {L"x.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        EXPECT_EQ(c.plain, IsPlainGameName(c.name));
    }
}

// The program name is dropped whether it is quoted or not. The blank inside the quoted path must
// not split it, so exactly two arguments remain, and "x y" arrives without its quotes. A line with
// nothing but the program gives an empty list.
TEST(CommandLine, SplitDropsTheProgramName)
{
    std::vector<std::wstring> args = SplitCommandLine(L"\"C:\\a b\\Vorlo.exe\" /wait \"x y\"");
    ASSERT_EQ(2u, args.size());
    EXPECT_EQ(L"/wait", args[0]);
    EXPECT_EQ(L"x y", args[1]);
    EXPECT_TRUE(SplitCommandLine(L"Vorlo.exe").empty());
}

}  // namespace
