# Shared build settings: warnings, sanitizers, and the helper that declares a test executable.

set(VARNESH_SANITIZE "" CACHE STRING "Sanitizers for every target: empty, 'address,undefined' or 'thread'")
# The resource root (platform/base/FileUtils.h gives the search order): $VARNESH_RESOURCES, then
# <prefix>/share/varnesh/Resources beside an installed <prefix>/bin program, then this folder.
set(VARNESH_RESOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/Resources" CACHE PATH
    "Resources folder the program reads when VARNESH_RESOURCES is not set and none is installed beside it")
install(DIRECTORY ${VARNESH_RESOURCE_DIR}/ DESTINATION share/varnesh/Resources)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
set(_varnesh_sanitizers "${VARNESH_SANITIZE}")
# The undefined-behaviour set leaves out float-to-int casts that overflow (a stored number such as
# 1e30 read as seconds); they are undefined too, so they are checked as well.
if(VARNESH_SANITIZE MATCHES "undefined")
  string(APPEND _varnesh_sanitizers ",float-cast-overflow")
endif()
if(VARNESH_SANITIZE)
  add_compile_options(-fsanitize=${_varnesh_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_varnesh_sanitizers})
endif()
if(VARNESH_SANITIZE STREQUAL "thread")
  set(VARNESH_THREAD_ONLY ON)
else()
  set(VARNESH_THREAD_ONLY OFF)
endif()

# varnesh_test(<target> SOURCES <files...> [LIBS <libs...>] [THREAD] [TIMEOUT <s>])
# Builds a GoogleTest executable and registers it with CTest. THREAD marks tests that also run
# under ThreadSanitizer (target `thread_tests`); in a ThreadSanitizer build only those are registered.
function(varnesh_test target)
  cmake_parse_arguments(T "THREAD" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(VARNESH_THREAD_ONLY AND NOT T_THREAD)
    return()
  endif()
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_THREAD)
    set_property(TEST ${target} APPEND PROPERTY LABELS thread)
    set_property(GLOBAL APPEND PROPERTY VARNESH_THREAD_TEST_TARGETS ${target})
  endif()
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt of its own, in name order:
# each such subfolder is one part of the build, owned by its folder.
function(varnesh_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
