#pragma once
// Small helpers over OpenGL 3.3 core: shader programs and a check for errors in debug runs.
#include <functional>
#include <string>

#include <SDL_opengl.h>

namespace tarvelo::gl {

// Compiles and links a program; 0 with the compiler's message in `error` on failure.
// `beforeLink` may bind attribute places.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error,
                    const std::function<void(GLuint)>& beforeLink = nullptr);

}  // namespace tarvelo::gl
