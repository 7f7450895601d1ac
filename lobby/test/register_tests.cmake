# The registration dialog on the test display with real typing and clicks, driven through the
# logon mission against the scripted lobby server's registration (its own fixture,
# register_peers.py). The program runs from a folder of its own: the server list, the
# connection file and the logon trace live in the running program's folder.
set(LOBBY_REGISTER_PEERS_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/register_peers.py)
set(LOBBY_REGISTER_TEST_DIR ${KIVO_TEST_DIR}/lobby_register)
find_program(LOBBY_REGISTER_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME lobby_register_peers_start COMMAND ${LOBBY_REGISTER_PYTHON3} ${LOBBY_REGISTER_PEERS_SCRIPT} start ${LOBBY_REGISTER_TEST_DIR})
add_test(NAME lobby_register_peers_stop COMMAND ${LOBBY_REGISTER_PYTHON3} ${LOBBY_REGISTER_PEERS_SCRIPT} stop ${LOBBY_REGISTER_TEST_DIR})
set_tests_properties(lobby_register_peers_start PROPERTIES FIXTURES_SETUP lobby_register_peers TIMEOUT 60)
set_tests_properties(lobby_register_peers_stop PROPERTIES FIXTURES_CLEANUP lobby_register_peers TIMEOUT 60)
kivo_add_test(test_lobby_register
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/register_test.cpp ${LOBBY_REGISTER_RC} ${LOBBY_LOGON_RC}
  LIBS lobby_core ws2_32 advapi32 user32 gdi32 NO_MAIN TIMEOUT 300 FIXTURES lobby_register_peers)
target_include_directories(test_lobby_register PRIVATE ${PROJECT_SOURCE_DIR}/libs/commons/test)
set_target_properties(test_lobby_register PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LOBBY_REGISTER_TEST_DIR})
set_tests_properties(test_lobby_register PROPERTIES WORKING_DIRECTORY ${LOBBY_REGISTER_TEST_DIR}
  RESOURCE_LOCK kivo_display)
add_dependencies(test_lobby_register Tether)
