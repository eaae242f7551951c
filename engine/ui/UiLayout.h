#pragma once
// Lays out every active canvas for a screen size: each element's box in screen pixels (from the
// bottom-left), the clip box of the scroll views around it, and the drawing order (canvases by
// sort order, then each canvas depth first, so later children draw over earlier ones).
#include <vector>

#include "engine/ui/UiBox.h"

namespace tarvelo {

class Canvas;
class GameObject;

struct UiNode {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;
  UiBox box;      // pixels
  UiBox clip;     // pixels; the screen unless a scroll view clips it
  float scale = 1;  // pixels per canvas unit
};

class UiLayout {
 public:
  // Back to front.
  static std::vector<UiNode> Collect(int screenWidth, int screenHeight);
  // At the screen size of UiSettings.
  static std::vector<UiNode> Collect();
  // The node of one object; false when it is not shown on any canvas.
  static bool Find(GameObject& object, UiNode& out);
};

}  // namespace tarvelo
