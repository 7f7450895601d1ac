// Text conversions and formatting used throughout the launcher.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

// UTF-8 <-> UTF-16 (CP_UTF8, no flags); an empty input gives an empty output.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

// Lowercased copy (CharLowerBuffW, so the same folding as the file system's names).
std::wstring ToLower(std::wstring text);

// printf-style formatting with the Microsoft meaning of %s (wide) and %S (narrow).
// The result is cut to capacity - 1 characters.
std::wstring FormatTextV(size_t capacity, const wchar_t* format, va_list args);
std::wstring FormatText(size_t capacity, const wchar_t* format, ...);

// An unsigned 64-bit decimal read as strtoull reads base 10: leading blanks skipped,
// reading stops at the first non-digit, no digit gives 0.
uint64_t ParseDecimalU64(const std::string& text);

std::string DecimalU64(uint64_t value);
