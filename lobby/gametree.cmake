# The game tree of the main frame and its pictures (bitmap 210 and the arrow strip). A program
# that holds the tree (Lobby.exe, the tree's and the frame's tests) adds LOBBY_TREE_RC to its
# sources, as it does the frame's script.
target_sources(lobby_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ServerListView.cpp)
set(LOBBY_TREE_RC ${CMAKE_CURRENT_LIST_DIR}/res/lobby_tree.rc)
list(APPEND LOBBY_FRAME_RESOURCES ${LOBBY_TREE_RC})
