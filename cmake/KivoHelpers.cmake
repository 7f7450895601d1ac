# Shared build settings and helper functions for every deliverable and test.

# Settings every module compiles with: Unicode, Windows 7 API level, UTF-8 sources, SSE maths.
# Warnings are errors in our own code (googletest does not use these settings).
add_library(kivo_defaults INTERFACE)
target_compile_definitions(kivo_defaults INTERFACE
  UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0800 NOMINMAX STRICT)
target_compile_options(kivo_defaults INTERFACE
  -msse2 -mfpmath=sse -finput-charset=UTF-8 -fexec-charset=UTF-8
  $<$<COMPILE_LANGUAGE:C,CXX>:-Werror>
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wno-unknown-pragmas -Wno-unused-parameter>)
target_link_options(kivo_defaults INTERFACE -Wl,--enable-stdcall-fixup)
target_compile_options(kivo_defaults INTERFACE $<$<COMPILE_LANGUAGE:RC>:-c65001>)

# The shared GCC runtime ships beside the programs (one heap, exceptions across modules). The
# compiler names the files it links against, whatever its version.
function(kivo_copy_runtime)
  set(dlls)
  foreach(name libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll zlib1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "Runtime DLL ${name} not found by ${CMAKE_CXX_COMPILER}; run scripts/setup.sh")
    endif()
    get_filename_component(path "${path}" REALPATH)
    list(APPEND dlls ${path})
  endforeach()
  file(COPY ${dlls} DESTINATION ${KIVO_BIN_DIR})
  install(FILES ${dlls} DESTINATION .)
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

# A program or DLL of the installation: everything goes side by side into one folder (the
# layout the launcher updates and the update tree is made from).
function(kivo_install name)
  install(FILES $<TARGET_FILE:${name}> DESTINATION .)
endfunction()

# Adds the sub-folder, which must exist: a missing folder is an error, never a skipped part.
function(kivo_add_required_subdir dir)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt is missing")
  endif()
  add_subdirectory(${dir})
endfunction()

# A DLL of the suite, built from the calling folder:
#   kivo_add_library(Name SOURCES ... [RESOURCES ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...]
#                    [EXPORT_DEFINE X])
# include/ holds its public headers and is the only folder its consumers see (with the shared
# interfaces of the top-level include/); the folder itself, with the sources and the private
# headers, is the library's own. EXPORT_DEFINE (default NAME_EXPORTS, upper case) is defined
# while it is built. The DLL goes to bin/ and into the installation, the import library to
# lib/. test/ holds its tests and must exist.
function(kivo_add_library name)
  cmake_parse_arguments(_kivo "" "EXPORT_DEFINE" "SOURCES;RESOURCES;PUBLIC_LIBS;PRIVATE_LIBS"
                        ${ARGN})
  if(_kivo_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kivo_add_library(${name}): unknown arguments ${_kivo_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT _kivo_EXPORT_DEFINE)
    string(TOUPPER "${name}_EXPORTS" _kivo_EXPORT_DEFINE)
  endif()
  if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include)
    message(FATAL_ERROR "${name}: the public header folder ${CMAKE_CURRENT_SOURCE_DIR}/include is missing")
  endif()
  add_library(${name} SHARED ${_kivo_SOURCES} ${_kivo_RESOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  target_include_directories(${name}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ${_kivo_EXPORT_DEFINE})
  target_link_libraries(${name}
    PUBLIC kivo_include ${_kivo_PUBLIC_LIBS}
    PRIVATE kivo_defaults ${_kivo_PRIVATE_LIBS})
  kivo_install(${name})
  kivo_add_required_subdir(test)
endfunction()

# An extension library of the class layer: a kivo_add_library (same arguments) that is built
# with _AFXEXT and links Afx for itself and its consumers.
function(kivo_add_extension_library name)
  kivo_add_library(${name} ${ARGN} PUBLIC_LIBS Afx)
  target_compile_definitions(${name} PRIVATE _AFXEXT)
endfunction()

# A GoogleTest executable run under Wine, one CTest entry per executable. It links the shared
# test support (tests/support).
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
  target_link_libraries(${name} PRIVATE kivo_test_support)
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
