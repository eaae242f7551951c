#include "engine/animation/TwoBoneIk.h"

#include <algorithm>
#include <cmath>

namespace tarvelo {

namespace {

constexpr float kTiny = 1e-6f;

// Any unit vector at right angles to `v`.
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
  const glm::vec3 axis = std::fabs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, axis));
}

}  // namespace

glm::quat RotationBetween(const glm::vec3& from, const glm::vec3& to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < kTiny || lt < kTiny) return {1, 0, 0, 0};
  const glm::vec3 a = from / lf, b = to / lt;
  const float d = glm::dot(a, b);
  if (d > 1 - 1e-7f) return {1, 0, 0, 0};
  if (d < -1 + 1e-6f) return glm::angleAxis(glm::pi<float>(), AnyPerpendicular(a));
  const glm::vec3 c = glm::cross(a, b);
  return glm::normalize(glm::quat(1 + d, c.x, c.y, c.z));
}

TwoBoneResult SolveTwoBone(const glm::vec3& upper, const glm::vec3& lower, const glm::vec3& end,
                           const glm::vec3& goal, const glm::vec3& hint) {
  TwoBoneResult out;
  const float upperLen = glm::length(lower - upper);
  const float lowerLen = glm::length(end - lower);
  glm::vec3 toGoal = goal - upper;
  float reach = glm::length(toGoal);
  if (upperLen < kTiny || lowerLen < kTiny || reach < kTiny) {
    out.reached = end;
    return out;
  }
  const glm::vec3 dir = toGoal / reach;
  // Never quite straight, never folded through itself: the elbow keeps a side to bend to.
  reach = std::clamp(reach, std::fabs(upperLen - lowerLen) + 1e-4f, upperLen + lowerLen - 1e-4f);

  // The side to bend to: the hint's offset from the line to the goal, else the present bend.
  glm::vec3 side = (hint - upper) - dir * glm::dot(hint - upper, dir);
  if (glm::length(side) < 1e-4f) side = (lower - upper) - dir * glm::dot(lower - upper, dir);
  side = glm::length(side) < 1e-4f ? AnyPerpendicular(dir) : glm::normalize(side);

  // The law of cosines gives the angle at the upper joint.
  const float cosUpper =
      std::clamp((upperLen * upperLen + reach * reach - lowerLen * lowerLen) / (2 * upperLen * reach), -1.0f, 1.0f);
  const float sinUpper = std::sqrt(std::max(0.0f, 1 - cosUpper * cosUpper));
  const glm::vec3 newLower = upper + upperLen * (cosUpper * dir + sinUpper * side);

  out.upperTurn = RotationBetween(lower - upper, newLower - upper);
  const glm::vec3 movedEnd = upper + out.upperTurn * (end - upper);
  out.reached = upper + dir * reach;
  out.lowerTurn = RotationBetween(movedEnd - newLower, out.reached - newLower);
  return out;
}

}  // namespace tarvelo
