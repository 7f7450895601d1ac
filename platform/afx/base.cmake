set(AFX_BASE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/base/placeholder.cpp)
