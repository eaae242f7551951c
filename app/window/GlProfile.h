#pragma once
// The one place that knows which OpenGL the window runs on: 3.3 core on the desktop, OpenGL ES
// 3.0 (WebGL 2) in the browser. Shaders are written once, in GLSL 3.30, and fitted here.
#include <string>

namespace tarvelo::gl {

// Asks SDL for the context this build draws with; before the window opens.
void RequestContext();
// The #version line ImGui's renderer starts its shaders with.
const char* ShaderVersion();
// A shader's source as this GL takes it (its "#version 330 core" line swapped where needed).
std::string ShaderSource(const char* source);

}  // namespace tarvelo::gl
