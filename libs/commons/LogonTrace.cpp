/*
 * Writes a time-stamped line per call to the debugger and appends it as UTF-8 to a log file in the
 * program's folder. The file path is worked out once and shared by later calls, while the file is
 * opened and closed for each line. File errors are dropped silently, so callers need not handle
 * them.
 */
#include "LogonTrace.h"
#include <stdarg.h>
#include <stdio.h>

namespace {

const int MESSAGE_CHARS = 1024;     // 1023 and the terminator
const int LINE_CHARS = 1400;        // 1399 and the terminator
// A UTF-16 unit takes at most 3 bytes in UTF-8: 1399 * 3 + 1 = 4198 fits.
const int UTF8_BYTES = 4200;        // with the terminator

// Built by the first call of the process: the program's folder and "LogonTrace.log".
WCHAR g_szTracePath[MAX_PATH] = L"";
bool g_bTracePathBuilt = false;

void BuildTracePath()
{
	// Set before anything can fail: a failed attempt is not repeated, the path stays empty and
	// lines go to the debugger alone.
	g_bTracePathBuilt = true;
	WCHAR szModule[MAX_PATH] = L"";
	DWORD dwLength = GetModuleFileNameW(NULL, szModule, MAX_PATH);
	// A length equal to the buffer size means that the name was cut.
	if (dwLength == 0 || dwLength >= MAX_PATH) return;
	WCHAR* pszSlash = wcsrchr(szModule, L'\\');
	if (pszSlash == NULL) return;
	pszSlash[1] = 0;
	int n = _snwprintf(g_szTracePath, MAX_PATH, L"%sLogonTrace.log", szModule);
	if (n < 0 || n >= MAX_PATH) g_szTracePath[0] = 0;
	g_szTracePath[MAX_PATH - 1] = 0;
}

} // namespace

VOID FormatTraceAddress(DWORD dwAddress, WCHAR szAddress[20])
{
	// The address is in network order, so its first byte in memory is the first number. The
	// longest text has 15 characters.
	const BYTE* pcb = reinterpret_cast<const BYTE*>(&dwAddress);
	_snwprintf(szAddress, 20, L"%u.%u.%u.%u", pcb[0], pcb[1], pcb[2], pcb[3]);
	szAddress[19] = 0;
}

VOID WriteLogonTrace(LPCSTR pszSource, LPCWSTR pszFormat, ...)
{
	WCHAR szMessage[MESSAGE_CHARS] = L"";
	if (pszFormat != NULL)
	{
		va_list Arguments;
		va_start(Arguments, pszFormat);
		// msvcrt's _vsnwprintf leaves the buffer unterminated when the text is cut.
		_vsnwprintf(szMessage, MESSAGE_CHARS - 1, pszFormat, Arguments);
		va_end(Arguments);
		szMessage[MESSAGE_CHARS - 1] = 0;
	}

	SYSTEMTIME Time;
	GetLocalTime(&Time);
	WCHAR szLine[LINE_CHARS];
	// In a wide format %S takes the narrow source name and %s the wide message.
	int nLength = _snwprintf(szLine, LINE_CHARS - 1, L"[%02d:%02d:%02d.%03d][%5lu] %S: %s\r\n", Time.wHour,
		Time.wMinute, Time.wSecond, Time.wMilliseconds, GetCurrentThreadId(), pszSource != NULL ? pszSource : "",
		szMessage);
	if (nLength < 0)
	{
		// Cut: the line still ends as a line.
		szLine[LINE_CHARS - 3] = L'\r';
		szLine[LINE_CHARS - 2] = L'\n';
	}
	szLine[LINE_CHARS - 1] = 0;

	OutputDebugStringW(szLine);

	if (!g_bTracePathBuilt) BuildTracePath();
	if (g_szTracePath[0] == 0) return;

	char szUtf8[UTF8_BYTES];
	int nBytes = WideCharToMultiByte(CP_UTF8, 0, szLine, -1, szUtf8, UTF8_BYTES, NULL, NULL);
	// The count includes the terminator: 0 is a failure, 1 an empty line.
	if (nBytes < 2) return;

	// With append access alone each write lands at the end of the file, and the shared mode lets
	// another process log to it at the same time.
	HANDLE hFile = CreateFileW(g_szTracePath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
		OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
	if (hFile == INVALID_HANDLE_VALUE) return;
	DWORD dwWritten = 0;
	WriteFile(hFile, szUtf8, DWORD(nBytes - 1), &dwWritten, NULL);
	CloseHandle(hFile);
}
