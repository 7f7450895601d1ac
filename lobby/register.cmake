# The registration dialog the logon mission shows, and its templates and images (added to
# Lobby.exe with the other resource scripts; a test program that shows the dialog adds
# LOBBY_REGISTER_RC to its own sources).
target_sources(lobby_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DlgRegister.cpp
)
set(LOBBY_REGISTER_RC ${CMAKE_CURRENT_LIST_DIR}/res/lobby_register.rc)
list(APPEND LOBBY_FRAME_RESOURCES ${LOBBY_REGISTER_RC})
