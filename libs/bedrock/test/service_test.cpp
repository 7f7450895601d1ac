// System services: command-line search, work directory, machine text, hot keys, module
// versions, clipboard and compression.
#include <QXService.h>
#include <QXCommandLine.h>
#include <QXEncrypt.h>
#include "ServiceRules.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>
#include <vector>

// Drives the bedrock rule functions with tables of inputs and expected answers, then calls
// CQXService on the real machine and compares the results with those rules or with what Windows
// itself reports. The system tests therefore depend on the machine: they need an adapter address,
// a free hot key, the two version modules and an open clipboard. Several failing cases also fix
// what is left in the output argument.
TEST(CommandLine, SearchFindsTheFirstItemThatStartsWithTheKey)
{
	// wSize counts the terminator: "1234" needs 5 units, so 5 succeeds and 4 fails outright
	// instead of cutting the value. Case matters, the first matching item wins (-99, not 5), a
	// bare key gives an empty value, and a quoted item starts with its quote mark, so it does not
	// match.
	struct { LPCWSTR pszLine; LPCWSTR pszKey; WORD wSize; bool bFound; LPCWSTR pszValue; } cases[] = {
		{ L"Game.exe /Transmittal:1234 /x", L"/Transmittal:", 16, true, L"1234" },
		{ L"Game.exe /Transmittal:1234 /x", L"/Transmittal:", 5, true, L"1234" },
		{ L"Game.exe /Transmittal:1234 /x", L"/Transmittal:", 4, false, L"" },
		{ L"Game.exe /Transmittal:1234 /x", L"/transmittal:", 16, false, L"" },
		{ L"Game.exe /Transmittal:-99 /Transmittal:5", L"/Transmittal:", 16, true, L"-99" },
		{ L"/Transmittal:", L"/Transmittal:", 16, true, L"" },
		{ L"Game.exe \"/Transmittal:1 2\"", L"/Transmittal:", 16, false, L"" },
		{ L"Game.exe  /x", L"/x", 16, true, L"" },
		{ L"", L"/x", 16, false, L"" },
	};
	CQXCommandLine CommandLine;
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "size " << c.wSize);
		WCHAR szValue[32] = L"unchanged";
		EXPECT_EQ(c.bFound, CommandLine.SearchCommandItem(c.pszLine, c.pszKey, szValue, c.wSize));
		if (c.bFound)
		{
			EXPECT_STREQ(c.pszValue, szValue);
		}
	}
	WCHAR szValue[8];
	EXPECT_FALSE(CommandLine.SearchCommandItem(NULL, L"/x", szValue, 8));
	EXPECT_FALSE(CommandLine.SearchCommandItem(L"a /x", NULL, szValue, 8));
}

TEST(Service, WorkDirectoryIsTheProgramFolder)
{
	// The cut is at the last backslash, which goes too, so a file in the root gives C: alone. A
	// name without a backslash stays whole.
	struct { LPCWSTR pszPath; LPCWSTR pszFolder; } cases[] = {
		{ L"C:\\Games\\Suite\\Lobby.exe", L"C:\\Games\\Suite" },
		{ L"Lobby.exe", L"Lobby.exe" },
		{ L"C:\\Lobby.exe", L"C:" },
	};
	for (const auto& c : cases)
	{
		WCHAR szPath[MAX_PATH];
		wcscpy(szPath, c.pszPath);
		bedrock::CutToFolder(szPath);
		EXPECT_STREQ(c.pszFolder, szPath);
	}

	WCHAR szModule[MAX_PATH], szWork[MAX_PATH];
	GetModuleFileNameW(NULL, szModule, MAX_PATH);
	ASSERT_TRUE(CQXService::GetWorkDirectory(szWork, MAX_PATH));
	std::wstring module(szModule);
	EXPECT_EQ(module.substr(0, module.rfind(L'\\')), szWork);
	// Four units hold three characters and the terminator: a short buffer receives a cut path and
	// the call still succeeds.
	WCHAR szShort[4];
	ASSERT_TRUE(CQXService::GetWorkDirectory(szShort, 4));
	EXPECT_EQ(module.substr(0, 3), szShort);
}

