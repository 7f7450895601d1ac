// Private window messages of the layer, in the range the layer keeps for itself (0x0360 to
// 0x037F), one line each.
#pragma once
#include "afxwin.h"

#define WM_QUERYAFXWNDPROC  0x0360   // answered 1 by every window bound to the layer
#define WM_IDLEUPDATECMDUI  0x0363   // update the user interface at idle time (wParam: TRUE)
#define WM_INITIALUPDATE    0x0364   // sent by LoadFrame to the frame's descendants
#define WM_KICKIDLE         0x036A   // sent by a modal loop to its window while idle (lParam: count)
#define WM_QUERYCENTERWND   0x036B   // CenterWindow asks the owner for the window to centre on
