# Tests of the window half of the class layer. They make real windows on the test display.
set(AFX_WINDOW_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/window)

kivo_add_test(afx_window_test
  SOURCES
    ${AFX_WINDOW_TEST_DIR}/msgmap_test.cpp
    ${AFX_WINDOW_TEST_DIR}/routing_test.cpp
    ${AFX_WINDOW_TEST_DIR}/lifetime_test.cpp
    ${AFX_WINDOW_TEST_DIR}/cracking_test.cpp
    ${AFX_WINDOW_TEST_DIR}/controls_test.cpp
    ${AFX_WINDOW_TEST_DIR}/nonclient_test.cpp
  LIBS Afx)

# Names the application takes from its program file: a test program of its own.
kivo_add_test(afx_app_state_test SOURCES ${AFX_WINDOW_TEST_DIR}/app_state_test.cpp LIBS Afx)

kivo_add_test(afx_dialog_test
  SOURCES
    ${AFX_WINDOW_TEST_DIR}/dialog_test.cpp
    ${AFX_WINDOW_TEST_DIR}/ddx_test.cpp
    ${AFX_WINDOW_TEST_DIR}/dlgtemplate_test.cpp
    ${AFX_WINDOW_TEST_DIR}/ctlcolor_test.cpp
    ${AFX_WINDOW_TEST_DIR}/res/dialog_test.rc
  LIBS Afx)

# Two extension libraries of the tests' own: the second derives from the first.
kivo_add_test_helper(afxtest_ext1 DLL
  SOURCES ${AFX_WINDOW_TEST_DIR}/ext/ext1.cpp ${AFX_WINDOW_TEST_DIR}/ext/ext1.rc
  LIBS Afx)
target_compile_definitions(afxtest_ext1 PRIVATE _AFXEXT)
kivo_add_test_helper(afxtest_ext2 DLL
  SOURCES ${AFX_WINDOW_TEST_DIR}/ext/ext2.cpp
  LIBS Afx afxtest_ext1)
target_compile_definitions(afxtest_ext2 PRIVATE AFXTEST_EXT2_BUILD)

kivo_add_test(afx_extdll_test
  SOURCES ${AFX_WINDOW_TEST_DIR}/extdll_test.cpp ${AFX_WINDOW_TEST_DIR}/ext/extdll_test.rc
  LIBS Afx afxtest_ext1 afxtest_ext2)

# A program of the tests' own on afxmain, run as a child process.
kivo_add_test_helper(afxtest_app EXE
  SOURCES ${AFX_WINDOW_TEST_DIR}/app/probe_app.cpp
  LIBS Afx afxmain)
set_target_properties(afxtest_app PROPERTIES WIN32_EXECUTABLE ON)
kivo_add_test(afx_app_test SOURCES ${AFX_WINDOW_TEST_DIR}/app_test.cpp LIBS Afx)
add_dependencies(afx_app_test afxtest_app)

# The common-control wrappers: list view, header, tree view and image lists.
kivo_add_test(afx_commctrl_test
  SOURCES ${AFX_WINDOW_TEST_DIR}/commctrl_test.cpp
  LIBS Afx comctl32)
set_tests_properties(afx_commctrl_test PROPERTIES RESOURCE_LOCK kivo_display)

# Tests that read what the display shows or move the mouse take the display in turn.
set_tests_properties(afx_window_test afx_dialog_test afx_app_test PROPERTIES RESOURCE_LOCK kivo_display)

# The tab control and tool tip wrappers; the tip test moves the display's pointer.
kivo_add_test(afx_tabctrl_test
  SOURCES ${AFX_WINDOW_TEST_DIR}/tabctrl_test.cpp ${AFX_WINDOW_TEST_DIR}/res/tabctrl_test.rc
  LIBS Afx comctl32)
set_tests_properties(afx_tabctrl_test PROPERTIES RESOURCE_LOCK kivo_display)
# The rich edit wrapper against the system's rich edit control.
kivo_add_test(afx_richedit_test SOURCES ${AFX_WINDOW_TEST_DIR}/richedit_test.cpp LIBS Afx)

# Menus: the item calls, and popups tracked with owner-drawn items picked with real input.
kivo_add_test(afx_menu_test SOURCES ${AFX_WINDOW_TEST_DIR}/menu_test.cpp LIBS Afx)
set_tests_properties(afx_menu_test PROPERTIES RESOURCE_LOCK kivo_display)

# Hosting of OLE controls: a control of the tests' own registered for the process, and the
# system's web browser control once.
kivo_add_test(afx_ole_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/ole/ole_env.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ole/test_control.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ole/host_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ole/dispatch_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ole/browser_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ole/interface_map_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ole/variant_test.cpp
  LIBS Afx ole32 oleaut32 uuid)
# The frame as a program's main window, the loop and modal dialogs around it, hot keys,
# regions and window classes, and the cookies of CInternetSession.
kivo_add_test(afx_frame_test
  SOURCES
    ${AFX_WINDOW_TEST_DIR}/frame/frame_loop_test.cpp
    ${AFX_WINDOW_TEST_DIR}/frame/region_test.cpp
    ${AFX_WINDOW_TEST_DIR}/frame/cookie_test.cpp
    ${AFX_WINDOW_TEST_DIR}/frame/frame_app_test.cpp
    ${AFX_WINDOW_TEST_DIR}/res/dialog_test.rc
  LIBS Afx ws2_32 wininet)
set_tests_properties(afx_frame_test PROPERTIES RESOURCE_LOCK kivo_display)
# The program that afx_frame_test starts: a hidden main frame on afxmain.
kivo_add_test_helper(afxtest_frame_app EXE
  SOURCES ${AFX_WINDOW_TEST_DIR}/frame/frame_app.cpp ${AFX_WINDOW_TEST_DIR}/res/dialog_test.rc
  LIBS Afx afxmain)
set_target_properties(afxtest_frame_app PROPERTIES WIN32_EXECUTABLE ON)
add_dependencies(afx_frame_test afxtest_frame_app)
