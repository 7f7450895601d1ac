# The logon mission against the scripted lobby server's logon (its own fixture, logon_peers.py),
# with recording stand-ins for its dialogs and the frame. The program runs from a folder of its
# own: the server list, the connection file and the logon trace live in the running program's
# folder.
set(LOBBY_LOGON_PEERS_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/logon_peers.py)
set(LOBBY_LOGON_TEST_DIR ${KIVO_TEST_DIR}/lobby_logon)
find_program(LOBBY_LOGON_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME lobby_logon_peers_start COMMAND ${LOBBY_LOGON_PYTHON3} ${LOBBY_LOGON_PEERS_SCRIPT} start ${LOBBY_LOGON_TEST_DIR})
add_test(NAME lobby_logon_peers_stop COMMAND ${LOBBY_LOGON_PYTHON3} ${LOBBY_LOGON_PEERS_SCRIPT} stop ${LOBBY_LOGON_TEST_DIR})
set_tests_properties(lobby_logon_peers_start PROPERTIES FIXTURES_SETUP lobby_logon_peers TIMEOUT 60)
set_tests_properties(lobby_logon_peers_stop PROPERTIES FIXTURES_CLEANUP lobby_logon_peers TIMEOUT 60)
kivo_add_test(test_lobby_logon
  SOURCES logon_mission_test.cpp
  LIBS lobby_core ws2_32 advapi32 NO_MAIN TIMEOUT 300 FIXTURES lobby_logon_peers)
target_include_directories(test_lobby_logon PRIVATE ${PROJECT_SOURCE_DIR}/libs/commons/test)
set_target_properties(test_lobby_logon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LOBBY_LOGON_TEST_DIR})
set_tests_properties(test_lobby_logon PROPERTIES WORKING_DIRECTORY ${LOBBY_LOGON_TEST_DIR})
add_dependencies(test_lobby_logon Tether)
