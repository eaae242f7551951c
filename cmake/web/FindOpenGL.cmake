# OpenGL in the browser build: WebGL, which emscripten links by itself from its own library.
# The game links OpenGL::GL as on the desktop; here that target carries nothing.
set(OPENGL_FOUND TRUE)
set(OpenGL_OpenGL_FOUND TRUE)
if(NOT TARGET OpenGL::GL)
  add_library(OpenGL::GL INTERFACE IMPORTED)
endif()
