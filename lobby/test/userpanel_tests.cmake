# The frame holds the real own-user panel: its program carries the panel's images.
target_sources(test_lobby_frame PRIVATE ${LOBBY_USER_RESOURCES})

# The own-user panel on the test display, by real clicks and pixels; it reads the clipboard.
kivo_add_test(test_lobby_user_panel
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/user_panel_test.cpp ${LOBBY_USER_RESOURCES}
  LIBS lobby_core user32 gdi32 TIMEOUT 240)
target_include_directories(test_lobby_user_panel PRIVATE ${PROJECT_SOURCE_DIR}/libs/commons/test)
set_tests_properties(test_lobby_user_panel PROPERTIES RESOURCE_LOCK kivo_display)
