// Resource ids of the dialog tests.
#pragma once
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
#define IDR_FRAME       200
#define ID_CMD_ACCEL    0x8301
