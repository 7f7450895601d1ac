# The game list: the store with a recording sink (under Wine's heap checking: any heap error it
# reports fails the test), and the mission against a recording connection and, end to end,
# against the scripted lobby server's game list (its own fixture, gamelist_peers.py). Both run
# from a folder of their own: the server list, the logon trace and the client programs whose
# versions are read live in the running program's folder.
set(LOBBY_GAMELIST_TEST_DIR ${KIVO_TEST_DIR}/lobby_gamelist)
kivo_add_test_helper(lobbytest_gamelist_client EXE
  SOURCES game_list_client.cpp ${PROJECT_SOURCE_DIR}/libs/bedrock/test/res/version_300.rc)
set_target_properties(lobbytest_gamelist_client PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LOBBY_GAMELIST_TEST_DIR})
kivo_add_test(test_lobby_gamelist_store
  SOURCES game_list_store_test.cpp
  LIBS lobby_gamelist TIMEOUT 200)
set_target_properties(test_lobby_gamelist_store PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LOBBY_GAMELIST_TEST_DIR})
set_tests_properties(test_lobby_gamelist_store PROPERTIES WORKING_DIRECTORY ${LOBBY_GAMELIST_TEST_DIR}
  ENVIRONMENT "WINEDEBUG=warn+heap" FAIL_REGULAR_EXPRESSION "err:heap")
add_dependencies(test_lobby_gamelist_store lobbytest_gamelist_client)

set(LOBBY_GAMELIST_PEERS_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/gamelist_peers.py)
find_program(LOBBY_GAMELIST_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME lobby_gamelist_peers_start COMMAND ${LOBBY_GAMELIST_PYTHON3} ${LOBBY_GAMELIST_PEERS_SCRIPT} start ${LOBBY_GAMELIST_TEST_DIR})
add_test(NAME lobby_gamelist_peers_stop COMMAND ${LOBBY_GAMELIST_PYTHON3} ${LOBBY_GAMELIST_PEERS_SCRIPT} stop ${LOBBY_GAMELIST_TEST_DIR})
set_tests_properties(lobby_gamelist_peers_start PROPERTIES FIXTURES_SETUP lobby_gamelist_peers TIMEOUT 60)
set_tests_properties(lobby_gamelist_peers_stop PROPERTIES FIXTURES_CLEANUP lobby_gamelist_peers TIMEOUT 60)
kivo_add_test(test_lobby_gamelist_mission
  SOURCES game_list_mission_test.cpp
  LIBS lobby_gamelist ws2_32 advapi32 NO_MAIN TIMEOUT 300 FIXTURES lobby_gamelist_peers)
target_include_directories(test_lobby_gamelist_mission PRIVATE ${PROJECT_SOURCE_DIR}/libs/commons/test)
set_target_properties(test_lobby_gamelist_mission PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LOBBY_GAMELIST_TEST_DIR})
set_tests_properties(test_lobby_gamelist_mission PROPERTIES WORKING_DIRECTORY ${LOBBY_GAMELIST_TEST_DIR})
add_dependencies(test_lobby_gamelist_mission Tether)
