// The common controls of the class layer: list view and header, tree view, image list, tab
// control and tool tips, and the rich edit control.
#pragma once
#include "afxwin.h"
#include <commctrl.h>
#include <richedit.h>
#include <richole.h>

#include "afxcmn_list.h"
#include "afxcmn_tree.h"
#include "afxcmn_tab.h"
#include "afxcmn_rich.h"
