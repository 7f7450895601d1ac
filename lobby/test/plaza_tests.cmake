# The plaza view and the frame's three small dialogs on the test display, with a stand-in
# browser registered for the process, the fake WebView2 loader beside the tests and the
# system's own browser control. They show windows, read pixels and move the pointer.
kivo_add_test(test_lobby_plaza
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plaza_env.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plaza_view_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_dialogs_test.cpp
    ${PROJECT_SOURCE_DIR}/platform/afx/test/ole/browser_stand_in.cpp
    ${LOBBY_PLAZA_RESOURCES}
  LIBS lobby_core user32 gdi32 TIMEOUT 300)
target_include_directories(test_lobby_plaza PRIVATE
  ${PROJECT_SOURCE_DIR}/platform/afx/test/ole ${PROJECT_SOURCE_DIR}/libs/commons/test
  ${PROJECT_SOURCE_DIR}/tests/support)
add_dependencies(test_lobby_plaza WebView2Loader)
set_tests_properties(test_lobby_plaza PROPERTIES RESOURCE_LOCK kivo_display)
