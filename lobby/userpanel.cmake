# The own-user panel of the main frame with its popup, and the bind e-mail dialog.
target_sources(lobby_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WndUserInfoCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DlgBindEmail.cpp
)
# Their images and templates, for Lobby.exe and for the tests that show them.
set(LOBBY_USER_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/res/lobby_user.rc)
list(APPEND LOBBY_FRAME_RESOURCES ${LOBBY_USER_RESOURCES})
