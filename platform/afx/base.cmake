# Sources of the base half of Afx.dll: objects and run-time classes, exceptions, strings,
# handle maps, collections.
set(AFX_BASE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/object.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/exception.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/string.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/stringa.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/handlemap.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/base/collections.cpp
)
