// CWnd's default handler of WM_HOTKEY.
#include "wndinternal.h"

void CWnd::OnHotKey(UINT, UINT, UINT) { Default(); }
