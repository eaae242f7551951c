#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/data/Registry.h"

namespace tarvelo {

void ScrollView::SetHorizontalNormalizedPosition(float t) { horizontalNormalizedPosition = t; }
void ScrollView::SetVerticalNormalizedPosition(float t) { verticalNormalizedPosition = t; }

UiBox ScrollView::PlaceContent(const UiBox& view, const UiBox& contentBox) const {
  UiBox out = contentBox;
  // The position is not clamped here: the game may scroll past an end (an offset added to it).
  if (horizontal) out.x = view.x + horizontalNormalizedPosition * (view.w - contentBox.w);
  if (vertical) out.y = view.y + verticalNormalizedPosition * (view.h - contentBox.h);
  return out;
}

void ScrollView::ScrollBy(glm::vec2 units) {
  // The spans are in pixels; the content travels `span` pixels from 0 to 1.
  if (horizontal && lastSpanX_ > 0) {
    horizontalNormalizedPosition = std::clamp(horizontalNormalizedPosition + units.x * scale_ / lastSpanX_, 0.0f, 1.0f);
  }
  if (vertical && lastSpanY_ > 0) {
    verticalNormalizedPosition = std::clamp(verticalNormalizedPosition + units.y * scale_ / lastSpanY_, 0.0f, 1.0f);
  }
}

void ScrollView::Wheel(glm::vec2 notches) {
  // The wheel turned towards the player (y < 0) shows what lies further on: right, or down.
  glm::vec2 units{0, 0};
  if (horizontal) units.x = (notches.x - (vertical ? 0 : notches.y)) * wheelStep;
  if (vertical) units.y = notches.y * wheelStep;
  ScrollBy(units);
}

void ScrollView::Step(glm::vec2 direction) {
  if (arrowStep > 0) ScrollBy(direction * arrowStep);
}

void ScrollView::OnPointerDown(const PointerEvent&) {}

void ScrollView::OnPointerDrag(const PointerEvent& e) {
  // Dragging the content right shows more of its left: the position falls.
  if (horizontal && lastSpanX_ > 0) {
    horizontalNormalizedPosition = std::clamp(horizontalNormalizedPosition - e.delta.x / lastSpanX_, 0.0f, 1.0f);
  }
  if (vertical && lastSpanY_ > 0) {
    verticalNormalizedPosition = std::clamp(verticalNormalizedPosition - e.delta.y / lastSpanY_, 0.0f, 1.0f);
  }
}

TARVELO_REGISTER(ScrollView) {
  TARVELO_FIELDS(content, horizontal, vertical, horizontalNormalizedPosition, verticalNormalizedPosition, wheelStep,
                 arrowStep);
  TARVELO_OPERATIONS(SetHorizontalNormalizedPosition, SetVerticalNormalizedPosition);
}

}  // namespace tarvelo
