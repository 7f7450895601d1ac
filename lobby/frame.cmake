# The main frame, its view tab strip and the stand-ins it holds for the pieces that come later
# (lobby/placeholders: drop a file from this list when its real class arrives).
target_sources(lobby_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PlatformFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewTabStrip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/placeholders/RoomPlaceholder.cpp)
# The game list's store and mission (gamelist.cmake) and its tree (gametree.cmake).
target_link_libraries(lobby_core PUBLIC lobby_gamelist)
# The frame's images: a program that holds the frame (Lobby.exe, the frame's tests) adds this
# script to its own sources, since a static library carries no resources.
set(LOBBY_FRAME_RC ${CMAKE_CURRENT_LIST_DIR}/res/lobby_frame.rc)
list(APPEND LOBBY_FRAME_RESOURCES ${LOBBY_FRAME_RC})
