# The frame holds the real own-user panel: its program carries the panel's images.
target_sources(test_lobby_frame PRIVATE ${LOBBY_USER_RESOURCES})

# The own-user panel on the test display, by real clicks and pixels; it reads the clipboard.
kivo_add_test(test_lobby_user_panel
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/user_panel_test.cpp ${LOBBY_USER_RESOURCES} ${LOBBY_SERVICE_RC}
  LIBS lobby_core user32 gdi32 TIMEOUT 240)
target_include_directories(test_lobby_user_panel PRIVATE ${PROJECT_SOURCE_DIR}/libs/commons/test)
set_tests_properties(test_lobby_user_panel PROPERTIES RESOURCE_LOCK kivo_display)

# The bind e-mail dialog on the test display against the scripted lobby server (its own fixture,
# userpanel_peers.py). The program runs from a folder of its own: the server list and the
# connection file live in the running program's folder.
set(LOBBY_USERPANEL_PEERS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/userpanel_peers.py)
set(LOBBY_BIND_EMAIL_TEST_DIR ${KIVO_TEST_DIR}/lobby_bind_email)
find_program(LOBBY_USERPANEL_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME lobby_userpanel_peers_start
  COMMAND ${LOBBY_USERPANEL_PYTHON3} ${LOBBY_USERPANEL_PEERS_SCRIPT} start ${LOBBY_BIND_EMAIL_TEST_DIR})
add_test(NAME lobby_userpanel_peers_stop
  COMMAND ${LOBBY_USERPANEL_PYTHON3} ${LOBBY_USERPANEL_PEERS_SCRIPT} stop ${LOBBY_BIND_EMAIL_TEST_DIR})
set_tests_properties(lobby_userpanel_peers_start PROPERTIES FIXTURES_SETUP lobby_userpanel_peers TIMEOUT 60)
set_tests_properties(lobby_userpanel_peers_stop PROPERTIES FIXTURES_CLEANUP lobby_userpanel_peers TIMEOUT 60)
kivo_add_test(test_lobby_bind_email
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bind_email_test.cpp ${LOBBY_USER_RESOURCES}
  LIBS lobby_core ws2_32 advapi32 user32 gdi32 NO_MAIN TIMEOUT 300 FIXTURES lobby_userpanel_peers)
target_include_directories(test_lobby_bind_email PRIVATE ${PROJECT_SOURCE_DIR}/libs/commons/test)
set_target_properties(test_lobby_bind_email PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LOBBY_BIND_EMAIL_TEST_DIR})
set_tests_properties(test_lobby_bind_email PROPERTIES WORKING_DIRECTORY ${LOBBY_BIND_EMAIL_TEST_DIR}
  RESOURCE_LOCK kivo_display)
add_dependencies(test_lobby_bind_email Tether)
