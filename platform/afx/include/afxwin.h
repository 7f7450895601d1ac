// The window classes of the layer: message maps, CCmdTarget, CWnd, the application and thread
// classes with their message loop, module state and extension libraries, dialogs, the frame
// window and the standard control wrappers.
#pragma once
#include "afx.h"
#include "afxhandle.h"
#include "afxgdi.h"
#include <shellapi.h>
#include <afxres.h>

// Resource and command ids the window classes know.
#define AFX_IDS_APP_TITLE    0xE000   // the application's name
#define AFX_IDI_STD_FRAME    2        // the icon of the layer's frame class
#define AFX_IDW_PANE_FIRST   0xE900   // the frame's client pane (RecalcLayout fills it)
#define AFX_IDW_PANE_LAST    0xE9FF
#define ID_APP_ABOUT         0xE140
#define ID_APP_EXIT          0xE141
#define ID_HELP              0xE146

#include "afxwin_msgmap.h"
#include "afxwin_onwm.h"
#include "afxwin_cmdtarget.h"
#include "afxwin_state.h"
#include "afxwin_wnd.h"
#include "afxwin_menu.h"
#include "afxwin_app.h"
#include "afxwin_dlg.h"
#include "afxwin_frame.h"
#include "afxwin_ctrl.h"
