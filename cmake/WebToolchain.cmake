# The browser build (WebAssembly): emscripten's own toolchain, with the libraries that
# tools/web/build-libs.sh built from Debian's sources in TARVELO_WEB_PREFIX. Used by
# ./tarvelo.sh web; the desktop build never reads this file.
if(NOT TARVELO_WEB_PREFIX)
  set(TARVELO_WEB_PREFIX "$ENV{TARVELO_WEB_PREFIX}")
endif()
if(NOT TARVELO_WEB_PREFIX OR NOT EXISTS "${TARVELO_WEB_PREFIX}/lib")
  message(FATAL_ERROR "TARVELO_WEB_PREFIX must name the libraries tools/web/build-libs.sh built")
endif()
set(TARVELO_WEB_PREFIX "${TARVELO_WEB_PREFIX}" CACHE PATH "The browser build's libraries")
# CMake's own test projects read this file too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARVELO_WEB_PREFIX)

if(NOT EMSCRIPTEN_ROOT_PATH)
  execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE EMSCRIPTEN_ROOT_PATH
    OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")

# Tests and play scripts run under node; this node takes emscripten 3.1.6's output only without
# its own fetch (which makes the output think it runs in a page).
find_program(TARVELO_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TARVELO_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)

# Only the web prefix and emscripten's own sysroot are searched; /usr never is. The prefix comes
# first: the sysroot holds config files for emscripten's downloading SDL2 port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${TARVELO_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${TARVELO_WEB_PREFIX}")
set(SDL2_DIR "${TARVELO_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "")
set(SDL2_mixer_DIR "${TARVELO_WEB_PREFIX}/lib/cmake/SDL2_mixer" CACHE PATH "")
set(ENV{PKG_CONFIG_LIBDIR} "${TARVELO_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# WebGL needs no library of its own: cmake/web/FindOpenGL.cmake gives the game's OpenGL::GL.
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/web")

# C++ exceptions as WebAssembly exceptions (faster than emscripten's JavaScript ones).
# Coroutines come from libc++ 13's <experimental/coroutine> (engine/core/Coroutine.h), which clang
# 14 warns is going away.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -Wno-deprecated-experimental-coroutine")
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1")
