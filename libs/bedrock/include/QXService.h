// CQXService: the static toolbox of the suite: the work directory, module versions, the
// machine identifier, hot keys, clipboard text and zlib compression of byte buffers.
#pragma once
#include "BedrockDefs.h"

class BEDROCK_CLASS CQXService
{
public:
	// The folder of the running program without a trailing backslash (cut to wBufferCount).
	static bool GetWorkDirectory(LPWSTR pszWorkDirectory, WORD wBufferCount);
	// The file version packed one byte per part (major in the top byte); false and 0 when the
	// file or its version information is missing.
	static bool GetModuleVersion(LPCWSTR pszModuleName, DWORD& dwVersionInfo);

	// 12 uppercase hex digits of the first NetBIOS adapter's address into a 13-character
	// buffer; the buffer is left alone when no address can be read. Always true.
	static bool GetMACAddress(WCHAR szMACBuffer[13]);
	// The MD5 text form of the adapter address alone.
	static bool GetMachineID(WCHAR szMachineID[33]);
	// The machine identifier: the MD5 text form of the adapter address with the volume
	// serial numbers of C: and D: over its digits 3 to 6.
	static bool GetMachineIDEx(WCHAR szMachineID[33]);

	// A hot-key control word (low byte the key, high byte HOTKEYF_ bits) registered for the
	// window; true when the system accepts it.
	static bool RegisterHotKey(HWND hWnd, UINT uKeyID, WORD wHotKey);
	static bool UnRegisterHotKey(HWND hWnd, UINT uKeyID);

	// Puts the text on the clipboard as Unicode text; always true.
	static bool SetClipboardString(LPCWSTR pszString);

	// zlib stream compression (default level) and decompression; the size written into the
	// target, 0 on any failure (target too small included).
	static DWORD CompressData(LPBYTE pcbSourceData, DWORD dwSourceSize, BYTE cbResultData[],
		DWORD dwResultSize);
	static DWORD UnCompressData(LPBYTE pcbSourceData, DWORD dwSourceSize, BYTE cbResultData[],
		DWORD dwResultSize);

private:
	CQXService();
};
