// Shared pieces of the bank window's tests: a bank window whose operations and message boxes
// are recorded instead of carried out, and typing into its edits through the real input queue.
#pragma once
#include "commons_ui_test.h"
#include <DlgInsureMain.h>
#include <DlgInsureSave.h>
#include <DlgInsureTransfer.h>
#include <cstdio>
#include <string>
#include <vector>

namespace bank_test {

using namespace commons_test;

// One message box the bank asked for.
struct Box
{
	HWND hOwner;
	std::wstring text;
	UINT uType;
	UINT nElapse;
};

// A bank window that records every bank operation as a line of text (the operation and its
// arguments) and every message box it is asked to show, answering the box with OK at once.
class RecordingInsureMain : public CDlgInsureMain
{
public:
	std::vector<std::wstring> calls;
	std::vector<Box> boxes;
	// The boxes are also shown for real (the bank window's own message box).
	bool bRealBoxes = false;

	virtual VOID PerformQueryInfo() { Note(L"QueryInfo"); }
	virtual VOID PerformQueryGameScore(WORD wServerID) { Note(L"QueryGameScore %u", wServerID); }
	virtual VOID PerformSaveScore(WORD wServerID, SCORE lAmount) { Note(L"Save %u %I64d", wServerID, lAmount); }
	virtual VOID PerformTakeScore(WORD wServerID, SCORE lAmount) { Note(L"Take %u %I64d", wServerID, lAmount); }
	virtual VOID PerformTransferScore(BYTE cbByName, LPCWSTR pszTarget, SCORE lAmount)
	{
		Note(L"Transfer %u [%ls] %I64d", cbByName, pszTarget, lAmount);
	}
	virtual VOID PerformQueryRecord(SYSTEMTIME stDay, BYTE cbLastSevenDays)
	{
		Note(L"QueryRecord %u", cbLastSevenDays);
	}
	virtual VOID PerformModifyInsurePassword(LPCWSTR pszOld, LPCWSTR pszNew)
	{
		Note(L"ModifyPassword [%ls] [%ls]", pszOld, pszNew);
	}
	virtual VOID PerformLogon(LPCWSTR pszPassword) { Note(L"Logon [%ls]", pszPassword); }

	virtual INT ShowInsureMessage(CWnd* pOwner, LPCWSTR pszMessage, UINT uType, UINT nElapse)
	{
		boxes.push_back(Box{ pOwner != NULL ? pOwner->GetSafeHwnd() : NULL, pszMessage, uType, nElapse });
		if (bRealBoxes) return CDlgInsureMain::ShowInsureMessage(pOwner, pszMessage, uType, nElapse);
		return IDOK;
	}

	// The protected parts the tests drive or read.
	using CDlgInsureMain::OnOK;
	using CDlgInsureMain::OnCancel;
	using CDlgInsureMain::GetLogoffElapse;
	using CDlgInsureMain::m_uMinuteElapse;
	using CDlgInsureMain::m_cbQueryInfoRequest;
	using CDlgInsureMain::m_cbSaveRequest;
	using CDlgInsureMain::m_btClose;
	using CDlgInsureMain::m_InsureModeTree;

	std::wstring LastBox() const { return boxes.empty() ? std::wstring() : boxes.back().text; }
	std::wstring LastCall() const { return calls.empty() ? std::wstring() : calls.back(); }

private:
	VOID Note(LPCWSTR pszFormat, ...)
	{
		wchar_t sz[256] = {};
		va_list args;
		va_start(args, pszFormat);
		_vsnwprintf(sz, 255, pszFormat, args);
		va_end(args);
		calls.push_back(sz);
	}
};

// Watches for the message box while it runs modally: a thread timer (dispatched by the box's
// own loop) notes the box's caption and owner and ends it with OK; a box still open after the
// time limit is ended all the same, so that a fault shows as a wrong result, not a hang.
class BoxCloser
{
public:
	BoxCloser()
	{
		s_pCurrent = this;
		m_dwStart = ::GetTickCount();
		m_uTimer = ::SetTimer(NULL, 0, 20, &BoxCloser::TimerProc);
	}
	~BoxCloser()
	{
		::KillTimer(NULL, m_uTimer);
		s_pCurrent = NULL;
	}

	std::wstring caption;
	HWND hOwner = NULL;
	bool bSeen = false;

private:
	static BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
	{
		HWND* phFound = reinterpret_cast<HWND*>(lParam);
		if (::IsWindowVisible(hWnd) && WindowText(hWnd).compare(0, 4, L"系统提示") == 0)
		{
			*phFound = hWnd;
			return FALSE;
		}
		return TRUE;
	}
	static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
	{
		BoxCloser* pThis = s_pCurrent;
		if (pThis == NULL) return;
		HWND hBox = NULL;
		::EnumThreadWindows(::GetCurrentThreadId(), &BoxCloser::FindBox, reinterpret_cast<LPARAM>(&hBox));
		if (hBox == NULL) return;
		if (!pThis->bSeen)
		{
			pThis->bSeen = true;
			pThis->caption = WindowText(hBox);
			pThis->hOwner = ::GetWindow(hBox, GW_OWNER);
		}
		::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
	}

