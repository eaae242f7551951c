# Shared build settings and the two helpers every module and test folder uses.

add_library(tarvelo_options INTERFACE)
target_compile_options(tarvelo_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wformat=2 -Wimplicit-fallthrough)
# Line tables are what stack traces and the sanitizers need; full debug info would make the
# build half again as slow.
target_compile_options(tarvelo_options INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
if(TARVELO_WERROR)
  target_compile_options(tarvelo_options INTERFACE -Werror)
endif()
if(TARVELO_SANITIZE)
  # float-cast-overflow is not part of "undefined" in GCC: a float cast to an int it does not
  # fit (a size of 3e38 from content) is caught too.
  target_compile_options(tarvelo_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
    -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  target_link_options(tarvelo_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()

# ThreadSanitizer (./tarvelo.sh tsan): the tests of the parts that run on more than one thread.
if(TARVELO_TSAN)
  target_compile_options(tarvelo_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tarvelo_options INTERFACE -fsanitize=thread)
endif()

# The heavy third-party headers nearly every file includes, parsed once for the whole build:
# one precompiled header shared by every module, one more by every test (the tests compile
# with GoogleTest's definitions). Off with -DTARVELO_PCH=OFF.
option(TARVELO_PCH "Share precompiled common headers" ON)
set(TARVELO_PCH_HEADERS <algorithm> <functional> <map> <memory> <string> <string_view> <vector> <variant>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp>)
if(TARVELO_PCH)
  file(WRITE ${CMAKE_BINARY_DIR}/pch/pch.cpp "// the shared precompiled headers are built from this file\n")
  add_library(tarvelo_pch OBJECT ${CMAKE_BINARY_DIR}/pch/pch.cpp)
  target_link_libraries(tarvelo_pch PRIVATE tarvelo_options nlohmann_json::nlohmann_json glm::glm)
  target_precompile_headers(tarvelo_pch PRIVATE ${TARVELO_PCH_HEADERS})
endif()

# With TARVELO_UNITY (the sanitizer build of ./tarvelo.sh test) the engine, the kits and their
# tests compile each folder's files as one: the sanitized code of the shared headers and templates
# is then made once per folder, not once per file. Names private to a file must differ from those
# of the other files of its folder there. The game and the executable, where most new files come
# in, stay one file at a time.
option(TARVELO_UNITY "Compile the engine's and kits' folders as one file each" OFF)
function(tarvelo_unity target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(TARVELO_UNITY AND folder MATCHES "^(tests/)?(engine|kits)(/|$)")
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
endfunction()

# tarvelo_module(NAME DEPS a b c): a static library of every .cpp under the current folder.
function(tarvelo_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    tarvelo_unity(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC tarvelo_options ${M_DEPS})
    if(TARVELO_PCH)
      target_precompile_headers(${name} REUSE_FROM tarvelo_pch)
    endif()
  else()
    # A module of headers only (or one just begun).
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE tarvelo_options ${M_DEPS})
  endif()
endfunction()

# Links modules whole: components register themselves from static initialisers, so an object
# file that nothing calls into directly must still be linked. Each archive goes once inside one
# whole-archive group; the normal link of the same libraries afterwards finds nothing left to
# pull and only carries their usage requirements and outside libraries.
function(tarvelo_link_whole target)
  set(archives)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib})
      target_link_libraries(${target} PRIVATE ${lib})
      get_target_property(kind ${lib} TYPE)
      if(kind STREQUAL "STATIC_LIBRARY")
        list(APPEND archives $<TARGET_FILE:${lib}>)
      endif()
    endif()
  endforeach()
  if(archives)
    list(JOIN archives " " joined)
    target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive ${joined} -Wl,--no-whole-archive")
  endif()
endfunction()

# tarvelo_test(NAME DEPS a b c): one GoogleTest binary of every .cpp under the current folder,
# each test case run by CTest as its own process so that statics start fresh.
function(tarvelo_test name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()  # a test folder just begun
  endif()
  add_executable(${name} ${srcs})
  tarvelo_unity(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(TARVELO_PCH)
    if(NOT TARGET tarvelo_test_pch)
      file(WRITE ${CMAKE_BINARY_DIR}/pch/test_pch.cpp "// the tests' precompiled headers are built from this file\n")
      add_library(tarvelo_test_pch OBJECT ${CMAKE_BINARY_DIR}/pch/test_pch.cpp)
      target_link_libraries(tarvelo_test_pch PRIVATE tarvelo_options GTest::gtest GTest::gmock nlohmann_json::nlohmann_json
        glm::glm)
      target_precompile_headers(tarvelo_test_pch PRIVATE ${TARVELO_PCH_HEADERS} <gtest/gtest.h>)
    endif()
    target_precompile_headers(${name} REUSE_FROM tarvelo_test_pch)
  endif()
  target_link_libraries(${name} PRIVATE tarvelo_options tarvelo_testmain GTest::gtest GTest::gmock)
  tarvelo_link_whole(${name} ${T_DEPS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "TARVELO_SOURCE_DIR=${PROJECT_SOURCE_DIR};SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
