# Sources of the window half of Afx.dll (module and thread state, message maps, CWnd, the
# application and its message loop, dialogs, frames, controls) and of afxmain, the static
# library with the program entry point.
set(AFX_WINDOW_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/state.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/cmdtarget.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/wndproc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/wnd.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/wnd_handlers.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/wnd_ops.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/wnd_gdi.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/wnd_modal.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/menu.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/thread.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/app.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/wndclass.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/dialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/dlgtempl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/ddx.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/frame.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/inet.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/wnd_hotkey.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/controls.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/tabctrl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/listctrl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/treectrl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/window/richedit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/ole/cmdtarget_com.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/ole/olexcept.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/ole/olevar.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/ole/oledisp.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/ole/occmgr.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/ole/occcont.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/ole/occsite.cpp
)
set(AFXMAIN_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/main/winmain.cpp)

# Programs that link afxmain start at its wWinMain. The C runtime asks for wWinMain only after
# the program's libraries were scanned, so the symbol is named as undefined up front to pull it
# out of the archive.
cmake_language(DEFER CALL target_link_options afxmain INTERFACE
  -municode -Wl,--undefined=_wWinMain@16)

# CInternetSession (afxinet.h) stands on WinINet.
cmake_language(DEFER CALL target_link_libraries Afx PRIVATE wininet)
