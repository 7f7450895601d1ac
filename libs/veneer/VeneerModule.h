// Private helpers of the library: its own module and the ids of its images.
#pragma once
#include <windows.h>

// Every image of the library comes from the module of this file name.
HINSTANCE VeneerModule();

// Bitmap resources of the library.
#define IDB_SKIN_FRAME_TR       2003
#define IDB_SKIN_FRAME_BL       2004
#define IDB_SKIN_FRAME_BM       2005
#define IDB_SKIN_FRAME_BR       2006
#define IDB_SKIN_FRAME_ML       2007
#define IDB_SKIN_FRAME_MR       2008
#define IDB_SKIN_FRAME_TL       2009
#define IDB_SKIN_FRAME_TM       2010
#define IDB_SKIN_BUTTON         2011
#define IDB_SKIN_TITLE_MAX      2018
#define IDB_SKIN_TITLE_MIN      2019
#define IDB_SKIN_TITLE_RESTORE  2020
#define IDB_SKIN_COMBO_BUTTON   2025
#define IDB_SKIN_MENU_CHECK     2026
#define IDB_SKIN_HEADER_R       2027
#define IDB_SKIN_HEADER_L       2028
#define IDB_SKIN_HEADER_M       2029
#define IDB_SKIN_TITLE_CLOSE    2031
#define IDB_SKIN_SCROLL_BAR     2032

// The size of an image without decoding it (safe while the library loads, where GDI+ must not
// start): a bitmap resource's or a PNG resource's header, or an image file's. False when the
// image is missing or its header unreadable.
bool GetBitmapResourceSize(HINSTANCE hInstance, LPCWSTR pszName, SIZE& Size);
bool GetPngResourceSize(HINSTANCE hInstance, LPCWSTR pszName, SIZE& Size);
