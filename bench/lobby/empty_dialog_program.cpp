// The reference of the lobby's start benchmark: a Win32 program that shows one empty modeless
// dialog (from an in-memory template, no resources, no libraries of the suite) and runs its
// message loop until the dialog is closed.
#include <windows.h>

namespace {

INT_PTR CALLBACK DialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
{
	if (uMsg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) ::DestroyWindow(hDlg);
	else if (uMsg == WM_DESTROY) ::PostQuitMessage(0);
	return uMsg == WM_INITDIALOG ? TRUE : FALSE;
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
	// DLGTEMPLATE with no menu, the default class, a title and no controls (WORD aligned).
	struct
	{
		DLGTEMPLATE dlg;
		WORD wMenu, wClass;
		wchar_t szTitle[16];
	} tpl = {};
	tpl.dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_CENTER;
	tpl.dlg.cx = 300;
	tpl.dlg.cy = 200;
	lstrcpyW(tpl.szTitle, L"Empty dialog");
	HWND hDlg = ::CreateDialogIndirectParamW(hInstance, &tpl.dlg, NULL, DialogProc, 0);
	if (hDlg == NULL) return 1;
	MSG msg;
	while (::GetMessageW(&msg, NULL, 0, 0) > 0)
	{
		if (::IsDialogMessageW(hDlg, &msg)) continue;
		::TranslateMessage(&msg);
		::DispatchMessageW(&msg);
	}
	return 0;
}
