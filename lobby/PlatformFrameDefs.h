// Window messages, command ids and resource ids of the lobby's main frame.
#pragma once
#include <windows.h>
#include "PlatformEvent.h"     // WM_PLATFORM_EVENT and the events

#ifndef WM_INSURE_SCORE
#define WM_INSURE_SCORE              (WM_USER + 1680)     // the bank's new scores: wParam -> two SCOREs
#endif
#define WM_TRAY_ICON_NOTIFY    1124      // tray icon mouse messages, lParam the mouse message
#define WM_TASKBAR_SYSMENU     0x0313    // the taskbar asks for a window's system menu

#define IDM_SHOW_LOGON         0x8006
#define IDM_SWITCH_ACCOUNTS    0x800A

// Title, game-list and navigation buttons; menu commands of the frame menu.
#define IDC_BT_MIN             100
#define IDC_BT_MAX             101
#define IDC_BT_SKIN            102
#define IDC_BT_CLOSE           103
#define IDM_RESTORE            106
#define IDM_MINIMIZE           107
#define IDM_MAXIMIZE           108
#define IDC_BT_GAME_LIST       110
#define IDC_BT_NAVIGATION_1    500       // .. 505

// Children.
#define IDC_SERVER_LIST        300
#define IDC_PLATFORM_PUBLICIZE 301
#define IDC_SPLITTER           302
#define IDC_TRAY_ICON          303
#define IDC_VIEW_ITEM_CTRL     310
#define IDC_USER_INFO_CTRL     311

// Hot keys and timers.
#define IDI_HOT_KEY_BOSS       256
#define IDI_HOT_KEY_WHISPER    512
#define IDI_FLASH_TRAY_ICON    10
#define IDI_UPDATE_ONLINE      16

// Icons: the program's own, and the two flash pictures.
#define IDI_PLATFORM_ICON      128
#define IDI_WHISPER_FLASH_1    367
#define IDI_WHISPER_FLASH_2    416

// Answers of the close enquiry.
#define IDC_ENQUIRE_CLOSE_ROOM     4
#define IDC_ENQUIRE_CLOSE_PLAZA    5
#define IDC_ENQUIRE_SWITCH_ACCOUNT 1080

// Dialog templates the frame creates its children from.
#define IDD_PLAZA_VIEW         149
#define IDD_SERVER_VIEW        169
#define IDD_DLG_VENEER         387

// Limits of the rooms.
#define MAX_SERVER_COUNT       5
