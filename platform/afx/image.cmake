# Sources of ATL's CImage in Afx.dll (atlimage.h): DIB sections, drawing, loading through GDI+.
list(APPEND AFX_BASE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/src/image/image.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/image/image_draw.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/image/image_load.cpp
)
# This file is read before Afx is defined; link GDI+ once the target exists.
cmake_language(DEFER CALL target_link_libraries Afx PRIVATE gdiplus ole32)
