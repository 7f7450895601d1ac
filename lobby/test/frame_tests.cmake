# The main frame and its tab strip on the test display, with stand-in rooms, whispers and
# the pieces of the lobby that come later. They show windows, read pixels and move the
# pointer: they take the display in turn.
kivo_add_test(test_lobby_frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_test.cpp ${CMAKE_CURRENT_LIST_DIR}/view_tab_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/frame_rooms_test.cpp ${CMAKE_CURRENT_LIST_DIR}/frame_test.rc
          ${LOBBY_FRAME_RC} ${LOBBY_TREE_RC} ${LOBBY_PLAZA_RESOURCES}
          ${LOBBY_DOWNLOAD_RESOURCES}
  LIBS lobby_core user32 gdi32 wininet TIMEOUT 240)
set_tests_properties(test_lobby_frame PROPERTIES RESOURCE_LOCK kivo_display)
# A test copies the game tree's stand-in client with a version beside the frame's tests.
add_dependencies(test_lobby_frame lobbytest_tree_client_logo)
