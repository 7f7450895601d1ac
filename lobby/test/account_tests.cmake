# The account service centre and its pages against the scripted lobby server's account
# services (their own fixture, account_peers.py). The program runs from a folder of its own:
# the server list, the connection file and the trace live in the running program's folder. It
# shows windows and takes real input: it takes the display in turn.
set(LOBBY_ACCOUNT_PEERS_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/account_peers.py)
set(LOBBY_ACCOUNT_TEST_DIR ${KIVO_TEST_DIR}/lobby_account)
find_program(LOBBY_ACCOUNT_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME lobby_account_peers_start COMMAND ${LOBBY_ACCOUNT_PYTHON3} ${LOBBY_ACCOUNT_PEERS_SCRIPT} start ${LOBBY_ACCOUNT_TEST_DIR})
add_test(NAME lobby_account_peers_stop COMMAND ${LOBBY_ACCOUNT_PYTHON3} ${LOBBY_ACCOUNT_PEERS_SCRIPT} stop ${LOBBY_ACCOUNT_TEST_DIR})
set_tests_properties(lobby_account_peers_start PROPERTIES FIXTURES_SETUP lobby_account_peers TIMEOUT 60)
set_tests_properties(lobby_account_peers_stop PROPERTIES FIXTURES_CLEANUP lobby_account_peers TIMEOUT 60)
kivo_add_test(test_lobby_account
  SOURCES service_test.cpp ${LOBBY_SERVICE_RC}
  LIBS lobby_core ws2_32 advapi32 crypt32 user32 gdi32 NO_MAIN TIMEOUT 300 FIXTURES lobby_account_peers)
target_include_directories(test_lobby_account PRIVATE ${PROJECT_SOURCE_DIR}/libs/commons/test)
set_target_properties(test_lobby_account PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LOBBY_ACCOUNT_TEST_DIR})
set_tests_properties(test_lobby_account PROPERTIES WORKING_DIRECTORY ${LOBBY_ACCOUNT_TEST_DIR}
  RESOURCE_LOCK kivo_display)
add_dependencies(test_lobby_account Tether)
# The frame opens the centre: its tests carry the centre's dialogs.
target_sources(test_lobby_frame PRIVATE ${LOBBY_SERVICE_RC})
