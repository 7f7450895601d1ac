# The client download window: it fetches an installer with DownLoad.dll and starts it once its
# Authenticode signature verifies (wintrust).
target_sources(lobby_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DlgDownLoad.cpp
)
target_link_libraries(lobby_core PUBLIC DownLoad wintrust crypt32)
# Its template and images, for Lobby.exe and for the tests that show it.
set(LOBBY_DOWNLOAD_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/res/lobby_download.rc)
list(APPEND LOBBY_FRAME_RESOURCES ${LOBBY_DOWNLOAD_RESOURCES})
