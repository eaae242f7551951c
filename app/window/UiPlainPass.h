#pragma once
// Plain rectangles of the UI drawn without a texture, and without blending where they are
// opaque. ImGui draws every shape through its font texture and blends every pixel; on a
// software renderer a panel then costs a texture fetch and a read of the picture behind it
// for each of its pixels. The draw list switches to this pass around the plain shapes with
// callbacks, and back to ImGui's own state after them.
#include <SDL_opengl.h>

struct ImDrawList;
struct ImDrawCmd;

namespace tarvelo {

class UiPlainPass {
 public:
  enum class Mode { Textured, Blended, Opaque };

  UiPlainPass() = default;
  UiPlainPass(const UiPlainPass&) = delete;
  UiPlainPass& operator=(const UiPlainPass&) = delete;

  // Starts a draw list's pass: its shapes are ImGui's own until Switch says otherwise.
  void Begin() { mode_ = Mode::Textured; }
  // What the shapes added next to `draw` are: a callback goes in only where the mode changes.
  void Switch(ImDrawList& draw, Mode mode);
  // Frees the program; needs the GL context.
  void Shutdown();

 private:
  struct Use {
    UiPlainPass* pass;
    bool opaque;
  };
  static void Apply(const ImDrawList* list, const ImDrawCmd* cmd);
  bool Ready(GLuint imguiProgram);

  Mode mode_ = Mode::Textured;
  GLuint program_ = 0;
  GLint projection_ = -1;
  bool failed_ = false;
  Use opaque_{this, true};
  Use blended_{this, false};
};

}  // namespace tarvelo
