# Tests of ATL's CImage in the class layer.
set(AFX_IMAGE_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/image)

kivo_add_test(test_afx_image
  SOURCES ${AFX_IMAGE_TEST_DIR}/image_test.cpp
          ${AFX_IMAGE_TEST_DIR}/image_draw_test.cpp
          ${AFX_IMAGE_TEST_DIR}/image_load_test.cpp
          ${AFX_IMAGE_TEST_DIR}/res/image_test.rc
  LIBS Afx ole32 msimg32)

# The image files the file tests load, beside the test program.
file(COPY ${AFX_IMAGE_TEST_DIR}/res/rgb24.bmp ${AFX_IMAGE_TEST_DIR}/res/rgb.png
          ${AFX_IMAGE_TEST_DIR}/res/pal8.bmp ${AFX_IMAGE_TEST_DIR}/res/pal8.gif
          ${AFX_IMAGE_TEST_DIR}/res/alpha.png ${AFX_IMAGE_TEST_DIR}/res/garbage.png
     DESTINATION ${KIVO_TEST_DIR}/afx_image_fixtures)
