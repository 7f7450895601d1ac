// Resource ids of the dialog tests.
#pragma once
// Plain integer macros that a resource script and C++ code can both include; dialogs run from 100
// to 104 and controls from 1001 to 1017 without a gap, so the next free ones are 105 and 1018.
#define IDD_KEYS        100
#define IDD_DATA        101
#define IDD_PLAIN       102
#define IDC_EDIT1       1001
#define IDC_EDIT2       1002
#define IDC_CHECK       1003
#define IDC_RADIO1      1004
#define IDC_RADIO2      1005
#define IDC_RADIO3      1006
#define IDC_COMBO       1007
#define IDC_LIST        1008
#define IDC_NUMBER      1009
#define IDD_COLOURS     103
#define IDD_BROKEN      104
#define IDC_READONLY    1010
#define IDC_DISABLED    1011
#define IDC_STATIC_TEXT 1012
#define IDC_PUSH        1013
#define IDC_OWNERDRAW   1014
#define IDC_SCROLL      1015
#define IDC_DROPDOWN    1016
#define IDC_OWNERCOMBO  1017
#define IDR_FRAME       200
#define ID_CMD_ACCEL    0x8301
