# Sources of the base half of Afx.dll: objects and run-time classes, exceptions, strings,
# handle maps, collections, time, files and archives, GDI wrappers,
# synchronisation objects.
set(AFX_BASE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/object.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/exception.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/string.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/stringa.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/handlemap.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/dllmain.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/collections.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/time.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/file.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/stdiofile.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/archive.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/gdiobject.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/dc.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/dcwnd.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/sync.cpp
)
