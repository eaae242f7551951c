#pragma once
// A colour as four floats in 0..1. Scene files write it as "#rrggbb", "#rrggbbaa" or [r, g, b, a].
#include <glm/glm.hpp>

namespace tarvelo {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}
  explicit Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  glm::vec4 ToVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};

}  // namespace tarvelo
