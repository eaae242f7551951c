/*
 * Computes an element's box from its anchors, pivot, offset and size, with helpers for the two
 * common placements.
 */
#include "engine/ui/UiRect.h"
#include "engine/data/Registry.h"

namespace tarvelo {

// In a parent 800 wide at x 0, anchors 0 to 1 with size.x -20 and a centred pivot give width 780,
// pivot at 400 and left edge at 10.
UiBox UiRect::Place(const UiBox& parent) const {
  const float ax0 = parent.x + anchorMin.x * parent.w, ax1 = parent.x + anchorMax.x * parent.w;
  const float ay0 = parent.y + anchorMin.y * parent.h, ay1 = parent.y + anchorMax.y * parent.h;
  const float w = (ax1 - ax0) + size.x;
  const float h = (ay1 - ay0) + size.y;
  const float px = ax0 + (ax1 - ax0) * pivot.x + offset.x;
  const float py = ay0 + (ay1 - ay0) * pivot.y + offset.y;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

void UiRect::SetFixed(glm::vec2 anchor, glm::vec2 elementSize, glm::vec2 at) {
  anchorMin = anchorMax = pivot = anchor;
  size = elementSize;
  offset = at;
}

void UiRect::SetStretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  offset = {0, 0};
  size = {-2 * inset, -2 * inset};
}

TARVELO_REGISTER(UiRect) {
  TARVELO_FIELDS(anchorMin, anchorMax, pivot, offset, size);
  TARVELO_OPERATIONS(SetStretch);
}

}  // namespace tarvelo
