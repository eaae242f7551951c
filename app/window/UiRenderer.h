#pragma once
// Draws the UI model with Dear ImGui's draw lists: every element of every active canvas in
// the order UiLayout gives, at the boxes it computes for the framebuffer size, clipped by the
// scroll views around it. Texts use the game's fonts with their rich-text markup; pictures
// named after a generated texture ("Checker", "Asphalt", ...) or "Circle" are drawn as such, and
// a Picture resource's name shows that picture.
#include <string>

#include "app/window/UiPlainPass.h"
#include "engine/data/Color.h"

struct ImDrawList;
struct ImFont;

namespace tarvelo {

class SceneRenderer;

class UiRenderer {
 public:
  // Adds the game's fonts to ImGui's atlas; call before the atlas is built.
  void LoadFonts();
  ImFont* Regular() const { return regular_; }
  ImFont* Bold() const { return bold_; }

  // Generated textures and pictures come from the scene renderer; pictures the UI shows are
  // asked of it, to be rendered before the next frame is drawn.
  void SetTextures(SceneRenderer* scene) { scene_ = scene; }
  // Fills the draw list for a framebuffer of this size; `pixelRatio` is framebuffer pixels per
  // ImGui display unit (1 unless the window is high-DPI). With `foldDimmers`, a plain
  // translucent panel over the whole screen (a dialog's dark cover) is not drawn: what the UI
  // drew before it is darkened in the list, and the colour and share it lays over the scene
  // come back, for the scene's own pass to apply (alpha 0 when there is none).
  Color Build(ImDrawList& draw, int width, int height, float pixelRatio, double realTime, bool foldDimmers = true);
  // Frees what the plain shapes' pass made; needs the GL context.
  void Shutdown() { plain_.Shutdown(); }

 private:
  ImFont* regular_ = nullptr;
  ImFont* bold_ = nullptr;
  SceneRenderer* scene_ = nullptr;
  UiPlainPass plain_;
};

}  // namespace tarvelo
