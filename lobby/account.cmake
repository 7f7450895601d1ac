# The account service centre and its pages (the detailed data page takes the area and degree
# tables). Its dialogs: a program that holds the centre adds LOBBY_SERVICE_RC to its sources.
target_sources(lobby_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DlgService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DlgServiceItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DlgServiceAccounts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DlgServiceMachine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DlgServicePassword.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DlgServiceIndividual.cpp)
target_link_libraries(lobby_core PUBLIC Area crypt32)
set(LOBBY_SERVICE_RC ${CMAKE_CURRENT_LIST_DIR}/res/lobby_service.rc)
list(APPEND LOBBY_FRAME_RESOURCES ${LOBBY_SERVICE_RC})
