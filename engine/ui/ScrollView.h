#pragma once
// A window onto a larger `content` object that the player drags (from anywhere on it, also
// from an element that takes no press, such as a locked tile), turns with the mouse wheel
// (`wheelStep` canvas units a notch; a horizontal view takes the vertical wheel too) and, when
// `arrowStep` is above 0, steps with the arrow keys. The normalised positions place the
// content: horizontally 0 shows its left edge, 1 its right edge; vertically 0 shows its
// bottom, 1 its top. Children outside the view are clipped.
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
  float wheelStep = 60;
  float arrowStep = 0;  // 0: the arrow keys are left to others

  void SetHorizontalNormalizedPosition(float t);
  void SetVerticalNormalizedPosition(float t);
  // Moves the content box (laid out as authored) to the scroll position inside `view`.
  UiBox PlaceContent(const UiBox& view, const UiBox& contentBox) const;

  // How far (pixels) the content can travel at the last layout; set by the layout.
  void SetDragSpan(float x, float y) {
    lastSpanX_ = x;
    lastSpanY_ = y;
  }

  // Moves the content by canvas units (right and up positive: more of its right and top shows),
  // as far as it goes. Nothing happens before the view was laid out once.
  void ScrollBy(glm::vec2 units);
  // The mouse wheel: `notches` as SDL counts them (x right, y away from the player).
  void Wheel(glm::vec2 notches);
  // The canvas scale at the last layout (pixels per canvas unit).
  void SetLayoutScale(float scale) { scale_ = scale; }

  // An arrow key (x right, y up, each -1, 0 or 1): one `arrowStep`, when it is above 0.
  void Step(glm::vec2 direction);

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;

 private:
  float lastSpanX_ = 0, lastSpanY_ = 0;
  float scale_ = 1;
};

}  // namespace tarvelo
