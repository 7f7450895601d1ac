# The client download window against nginx and the scripted fault server (download_peers.py),
# with the tests' own installer served signed, unsigned and changed. The program runs from a
# folder of its own: downloads land in "DownLoad" of the running program's folder. It shows
# the window, reads its pixels and moves the pointer.
set(LOBBY_DOWNLOAD_TEST_DIR ${KIVO_TEST_DIR}/lobby_download)
set(LOBBY_DOWNLOAD_PEERS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/download_peers.py)
find_program(LOBBY_DOWNLOAD_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME lobby_download_peers_start COMMAND ${LOBBY_DOWNLOAD_PYTHON3} ${LOBBY_DOWNLOAD_PEERS_SCRIPT} start ${LOBBY_DOWNLOAD_TEST_DIR})
add_test(NAME lobby_download_peers_stop COMMAND ${LOBBY_DOWNLOAD_PYTHON3} ${LOBBY_DOWNLOAD_PEERS_SCRIPT} stop ${LOBBY_DOWNLOAD_TEST_DIR})
set_tests_properties(lobby_download_peers_start PROPERTIES FIXTURES_SETUP lobby_download_peers TIMEOUT 120)
set_tests_properties(lobby_download_peers_stop PROPERTIES FIXTURES_CLEANUP lobby_download_peers TIMEOUT 60)

# The installer the servers hand out: a program of its own, linked statically so that it runs
# from the download folder by itself.
kivo_add_test_helper(lobbytest_installer EXE SOURCES ${CMAKE_CURRENT_LIST_DIR}/download_installer.cpp)
set_target_properties(lobbytest_installer PROPERTIES WIN32_EXECUTABLE ON
  RUNTIME_OUTPUT_DIRECTORY ${LOBBY_DOWNLOAD_TEST_DIR})
target_link_options(lobbytest_installer PRIVATE -municode -static -s)

kivo_add_test(test_lobby_download
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/download_test.cpp ${CMAKE_CURRENT_LIST_DIR}/download_test.rc
  LIBS lobby_core crypt32 wintrust user32 gdi32 TIMEOUT 300 FIXTURES lobby_download_peers)
target_include_directories(test_lobby_download PRIVATE ${PROJECT_SOURCE_DIR}/lobby/res)
set_target_properties(test_lobby_download PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LOBBY_DOWNLOAD_TEST_DIR})
set_tests_properties(test_lobby_download PROPERTIES WORKING_DIRECTORY ${LOBBY_DOWNLOAD_TEST_DIR}
  RESOURCE_LOCK kivo_display)
add_dependencies(test_lobby_download lobbytest_installer)
