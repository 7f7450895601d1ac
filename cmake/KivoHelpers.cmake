# Shared build settings and helper functions for every deliverable and test.

# Settings every module compiles with: Unicode, Windows 7 API level, UTF-8 sources, SSE maths.
add_library(kivo_defaults INTERFACE)
target_compile_definitions(kivo_defaults INTERFACE
  UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0800 NOMINMAX STRICT)
target_compile_options(kivo_defaults INTERFACE
  -msse2 -mfpmath=sse -finput-charset=UTF-8 -fexec-charset=UTF-8
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wno-unknown-pragmas -Wno-unused-parameter>)
target_link_options(kivo_defaults INTERFACE -Wl,--enable-stdcall-fixup)
target_compile_options(kivo_defaults INTERFACE $<$<COMPILE_LANGUAGE:RC>:-c65001>)

# Ship the shared GCC runtime beside the programs: one heap, exceptions across modules.
function(kivo_copy_runtime)
  set(gccdir /usr/lib/gcc/i686-w64-mingw32/12-posix)
  set(sysdir /usr/i686-w64-mingw32/lib)
  foreach(dll ${gccdir}/libgcc_s_dw2-1.dll ${gccdir}/libstdc++-6.dll
              ${sysdir}/libwinpthread-1.dll ${sysdir}/zlib1.dll)
    if(NOT EXISTS ${dll})
      message(FATAL_ERROR "Runtime DLL missing: ${dll}; run scripts/setup.sh")
    endif()
    file(COPY ${dll} DESTINATION ${KIVO_BIN_DIR})
  endforeach()
endfunction()

# The CTest emulator: a wrapper with this build's folders baked in.
function(kivo_configure_wine_runner)
  set(KIVO_SOURCE_DIR ${CMAKE_SOURCE_DIR})
  set(KIVO_BUILD_DIR ${CMAKE_BINARY_DIR})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                 GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh PARENT_SCOPE)
  set(KIVO_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh PARENT_SCOPE)
endfunction()

# A shared library of the suite: kivo_add_dll(Name SOURCES ... [LIBS ...])
# Its import library goes to lib/, the DLL to bin/.
function(kivo_add_dll name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  target_link_libraries(${name} PRIVATE kivo_defaults ${A_LIBS})
endfunction()

# A GoogleTest executable run under Wine, one CTest entry per executable.
#   kivo_add_test(name SOURCES ... [LIBS ...] [NO_MAIN] [LABELS ...] [TIMEOUT s] [FIXTURES ...])
function(kivo_add_test name)
  cmake_parse_arguments(A "NO_MAIN;GUI" "TIMEOUT" "SOURCES;LIBS;LABELS;FIXTURES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KIVO_TEST_DIR})
  if(A_NO_MAIN)
    target_link_libraries(${name} PRIVATE kivo_defaults GTest::gtest GTest::gmock ${A_LIBS})
  else()
    target_link_libraries(${name} PRIVATE kivo_defaults GTest::gtest_main GTest::gmock ${A_LIBS})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} WORKING_DIRECTORY ${KIVO_TEST_DIR})
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
  if(A_FIXTURES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${A_FIXTURES}")
  endif()
endfunction()

# A helper program or DLL that tests load or start; it lives beside the test executables.
function(kivo_add_test_helper name kind)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(kind STREQUAL "DLL")
    add_library(${name} SHARED ${A_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "")
  else()
    add_executable(${name} ${A_SOURCES})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KIVO_TEST_DIR})
  target_link_libraries(${name} PRIVATE kivo_defaults ${A_LIBS})
endfunction()

# Adds every existing sub-folder of the current folder that has a CMakeLists.txt.
function(kivo_add_subdirs)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
