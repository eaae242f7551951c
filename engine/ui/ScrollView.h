#pragma once
// A window onto a larger `content` object that the player drags. The normalised positions
// place the content: horizontally 0 shows its left edge, 1 its right edge; vertically 0 shows
// its bottom, 1 its top. Children outside the view are clipped.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {

class ScrollView : public Component, public UiPointerTarget {
  TARVELO_COMPONENT(ScrollView)

 public:
  Handle<GameObject> content;
  bool horizontal = true;
  bool vertical = false;
  float horizontalNormalizedPosition = 0;
  float verticalNormalizedPosition = 1;

  void SetHorizontalNormalizedPosition(float t);
  void SetVerticalNormalizedPosition(float t);
  // Moves the content box (laid out as authored) to the scroll position inside `view`.
  UiBox PlaceContent(const UiBox& view, const UiBox& contentBox) const;

  // How far (pixels) the content can travel at the last layout; set by the layout.
  void SetDragSpan(float x, float y) {
    lastSpanX_ = x;
    lastSpanY_ = y;
  }

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;

 private:
  float lastSpanX_ = 0, lastSpanY_ = 0;
};

}  // namespace tarvelo
