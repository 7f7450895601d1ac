# The logon mission and the placeholders of the dialogs it owns.
target_sources(lobby_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MissionLogon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/placeholders/LogonPlaceholders.cpp
)
target_link_libraries(lobby_core PUBLIC crypt32)
