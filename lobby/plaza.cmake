# The plaza view with its two page views, and the frame's three small dialogs.
target_sources(lobby_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PlazaViewItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlazaViewBrowser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DlgEnquire.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DlgSafeTip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DlgVeneer.cpp
)
target_link_libraries(lobby_core PUBLIC WebView2Host)
# Their templates and images, for Lobby.exe and for the tests that show them.
set(LOBBY_PLAZA_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/res/lobby_plaza.rc)
list(APPEND LOBBY_RESOURCES ${LOBBY_PLAZA_RESOURCES})
