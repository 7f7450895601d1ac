// The launcher's command line: mode switches, and the arguments it passes on.
#pragma once

#include <string>
#include <vector>

struct LauncherArguments {
    std::wstring targetGame;  // "/game:" value, lowercased (the last one wins)
    std::wstring gameArgs;    // every "/game:" argument as typed, each quoted, space-joined
    std::wstring passArgs;    // every other argument, quoted where needed, space-joined
    bool elevated = false;    // "/elevated"
    bool wait = false;        // "/wait"
};

// The arguments after the program name (CommandLineToArgvW); none when splitting fails.
std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine);

LauncherArguments ParseArguments(const std::vector<std::wstring>& arguments);

// A game key is a plain file name: no backslash, slash or colon, and no "..".
bool IsPlainGameName(const std::wstring& name);

// Quotes one argument so that CommandLineToArgvW and the C runtime give it back whole:
// backslashes before a quote or the closing quote are doubled, quotes are escaped. Without
// `always` an argument without blank, tab, newline or quote (and not empty) stays as it is.
std::wstring QuoteArgument(const std::wstring& argument, bool always);
