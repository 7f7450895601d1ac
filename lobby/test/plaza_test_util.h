// Shared pieces of the plaza view and frame dialog tests: the program's objects that the views
// reach (skin managers, options, platform events), OLE with the stand-in browser, a shown
// top-level window that plays the frame, and a modal dialog driven by real clicks.
#pragma once
#include "commons_ui_test.h"
#include "browser_stand_in.h"
#include <ParameterGlobal.h>
#include <PlatformEvent.h>
#include <afxocc.h>
#include <functional>
#include <string>
#include <vector>

namespace plaza_test {

using commons_test::PumpUntil;

// A shown top-level window of the layer in place of the main frame.
class CFrameStandIn : public CWnd
{
public:
	BOOL CreateFrame(int x = 40, int y = 40, int cx = 720, int cy = 520)
	{
		return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW),
			(HBRUSH)::GetStockObject(WHITE_BRUSH)), L"frame stand-in",
			WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, cx, cy, NULL, NULL);
	}
	~CFrameStandIn()
	{
		if (m_hWnd != NULL)
			DestroyWindow();
	}
};

// The centre of a child control in screen coordinates.
inline POINT CentreOf(HWND hWnd)
{
	RECT rc;
	::GetWindowRect(hWnd, &rc);
	POINT pt = { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
	return pt;
}

inline std::string Narrow(const std::wstring& text)
{
	int nBytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), NULL, 0, NULL, NULL);
	std::string utf8(nBytes, '\0');
	::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &utf8[0], nBytes, NULL, NULL);
	return utf8;
}

// Steps run from a thread timer while a modal loop runs: each waits for its condition and then
// acts (a queued click, a key). When the steps are not done within the time limit the dialog
// is ended with -1, so that a test never hangs in the modal loop.
class CModalScript
{
public:
	struct Step
	{
		std::function<bool()> ready;
		std::function<void()> act;
	};
	CModalScript(std::vector<Step> steps, std::function<HWND()> dialog, DWORD dwLimit = 15000)
		: m_steps(std::move(steps)), m_dialog(std::move(dialog)), m_dwLimit(dwLimit),
		  m_dwStart(::GetTickCount())
	{
		s_pScript = this;
		m_nTimer = ::SetTimer(NULL, 0, 30, &CModalScript::OnTimer);
	}
	~CModalScript()
	{
		::KillTimer(NULL, m_nTimer);
		s_pScript = NULL;
	}
	bool TimedOut() const { return m_bTimedOut; }

private:
	static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
	{
		CModalScript* p = s_pScript;
		if (p == NULL)
			return;
		if (::GetTickCount() - p->m_dwStart > p->m_dwLimit)
		{
			p->m_bTimedOut = true;
			HWND hDialog = p->m_dialog();
			if (hDialog != NULL && ::IsWindow(hDialog))
				::EndDialog(hDialog, -1), ::PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
			return;
		}
		if (p->m_nNext < p->m_steps.size() && p->m_steps[p->m_nNext].ready())
			p->m_steps[p->m_nNext++].act();
	}

	std::vector<Step> m_steps;
	std::function<HWND()> m_dialog;
	DWORD m_dwLimit;
	DWORD m_dwStart;
	size_t m_nNext = 0;
	bool m_bTimedOut = false;
	UINT_PTR m_nTimer = 0;
	static inline CModalScript* s_pScript = NULL;
};

// The lines of the fake WebView2 loader's log file (UTF-8, one call a line).
inline std::vector<std::string> ReadLines(const std::wstring& path)
{
	std::vector<std::string> lines;
	HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
		NULL, OPEN_EXISTING, 0, NULL);
	if (hFile == INVALID_HANDLE_VALUE)
		return lines;
	std::string text;
	char buffer[4096];
	DWORD dwRead = 0;
	while (::ReadFile(hFile, buffer, sizeof(buffer), &dwRead, NULL) && dwRead > 0)
		text.append(buffer, dwRead);
	::CloseHandle(hFile);
	size_t nStart = 0;
	for (size_t nEnd; (nEnd = text.find('\n', nStart)) != std::string::npos; nStart = nEnd + 1)
	{
		std::string line = text.substr(nStart, nEnd - nStart);
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		lines.push_back(line);
	}
	return lines;
}

inline bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
	for (const std::string& l : lines)
		if (l == line)
			return true;
	return false;
}

inline std::string Join(const std::vector<std::string>& lines)
{
	std::string text;
	for (const std::string& l : lines)
		text += (text.empty() ? "" : " | ") + l;
	return text;
}

} // namespace plaza_test
