# The logon dialog and its verification dialogs under Xvfb with real input, against the
# scripted lobby server of their own fixture (logondlg_peers.py). The program carries the
# dialogs' resources; it runs from a folder of its own (the server list, the connection file
# and the picture it keeps live there).
set(LOBBY_LOGONDLG_PEERS_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/logondlg_peers.py)
set(LOBBY_LOGONDLG_TEST_DIR ${KIVO_TEST_DIR}/lobby_logondlg)
find_program(LOBBY_LOGONDLG_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME lobby_logondlg_peers_start COMMAND ${LOBBY_LOGONDLG_PYTHON3} ${LOBBY_LOGONDLG_PEERS_SCRIPT} start ${LOBBY_LOGONDLG_TEST_DIR})
add_test(NAME lobby_logondlg_peers_stop COMMAND ${LOBBY_LOGONDLG_PYTHON3} ${LOBBY_LOGONDLG_PEERS_SCRIPT} stop ${LOBBY_LOGONDLG_TEST_DIR})
set_tests_properties(lobby_logondlg_peers_start PROPERTIES FIXTURES_SETUP lobby_logondlg_peers TIMEOUT 60)
set_tests_properties(lobby_logondlg_peers_stop PROPERTIES FIXTURES_CLEANUP lobby_logondlg_peers TIMEOUT 60)
kivo_add_test(test_lobby_logon_dialog
  SOURCES logon_dialog_test.cpp ${PROJECT_SOURCE_DIR}/lobby/res/lobby_logon.rc
          ${PROJECT_SOURCE_DIR}/lobby/res/lobby.rc
  LIBS lobby_core ws2_32 advapi32 crypt32 NO_MAIN TIMEOUT 400 FIXTURES lobby_logondlg_peers)
target_include_directories(test_lobby_logon_dialog PRIVATE ${PROJECT_SOURCE_DIR}/libs/commons/test
  ${PROJECT_SOURCE_DIR}/lobby/res)
set_target_properties(test_lobby_logon_dialog PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LOBBY_LOGONDLG_TEST_DIR})
set_tests_properties(test_lobby_logon_dialog PROPERTIES WORKING_DIRECTORY ${LOBBY_LOGONDLG_TEST_DIR}
  RESOURCE_LOCK kivo_display)
add_dependencies(test_lobby_logon_dialog Tether)
