// Ids of the dialog templates and controls of the skinned-dialog and re-layout tests.
#pragma once

// Menu and dialog ids run from 300 to 315 without a repeat.
#define IDR_TEST_MENU          300

#define IDD_LAYOUT             301
#define IDD_LAYOUT_MENU        302
#define IDD_LAYOUT_CHILD       303
#define IDD_LAYOUT_NOFONT      304
#define IDD_LAYOUT_OLD_FORM    305
#define IDD_LAYOUT_SHORT       306

#define IDD_SKIN_FULL          310
#define IDD_SKIN_CLOSE_ONLY    311
#define IDD_SKIN_MAX_ONLY      312
#define IDD_SKIN_MIN_ONLY      313
#define IDD_SKIN_NO_SYSMENU    314
#define IDD_SKIN_SHOWCASE      315

// No control id occurs twice in the three groups below, so controls of different groups can share
// a template and GetDlgItem still finds the right one.
#define IDC_FIRST              1001
#define IDC_SECOND             1002
#define IDC_THIRD              1003
#define IDC_FOURTH             1004
#define IDC_LABEL              1010
#define IDC_PUSH               1011
#define IDC_TEXT               1012
#define IDC_EDIT_ENABLED       1020
#define IDC_EDIT_DISABLED      1021
#define IDC_EDIT_READONLY      1022
#define IDC_COMBO              1023

// Far above the control ids, since menu commands and control notifications both carry their id in
// the low word of WM_COMMAND.
#define IDM_TEST_EXIT          40001
