// The logon trace: one line per step of the lobby-server connection and of the logon, to the
// debugger output and appended to "LogonTrace.log" in the running program's folder, as UTF-8
// lines "[hh:mm:ss.mmm][thread] source: message\r\n". No secret may be passed to it.
#pragma once
#include "CommonsDefs.h"

// The message is formatted from pszFormat (wide printf, Microsoft meaning: %s wide, %S
// narrow) into at most 1023 characters; longer text is cut. pszSource is an 8-bit name. A
// line that cannot be written to the file still goes to the debugger output.
COMMONS_CLASS VOID WriteLogonTrace(LPCSTR pszSource, LPCWSTR pszFormat, ...);

// An IPv4 address in network order as "%u.%u.%u.%u" (at most 19 characters).
COMMONS_CLASS VOID FormatTraceAddress(DWORD dwAddress, WCHAR szAddress[20]);
