#pragma once
// Placement of a UI element inside its parent's rectangle, in canvas units (1 unit = 1 pixel
// at the canvas's reference size). Coordinates run +X right and +Y up from the bottom-left.
//   anchorMin/anchorMax: corners of the anchor box as fractions of the parent (0..1).
//   pivot: the point of the element that `offset` places, as a fraction of its own size.
//   offset: from the pivot's anchor point to the element's pivot.
//   size: the element's size when the anchors meet; added to the anchor box's span when they
//         are apart (so 0 stretches exactly with the parent).
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiBox.h"

namespace tarvelo {

class UiRect : public Component {
  TARVELO_COMPONENT(UiRect)

 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 offset{0, 0};
  glm::vec2 size{100, 100};

  // The element's box inside a parent box (both in the same units).
  UiBox Place(const UiBox& parent) const;
  // Anchors and pivot at one point (centre of the parent by default) with a fixed size.
  void SetFixed(glm::vec2 anchor, glm::vec2 elementSize, glm::vec2 at = {0, 0});
  // Fills the parent, inset by `inset` on every side.
  void SetStretch(float inset = 0);
};

}  // namespace tarvelo
