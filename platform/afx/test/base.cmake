# Tests of the base half of the class layer.
set(AFX_BASE_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/base)

kivo_add_test(test_afx_string
  SOURCES ${AFX_BASE_TEST_DIR}/string_test.cpp
          ${AFX_BASE_TEST_DIR}/string_format_test.cpp
          ${AFX_BASE_TEST_DIR}/string_convert_test.cpp
          ${AFX_BASE_TEST_DIR}/res/string_test.rc
  LIBS Afx)

kivo_add_test(test_afx_object
  SOURCES ${AFX_BASE_TEST_DIR}/object_test.cpp
          ${AFX_BASE_TEST_DIR}/exception_test.cpp
          ${AFX_BASE_TEST_DIR}/handlemap_test.cpp
          ${AFX_BASE_TEST_DIR}/types_test.cpp
  LIBS Afx)

kivo_add_test(test_afx_collections
  SOURCES ${AFX_BASE_TEST_DIR}/collections_test.cpp
  LIBS Afx)

kivo_add_test(test_afx_file
  SOURCES ${AFX_BASE_TEST_DIR}/file_test.cpp
          ${AFX_BASE_TEST_DIR}/archive_test.cpp
  LIBS Afx)

kivo_add_test(test_afx_gdi
  SOURCES ${AFX_BASE_TEST_DIR}/gdi_test.cpp
          ${AFX_BASE_TEST_DIR}/dcwnd_test.cpp
  LIBS Afx msimg32)

kivo_add_test(test_afx_sync
  SOURCES ${AFX_BASE_TEST_DIR}/sync_test.cpp
  LIBS Afx)

# The library unloaded by a program that does not link it.
kivo_add_test(test_afx_unload
  SOURCES ${AFX_BASE_TEST_DIR}/unload_test.cpp)
add_dependencies(test_afx_unload Afx)
