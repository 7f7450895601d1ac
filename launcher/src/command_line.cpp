/*
 * Splits the raw command line, sorts the arguments into the launcher's own switches and text to
 * hand on, and quotes that text again. Each argument kept for passing goes through the quoting
 * step, so both lists can join a new command line as they are. Checking a game name is a separate
 * step that parsing does not run.
 */
#include "command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "text_util.h"

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine)
{
    std::vector<std::wstring> arguments;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(commandLine, &count);
    if (argv == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.emplace_back(argv[i]);
    // The array and its strings are one block, so this single call frees both, after the copies
    // are made.
    LocalFree(argv);
    return arguments;
}

static void AppendArgument(std::wstring& list, const std::wstring& quoted)
{
    if (!list.empty())
        list += L' ';
    list += quoted;
}

LauncherArguments ParseArguments(const std::vector<std::wstring>& arguments)
{
    LauncherArguments result;
    for (const std::wstring& argument : arguments) {
        // Switches match without regard to case. "/game:Foo" sets the key "foo" but is passed on
        // as typed, and a bare "/game:" sets an empty key.
        if (argument.size() >= 6 && _wcsnicmp(argument.c_str(), L"/game:", 6) == 0) {
            result.targetGame = ToLower(argument.substr(6));
            AppendArgument(result.gameArgs, QuoteArgument(argument, true));
        } else if (_wcsicmp(argument.c_str(), L"/relaunched") == 0) {
            // Only marks a start by the replaced launcher; nothing to do.
        } else if (_wcsicmp(argument.c_str(), L"/elevated") == 0) {
            result.elevated = true;
        } else if (_wcsicmp(argument.c_str(), L"/wait") == 0) {
            result.wait = true;
        } else {
            AppendArgument(result.passArgs, QuoteArgument(argument, false));
        }
    }
    return result;
}

bool IsPlainGameName(const std::wstring& name)
{
    return name.find_first_of(L"\\/:") == std::wstring::npos &&
           name.find(L"..") == std::wstring::npos;
}

std::wstring QuoteArgument(const std::wstring& argument, bool always)
{
    if (!always && !argument.empty() &&
        argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;

    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        // Backslashes are held back until the next character shows whether they need doubling: one
        // before a quote becomes 1 * 2 + 1 = 3, while one before a letter stays single.
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            // 2n backslashes and \" give n backslashes and a literal quote.
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // Backslashes before the closing quote are doubled so that it still closes.
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}
