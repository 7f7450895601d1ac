/*
 * Converts between UTF-8 and UTF-16, folds case, and formats text and numbers, without keeping any
 * state. Both conversions call the Windows function twice, first for the length and then for the
 * text. They pass the input length explicitly, so embedded null characters are converted too and
 * no terminator is counted.
 */
#include "text_util.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

std::wstring Utf8ToWide(const std::string& text)
{
    // Windows treats a length of zero as an error, so empty input is answered before the call.
    if (text.empty())
        return std::wstring();
    int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0);
    if (count <= 0)
        return std::wstring();
    std::wstring result(count, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &result[0], count);
    return result;
}

std::string WideToUtf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    int count = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0,
                                    nullptr, nullptr);
    if (count <= 0)
        return std::string();
    std::string result(count, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &result[0], count, nullptr,
                        nullptr);
    return result;
}

std::wstring ToLower(std::wstring text)
{
    if (!text.empty())
        CharLowerBuffW(&text[0], (DWORD)text.size());
    return text;
}

std::wstring FormatTextV(size_t capacity, const wchar_t* format, va_list args)
{
    if (capacity == 0)
        return std::wstring();
    std::vector<wchar_t> buffer(capacity, L'\0');
    // msvcrt's _vsnwprintf leaves the buffer unterminated when the text is cut.
    _vsnwprintf(buffer.data(), capacity - 1, format, args);
    // With capacity 4, "abcdef" leaves "abc" in the buffer and the terminator goes to index 3.
    buffer[capacity - 1] = L'\0';
    return std::wstring(buffer.data());
}

std::wstring FormatText(size_t capacity, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring text = FormatTextV(capacity, format, args);
    va_end(args);
    return text;
}

uint64_t ParseDecimalU64(const std::string& text)
{
    // "12a" gives 12, and a number too large for 64 bits gives the largest value.
    return strtoull(text.c_str(), nullptr, 10);
}

std::string DecimalU64(uint64_t value)
{
    return std::to_string((unsigned long long)value);
}