	static inline BoxCloser* s_pCurrent = NULL;
	UINT_PTR m_uTimer = 0;
	DWORD m_dwStart = 0;
};

// The virtual-key presses that type a text of digits, lower-case letters, blanks and commas.
inline std::vector<WORD> KeysOf(const std::wstring& text)
{
	std::vector<WORD> keys;
	for (wchar_t ch : text)
	{
		if (ch >= L'0' && ch <= L'9') keys.push_back(WORD(ch));
		else if (ch >= L'a' && ch <= L'z') keys.push_back(WORD(ch - L'a' + 'A'));
		else if (ch == L' ') keys.push_back(VK_SPACE);
		else if (ch == L',') keys.push_back(VK_OEM_COMMA);
	}
	return keys;
}

// Brings a top-level window to the front and waits until it is there.
inline bool BringToFront(HWND hWnd)
{
	::SetForegroundWindow(hWnd);
	return PumpUntil([hWnd] { return ::GetForegroundWindow() == hWnd; }, 3000);
}

// Clicks into an edit (the caret at its end) and waits until it has the focus.
inline bool FocusByClick(HWND hEdit)
{
	RECT rc;
	::GetClientRect(hEdit, &rc);
	ClickAndWait(ScreenPoint(hEdit, rc.right - 3, rc.bottom / 2));
	if (!PumpUntil([hEdit] { return ::GetFocus() == hEdit; }, 3000)) return false;
	const LRESULT nLength = ::SendMessageW(hEdit, WM_GETTEXTLENGTH, 0, 0);
	::SendMessageW(hEdit, EM_SETSEL, nLength, nLength);
	return true;
}

// Empties an edit by real keys (select all with Home and Shift+End, then Delete).
inline void ClearByKeys(HWND hEdit)
{
	if (WindowText(hEdit).empty()) return;
	PressKey(VK_END);
	std::vector<INPUT> inputs(4);
	for (INPUT& input : inputs) input.type = INPUT_KEYBOARD;
	inputs[0].ki.wVk = VK_SHIFT;
	inputs[1].ki.wVk = VK_HOME;
	inputs[2].ki.wVk = VK_HOME;
	inputs[2].ki.dwFlags = KEYEVENTF_KEYUP;
	inputs[3].ki.wVk = VK_SHIFT;
	inputs[3].ki.dwFlags = KEYEVENTF_KEYUP;
	::SendInput(4, inputs.data(), sizeof(INPUT));
	PressKey(VK_DELETE);
	PumpUntil([hEdit] { return WindowText(hEdit).empty(); }, 3000);
}

// Types a text into the focused window by real keys; waits until the edit shows the
// expected text (the edit may rewrite what is typed) or the time is up.
inline bool TypeInto(HWND hEdit, const std::wstring& typed, const std::wstring& expected)
{
	kivo_test::SendKeys(KeysOf(typed));
	return PumpUntil([&] { return WindowText(hEdit) == expected; }, 4000);
}

// A real click on a control, at one of two points in turn: two clicks at one point would make
// a double click, which an owner-drawn button takes as no click.
inline bool ClickControl(HWND hControl)
{
	static bool s_bLeftPoint = false;
	RECT rc;
	::GetClientRect(hControl, &rc);
	s_bLeftPoint = !s_bLeftPoint;
	const int x = s_bLeftPoint ? rc.right / 3 : rc.right * 2 / 3;
	return ClickAndWait(ScreenPoint(hControl, x, rc.bottom / 2));
}

// The control's rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND hWnd)
{
	RECT rc;
	::GetWindowRect(hWnd, &rc);
	::MapWindowPoints(NULL, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rc), 2);
	return rc;
}

// Shows the bank without its logon (as after a close that kept it open) and brings it to the
// front; the calls made on the way are forgotten.
inline bool ShowOpenBank(RecordingInsureMain& Bank)
{
	Bank.ShowInsureView();
	CDlgInsureLogon& Logon = *Bank.GetLogonDialog();
	if (Logon.GetSafeHwnd() != NULL) Logon.ShowWindow(SW_HIDE);
	// A close with "stay logged on" and "do not ask" opens it without the logon from now on.
	const BYTE cbOption = Bank.GetCloseOption();
	const LONG lMinutes = Bank.GetAutoLogoffMinutes();
	Bank.SetOption(INSURE_CLOSE_NO_ASK | INSURE_CLOSE_LOGOFF_LOBBY, 0);
	Bank.OnCancel();
	Bank.SetOption(cbOption, lMinutes);
	Bank.ShowInsureView();
	Bank.calls.clear();
	return Bank.IsWindowVisible() && BringToFront(Bank.GetSafeHwnd());
}

inline const tagEncircleInfo& Insets() { return CSkinDialog::m_SkinAttribute.m_EncircleInfoClient; }

} // namespace bank_test
