# The logon dialog, the verification dialogs and the lobby's host of the logon mission, with
# their resource script.
target_sources(lobby_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DlgLogon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DlgVerify.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LobbyLogonHost.cpp
)
set(LOBBY_LOGON_RC ${CMAKE_CURRENT_LIST_DIR}/res/lobby_logon.rc)
list(APPEND LOBBY_FRAME_RESOURCES ${LOBBY_LOGON_RC})
