#pragma once
// Places the children of its object one after another, in order, as a row, a column or a grid,
// and can size its object to hold them, so a scroll view's content grows with what is put in
// it (level buttons, shop items).
//
// Children follow each other along `startAxis` (left to right, or top to bottom) from the top-
// left corner inside `padding`, `spacing` apart; with `constraintCount` above 0 a line holds
// that many and the next line starts below (or to the right). Each child takes `cellSize`, or
// its own UiRect size on an axis where `cellSize` is 0; a line is as thick as its thickest
// child. Only active children with a UiRect take part: their anchors, pivot, offset and size
// are set by the group (top-left anchored), so the group owns those fields. With `fitWidth`
// or `fitHeight` the object's own UiRect is sized to the children plus the padding.
//
// The UI layout arranges a group each time it lays the canvas out, before it places the
// group's own box, so children added or shown this frame are in place at once.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiBox.h"

namespace tarvelo {

struct UiPadding {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
};

enum class LayoutAxis { Horizontal, Vertical };

class LayoutGroup : public Component {
  TARVELO_COMPONENT(LayoutGroup)
 public:
  LayoutAxis startAxis = LayoutAxis::Horizontal;
  int constraintCount = 0;  // children per line; 0: one line
  glm::vec2 cellSize{0, 0};
  glm::vec2 spacing{0, 0};
  UiPadding padding;
  bool fitWidth = false;
  bool fitHeight = false;

  // Places the children and (when fitting) sizes the object inside a parent box, in canvas
  // units; returns the size the children and padding take.
  glm::vec2 Arrange(const UiBox& parent);
};

}  // namespace tarvelo
