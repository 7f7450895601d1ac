// The environment every other test relies on: code page 936, a display, the CJK font, the
// caption-button font, Chinese file names.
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

// Wine maps file names through the Unix locale; the setup script generates zh_CN.UTF-8 for it.
TEST(Environment, ChineseFileNames)
{
    const wchar_t name[] = L"聊天记录测试.txt";
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << "error " << GetLastError();
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "ok", 2, &written, nullptr));
    CloseHandle(file);
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW(name, &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    FindClose(search);
    EXPECT_STREQ(name, found.cFileName);
    EXPECT_TRUE(DeleteFileW(name));
}

// The system draws the caption buttons (minimise, maximise, close) as glyphs of Marlett; without
// that font in the prefix they show as the letters "0 1 r".
static int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

TEST(Environment, CaptionButtonGlyphFont)
{
    HDC dc = GetDC(nullptr);
    ASSERT_NE(nullptr, dc);
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpyW(wanted.lfFaceName, L"Marlett");
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    EXPECT_TRUE(found) << "Marlett is missing from the Wine prefix";
}

// The skinned controls' library font is "宋体" asked for with ANSI_CHARSET; as on Windows, the
// face found by that name must hold the Chinese glyphs.
TEST(Environment, LibraryFontHasChineseGlyphs)
{
    HDC dc = GetDC(nullptr);
    ASSERT_NE(nullptr, dc);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, ANTIALIASED_QUALITY,
                             VARIABLE_PITCH, L"宋体");
    ASSERT_NE(nullptr, font);
    HGDIOBJ old = SelectObject(dc, font);
    WORD glyphs[2] = {};
    EXPECT_EQ(2u, GetGlyphIndicesW(dc, L"确定", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS));
    EXPECT_NE(0xFFFF, glyphs[0]);
    EXPECT_NE(0xFFFF, glyphs[1]);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
}
