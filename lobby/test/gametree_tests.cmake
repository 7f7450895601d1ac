# The game tree on the test display: the real tree control over the real game-list store, with
# a game-list mission whose connection is a recorder and stand-in game client programs (one
# with a logo, one without) that the tests copy into the work directory. The program runs from
# a folder of its own: the recent-games file, "Collocate\Collocate.INI" and the client
# programs live in the running program's folder. It shows windows, reads pixels and moves the
# pointer. Wine checks the heap as it runs: any heap error it reports fails the test (the tree
# deletes entries of items that stay, and items that the store deletes).
set(LOBBY_TREE_TEST_DIR ${KIVO_TEST_DIR}/lobby_tree)
kivo_add_test_helper(lobbytest_tree_client_logo EXE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gametree_client.cpp ${CMAKE_CURRENT_LIST_DIR}/gametree_client_logo.rc)
kivo_add_test_helper(lobbytest_tree_client_plain EXE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gametree_client.cpp ${CMAKE_CURRENT_LIST_DIR}/gametree_client_plain.rc)
set_target_properties(lobbytest_tree_client_logo lobbytest_tree_client_plain PROPERTIES
  WIN32_EXECUTABLE ON RUNTIME_OUTPUT_DIRECTORY ${LOBBY_TREE_TEST_DIR}/clients)
kivo_add_test(test_lobby_tree
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_tree_test.cpp ${LOBBY_TREE_RC} ${LOBBY_FRAME_RC}
  LIBS lobby_core user32 gdi32 comctl32 TIMEOUT 240)
set_target_properties(test_lobby_tree PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LOBBY_TREE_TEST_DIR})
set_tests_properties(test_lobby_tree PROPERTIES WORKING_DIRECTORY ${LOBBY_TREE_TEST_DIR}
  RESOURCE_LOCK kivo_display ENVIRONMENT "WINEDEBUG=warn+heap" FAIL_REGULAR_EXPRESSION "err:heap")
add_dependencies(test_lobby_tree lobbytest_tree_client_logo lobbytest_tree_client_plain)
