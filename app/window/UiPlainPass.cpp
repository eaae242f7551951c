#include "app/window/UiPlainPass.h"

#include <string>

#include <imgui.h>

#include "app/window/GlUtil.h"
#include "engine/core/Log.h"

namespace tarvelo {

namespace {

// ImGui's vertex layout, without its texture.
const char* const kPlainVertex = R"(#version 330 core
in vec2 Position;
in vec2 UV;
in vec4 Color;
uniform mat4 ProjMtx;
out vec4 vColor;
void main() {
  vColor = Color;
  gl_Position = ProjMtx * vec4(Position, 0.0, 1.0);
}
)";

const char* const kPlainFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

}  // namespace

void UiPlainPass::Switch(ImDrawList& draw, Mode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  if (mode == Mode::Textured) {
    draw.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
  } else {
    draw.AddCallback(&UiPlainPass::Apply, mode == Mode::Opaque ? &opaque_ : &blended_);
  }
}

// The program takes ImGui's attribute places, so ImGui's vertex array feeds it as it is.
bool UiPlainPass::Ready(GLuint imguiProgram) {
  if (program_ || failed_) return program_ != 0;
  const char* names[] = {"Position", "UV", "Color"};
  GLint places[3];
  for (int i = 0; i < 3; ++i) places[i] = glGetAttribLocation(imguiProgram, names[i]);
  std::string error;
  program_ = gl::BuildProgram(kPlainVertex, kPlainFragment, error, [&](GLuint program) {
    for (int i = 0; i < 3; ++i) {
      if (places[i] >= 0) glBindAttribLocation(program, static_cast<GLuint>(places[i]), names[i]);
    }
  });
  if (!program_) {
    failed_ = true;
    Log::Warn("UI plain shapes: " + error);
    return false;
  }
  projection_ = glGetUniformLocation(program_, "ProjMtx");
  return true;
}

void UiPlainPass::Apply(const ImDrawList*, const ImDrawCmd* cmd) {
  const Use& use = *static_cast<const Use*>(cmd->UserCallbackData);
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  // Without its own program the shapes go on through ImGui's, blending as before.
  if (!use.pass->Ready(static_cast<GLuint>(current))) return;
  if (static_cast<GLuint>(current) != use.pass->program_) {
    // ImGui's projection, as its backend set it for this frame.
    float projection[16];
    glGetUniformfv(static_cast<GLuint>(current), glGetUniformLocation(static_cast<GLuint>(current), "ProjMtx"),
                   projection);
    glUseProgram(use.pass->program_);
    glUniformMatrix4fv(use.pass->projection_, 1, GL_FALSE, projection);
  }
  if (use.opaque) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
  }
}

void UiPlainPass::Shutdown() {
  if (program_) glDeleteProgram(program_);
  program_ = 0;
  failed_ = false;
}

}  // namespace tarvelo