TEST(Service, MachineTextFromAdapterAndVolumeSerials)
{
	const DWORD dwSerialC = 0x43214321, dwSerialD = 0x00445566, dwZeroLow = 0x12340000;
	// Serials overwrite the adapter text from its third character, one unit per 16-bit half, low
	// half first (0x5566 before 0x0044). Both drives replace 163E and leave 5A1B2C; C alone
	// replaces only 16.
	struct { const char* pszName; LPCWSTR pszAdapter; const DWORD* pC; const DWORD* pD; std::wstring text; } cases[] = {
		{ "no adapter", L"", &dwSerialC, &dwSerialD, L"" },
		{ "adapter only", L"00163E5A1B2C", NULL, NULL, L"00163E5A1B2C" },
		{ "both drives", L"00163E5A1B2C", &dwSerialC, &dwSerialD,
		  std::wstring(L"00") + WCHAR(0x4321) + WCHAR(0x4321) + WCHAR(0x5566) + WCHAR(0x0044) + L"5A1B2C" },
		{ "no drive D", L"00163E5A1B2C", &dwSerialC, NULL,
		  std::wstring(L"00") + WCHAR(0x4321) + WCHAR(0x4321) + L"3E5A1B2C" },
		{ "serial with a zero half cuts the text", L"00163E5A1B2C", &dwZeroLow, &dwSerialD, L"00" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		WCHAR szText[bedrock::kMachineTextUnits];
		// The filler proves that the whole buffer is written. With dwZeroLow the low half 0 lands
		// at index 2 and ends the text, and every unit after it must be 0 too, even though D has a
		// serial.
		wmemset(szText, L'#', bedrock::kMachineTextUnits);
		bedrock::BuildMachineText(c.pszAdapter, c.pC, c.pD, szText);
		EXPECT_EQ(c.text, std::wstring(szText));
		for (size_t i = c.text.size(); i < bedrock::kMachineTextUnits; i++) EXPECT_EQ(0, szText[i]);
	}
}

TEST(Service, MachineIdentifierIsTheDigestOfTheMachineText)
{
	WCHAR szAddress[13] = L"";
	ASSERT_TRUE(CQXService::GetMACAddress(szAddress));
	DWORD dwSerialC = 0, dwSerialD = 0;
	// A drive that cannot be read is passed on as NULL, not as serial 0, because a zero serial
	// would cut the text short.
	bool bC = GetVolumeInformationW(L"C:\\", NULL, 0, &dwSerialC, NULL, NULL, NULL, 0) != FALSE;
	bool bD = GetVolumeInformationW(L"D:\\", NULL, 0, &dwSerialD, NULL, NULL, NULL, 0) != FALSE;
	WCHAR szText[bedrock::kMachineTextUnits];
	bedrock::BuildMachineText(szAddress, bC ? &dwSerialC : NULL, bD ? &dwSerialD : NULL, szText);
	WCHAR szExpected[33], szMachineID[33], szAddressID[33], szExpectedAddressID[33];
	// GetMachineIDEx digests the combined text, GetMachineID the adapter address alone. Each
	// result takes 16 digest bytes at two characters each, plus the terminator.
	CQXEncrypt::MD5Encrypt(szText, szExpected);
	CQXEncrypt::MD5Encrypt(szAddress, szExpectedAddressID);

	ASSERT_TRUE(CQXService::GetMachineIDEx(szMachineID));
	EXPECT_STREQ(szExpected, szMachineID);
	ASSERT_TRUE(CQXService::GetMachineID(szAddressID));
	EXPECT_STREQ(szExpectedAddressID, szAddressID);
	EXPECT_EQ(32u, wcslen(szMachineID));
}

TEST(Service, HotKeyWordMapsToRegisterHotKeyArguments)
{
	// The low byte is the virtual key, the high byte the HOTKEYF flags: 0x027B is F12 (0x7B) with
	// Ctrl (0x02). Shift and Alt are 1 and 4 there but 4 and 1 as MOD values, so the flags need
	// translating, and HOTKEYF_EXT must be dropped because its 8 equals MOD_WIN.
	struct { WORD wHotKey; UINT uModifiers; UINT uKey; } cases[] = {
		{ 0x027B, MOD_CONTROL, VK_F12 },
		{ 0x007A, 0, VK_F11 },
		{ MAKEWORD('Q', HOTKEYF_SHIFT | HOTKEYF_ALT), MOD_SHIFT | MOD_ALT, 'Q' },
		{ MAKEWORD(VK_HOME, HOTKEYF_EXT | HOTKEYF_CONTROL), MOD_CONTROL, VK_HOME },
		{ MAKEWORD('Z', HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT), MOD_SHIFT | MOD_CONTROL | MOD_ALT, 'Z' },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << c.wHotKey);
		EXPECT_EQ(c.uModifiers, bedrock::HotKeyModifiers(c.wHotKey));
		EXPECT_EQ(c.uKey, bedrock::HotKeyVirtualKey(c.wHotKey));
	}

	HWND hWnd = CreateWindowW(L"STATIC", L"hot key", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
	ASSERT_NE(nullptr, hWnd);
	// Hot keys are system-wide, so this fails while another program holds Ctrl+Alt+F9.
	EXPECT_TRUE(CQXService::RegisterHotKey(hWnd, 1, MAKEWORD(VK_F9, HOTKEYF_CONTROL | HOTKEYF_ALT)));
	EXPECT_TRUE(CQXService::UnRegisterHotKey(hWnd, 1));
	EXPECT_FALSE(CQXService::UnRegisterHotKey(hWnd, 1));
	DestroyWindow(hWnd);
}

TEST(Service, ModuleVersionPacksOneBytePerPart)
{
	// The first part sits in the highest byte: 0x062C0102 is 6, 44, 1, 2.
	struct { LPCWSTR pszFile; bool bRead; DWORD dwVersion; } cases[] = {
		{ L"bedrock_version_6110.dll", true, 0x06010100 },
		{ L"bedrock_version_300.dll", true, 0x062C0102 },
		{ L"no_such_module.dll", false, 0 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "file " << std::string(c.pszFile, c.pszFile + wcslen(c.pszFile)));
		// A non-zero start value shows that a failed read sets the result to 0.
		DWORD dwVersion = 0xDEADBEEF;
		EXPECT_EQ(c.bRead, CQXService::GetModuleVersion(c.pszFile, dwVersion));
		EXPECT_EQ(c.dwVersion, dwVersion);
	}
	// A program without a version resource.
	WCHAR szSelf[MAX_PATH];
	GetModuleFileNameW(NULL, szSelf, MAX_PATH);
	DWORD dwVersion = 1;
	EXPECT_FALSE(CQXService::GetModuleVersion(szSelf, dwVersion));
	EXPECT_EQ(0u, dwVersion);
}

TEST(Service, ClipboardReceivesUnicodeText)
{
	ASSERT_TRUE(CQXService::SetClipboardString(L"复制的文字 copy"));
	ASSERT_TRUE(OpenClipboard(NULL));
	HANDLE hData = GetClipboardData(CF_UNICODETEXT);
	ASSERT_NE(nullptr, hData);
	// The text is copied while the memory is locked; the handle stays the clipboard's and must not
	// be freed here.
	std::wstring text(static_cast<LPCWSTR>(GlobalLock(hData)));
	GlobalUnlock(hData);
	CloseClipboard();
	EXPECT_EQ(L"复制的文字 copy", text);
}

TEST(Service, CompressionRoundTripsAndReportsFailuresAsZero)
{
	std::vector<BYTE> source(20000);
	for (size_t i = 0; i < source.size(); i++) source[i] = static_cast<BYTE>((i / 50) ^ (i % 7));
	std::vector<BYTE> packed(source.size() + 64), unpacked(source.size());

	DWORD dwPacked = CQXService::CompressData(source.data(), DWORD(source.size()), packed.data(), DWORD(packed.size()));
	ASSERT_GT(dwPacked, 2u);
	EXPECT_LT(dwPacked, source.size());
	EXPECT_EQ(0x78, packed[0]) << "a zlib stream";
	DWORD dwUnpacked = CQXService::UnCompressData(packed.data(), dwPacked, unpacked.data(), DWORD(unpacked.size()));
	ASSERT_EQ(source.size(), dwUnpacked);
	EXPECT_EQ(source, unpacked);

	// Output that does not fit gives 0, not a partial length: here 10 bytes for the packed data,
	// then 100 for 20000 unpacked bytes.
	EXPECT_EQ(0u, CQXService::CompressData(source.data(), DWORD(source.size()), packed.data(), 10));
	EXPECT_EQ(0u, CQXService::UnCompressData(packed.data(), dwPacked, unpacked.data(), 100));
	// The damage is in the middle, so the header still looks valid and the error must be found
	// while unpacking or by the stream's checksum.
	packed[dwPacked / 2] ^= 0x55;
	EXPECT_EQ(0u, CQXService::UnCompressData(packed.data(), dwPacked, unpacked.data(), DWORD(unpacked.size())));
}
