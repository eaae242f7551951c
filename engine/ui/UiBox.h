#pragma once
// An axis-aligned rectangle: x, y of the bottom-left corner, width and height.
#include <algorithm>

#include <glm/vec2.hpp>

namespace tarvelo {

struct UiBox {
  float x = 0, y = 0, w = 0, h = 0;

  float Right() const { return x + w; }
  float Top() const { return y + h; }
  glm::vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  UiBox Scaled(float s) const { return {x * s, y * s, w * s, h * s}; }
  // Grown about its centre so neither side is shorter than `minSide`.
  UiBox AtLeast(float minSide) const {
    const float nw = std::max(w, minSide), nh = std::max(h, minSide);
    return {x - (nw - w) * 0.5f, y - (nh - h) * 0.5f, nw, nh};
  }
  UiBox Intersect(const UiBox& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(Right(), o.Right()), y1 = std::min(Top(), o.Top());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  bool operator==(const UiBox&) const = default;
};

}  // namespace tarvelo
