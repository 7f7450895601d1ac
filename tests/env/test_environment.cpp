// The environment every other test relies on: code page 936, a display, the CJK font.
#include <windows.h>
#include <gtest/gtest.h>
#include <cwchar>
#include <string>

TEST(Environment, AnsiCodePageIsChinese)
{
    EXPECT_EQ(936u, GetACP());
}

TEST(Environment, WideLiteralsAreUtf16)
{
    const wchar_t text[] = L"系统提示";
    ASSERT_EQ(4u, wcslen(text));
    EXPECT_EQ(0x7CFB, text[0]);
}

TEST(Environment, MicrosoftPrintfSemantics)
{
    wchar_t buffer[64];
    _snwprintf(buffer, 64, L"%s|%S|%I64d", L"宽", "narrow", (long long)-5000000000LL);
    EXPECT_STREQ(L"宽|narrow|-5000000000", buffer);
}

TEST(Environment, DisplayAndChineseFont)
{
    HDC dc = GetDC(nullptr);
    ASSERT_NE(nullptr, dc);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
    ASSERT_NE(nullptr, font);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    EXPECT_EQ(GB2312_CHARSET, metrics.tmCharSet);
    SIZE size = {};
    GetTextExtentPoint32W(dc, L"中", 1, &size);
    EXPECT_GE(size.cx, 10);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
}
