/*
 * Picks the context version and shader dialect at compile time: one set of functions for
 * Emscripten, another for the desktop. Both sets must keep the same signatures, and the context
 * asked for must match the #version line given out.
 */
#include "app/window/GlProfile.h"

#include <cstring>

#include <SDL.h>

namespace tarvelo::gl {

namespace {
constexpr const char* kDesktopVersion = "#version 330 core";
}  // namespace

#ifdef __EMSCRIPTEN__

void RequestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

const char* ShaderVersion() { return "#version 300 es"; }

// Only a source that begins exactly with the desktop line is rewritten; even a leading blank line
// leaves it unchanged. What follows that line, its newline included, is kept after the precision
// lines.
std::string ShaderSource(const char* source) {
  const size_t n = std::strlen(kDesktopVersion);
  if (std::strncmp(source, kDesktopVersion, n) != 0) return source;
  // ES has no default float precision in fragment shaders; high everywhere keeps the results
  // those of the desktop.
  return std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n"
                     "precision highp sampler2D;") + (source + n);
}

#else

void RequestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

const char* ShaderVersion() { return kDesktopVersion; }

std::string ShaderSource(const char* source) { return source; }

#endif

}  // namespace tarvelo::gl
