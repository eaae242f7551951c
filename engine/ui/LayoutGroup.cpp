#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/UiRect.h"

namespace tarvelo {

glm::vec2 LayoutGroup::Arrange(const UiBox& parent) {
  std::vector<UiRect*> cells;
  for (Transform* child : gameObject().transform().Children()) {
    GameObject& o = child->gameObject();
    if (!o.activeSelf()) continue;
    if (auto* rect = o.GetComponent<UiRect>()) cells.push_back(rect);
  }
  // Along: the axis children follow each other on; across: the axis lines stack on.
  const bool rows = startAxis == LayoutAxis::Horizontal;
  const int along = rows ? 0 : 1;
  const int across = 1 - along;
  const glm::vec2 gap = spacing;
  const size_t perLine = constraintCount > 0 ? static_cast<size_t>(constraintCount) : cells.size();

  float lineStart = 0;   // distance of the current line from the first one
  float lineThick = 0;   // thickest child of the current line
  float position = 0;    // along the current line
  float longest = 0;     // the longest line
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0 && perLine > 0 && i % perLine == 0) {
      lineStart += lineThick + gap[across];
      lineThick = 0;
      position = 0;
    }
    UiRect& rect = *cells[i];
    glm::vec2 size = rect.size;
    if (cellSize.x > 0) size.x = cellSize.x;
    if (cellSize.y > 0) size.y = cellSize.y;
    glm::vec2 at{0, 0};  // from the top-left inside the padding, +y downward
    at[along] = position;
    at[across] = lineStart;
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    rect.size = size;
    rect.offset = {padding.left + at.x, -(padding.top + at.y)};
    position += size[along] + gap[along];
    longest = std::max(longest, position - gap[along]);
    lineThick = std::max(lineThick, size[across]);
  }
  glm::vec2 content{0, 0};
  content[along] = longest;
  content[across] = cells.empty() ? 0 : lineStart + lineThick;
  content += glm::vec2(padding.left + padding.right, padding.top + padding.bottom);

  if (auto* own = gameObject().GetComponent<UiRect>()) {
    // The size adds to the anchors' span, so the box comes out at the content's size.
    if (fitWidth) own->size.x = content.x - (own->anchorMax.x - own->anchorMin.x) * parent.w;
    if (fitHeight) own->size.y = content.y - (own->anchorMax.y - own->anchorMin.y) * parent.h;
  }
  return content;
}

TARVELO_REGISTER(UiPadding) {
  TARVELO_FIELDS(left, right, top, bottom);
}

TARVELO_ENUM(LayoutAxis, "Horizontal", "Vertical");

TARVELO_REGISTER(LayoutGroup) {
  TARVELO_FIELDS(startAxis, constraintCount, cellSize, spacing, padding, fitWidth, fitHeight);
}

}  // namespace tarvelo
