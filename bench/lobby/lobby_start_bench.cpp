// Whole-program start of Lobby.exe until its first window (the logon dialog) shows, beside an empty Win32 dialog
// program started the same way, in one run and in turns (so that a change in the machine's load
// reaches both alike). Each program is started once untimed first (a warm Wine: its server and
// the system libraries are loaded), then ROUNDS times; each start is timed from CreateProcess to
// the first moment its top-level window of the expected class is visible, and the process is
// then ended. Reports the median and the fastest start of each and their ratio.
//   lobby_start_bench.exe [ROUNDS]      (default 5)
// Lobby.exe is started from the build's program folder (..\bin beside this program's folder)
// with "/fromlauncher", so that it runs by itself instead of handing over to the launcher.
#include "../support/bench_timing.h"
#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

using kivo_bench::Now;

std::wstring ThisFolder()
{
	wchar_t szPath[MAX_PATH];
	::GetModuleFileNameW(NULL, szPath, MAX_PATH);
	wchar_t* pSlash = wcsrchr(szPath, L'\\');
	if (pSlash != NULL) pSlash[1] = 0;
	return szPath;
}

struct Program
{
	const char* pszName;
	std::wstring strPath;
	std::wstring strArgs;
	const wchar_t* pszClass;
};

struct FindData { DWORD dwProcess; const wchar_t* pszClass; bool bFound; };

BOOL CALLBACK FindShown(HWND hWnd, LPARAM lParam)
{
	FindData* pData = reinterpret_cast<FindData*>(lParam);
	DWORD dwProcess = 0;
	::GetWindowThreadProcessId(hWnd, &dwProcess);
	if (dwProcess != pData->dwProcess || !::IsWindowVisible(hWnd)) return TRUE;
	wchar_t szClass[64] = {};
	::GetClassNameW(hWnd, szClass, 64);
	if (wcscmp(szClass, pData->pszClass) != 0) return TRUE;
	pData->bFound = true;
	return FALSE;
}

// Seconds from the start to the window shown; a negative value when it did not show in 60 s.
double TimeStart(const Program& program)
{
	std::wstring strLine = L"\"" + program.strPath + L"\" " + program.strArgs;
	std::wstring strFolder = program.strPath.substr(0, program.strPath.find_last_of(L'\\') + 1);
	STARTUPINFOW si = { sizeof(si) };
	PROCESS_INFORMATION pi = {};
	const double dStart = Now();
	if (!::CreateProcessW(program.strPath.c_str(), &strLine[0], NULL, NULL, FALSE, 0, NULL,
			strFolder.c_str(), &si, &pi))
	{
		fprintf(stderr, "%s could not be started (%lu)\n", program.pszName, ::GetLastError());
		return -1.0;
	}
	double dShown = -1.0;
	FindData data = { pi.dwProcessId, program.pszClass, false };
	while (Now() - dStart < 60.0)
	{
		::EnumWindows(FindShown, reinterpret_cast<LPARAM>(&data));
		if (data.bFound)
		{
			dShown = Now() - dStart;
			break;
		}
		if (::WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0)
		{
			DWORD dwExit = 0;
			::GetExitCodeProcess(pi.hProcess, &dwExit);
			fprintf(stderr, "%s ended before its window showed (exit code %lu)\n", program.pszName, dwExit);
			break;
		}
	}
	::TerminateProcess(pi.hProcess, 0);
	::WaitForSingleObject(pi.hProcess, 10000);
	::CloseHandle(pi.hThread);
	::CloseHandle(pi.hProcess);
	return dShown;
}

double Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	const size_t n = values.size();
	return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
	const int nRounds = argc > 1 ? _wtoi(argv[1]) : 5;
	if (nRounds < 1)
	{
		fprintf(stderr, "usage: lobby_start_bench.exe [ROUNDS]\n");
		return 2;
	}
	const std::wstring strHere = ThisFolder();
	const Program programs[] = {
		// The lobby's frame stays hidden until a logon: its logon dialog is what shows first.
		{ "Lobby.exe", strHere + L"..\\bin\\Lobby.exe", L"/fromlauncher", L"#32770" },
		{ "empty dialog program", strHere + L"empty_dialog_program.exe", L"", L"#32770" },
	};
	std::vector<double> times[2];
	for (const Program& program : programs)
		if (TimeStart(program) < 0.0) return 1;            // the warm-up start
	for (int i = 0; i < nRounds; ++i)
		for (int p = 0; p < 2; ++p)
		{
			const double d = TimeStart(programs[p]);
			if (d < 0.0) return 1;
			times[p].push_back(d);
		}
	printf("Whole-program start to the first window shown, warm Wine, %d rounds in turns:\n", nRounds);
	for (int p = 0; p < 2; ++p)
		printf("  %-22s median %7.1f ms   fastest %7.1f ms\n", programs[p].pszName,
			1e3 * Median(times[p]), 1e3 * *std::min_element(times[p].begin(), times[p].end()));
	printf("  Lobby.exe / empty dialog program: %.2fx (median)\n", Median(times[0]) / Median(times[1]));
	return 0;
}
