# The game list: its store and items, and the mission that fills it from the lobby server.
# Built as a library of its own so that its tests and its benchmark need none of the frame;
# lobby_core links it.
add_library(lobby_gamelist STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ServerListData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MissionList.cpp
)
target_include_directories(lobby_gamelist PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(lobby_gamelist PUBLIC kivo_defaults kivo_include Afx Bedrock Commons comctl32)
