#pragma once
// Two-bone inverse kinematics (an arm or a leg): turns the upper and the lower bone so the end
// reaches a goal, bending toward a hint point. Pure geometry in world space; the caller turns
// the bones' transforms by the rotations it gives.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tarvelo {

struct TwoBoneResult {
  glm::quat upperTurn{1, 0, 0, 0};  // world rotation to put in front of the upper bone's
  glm::quat lowerTurn{1, 0, 0, 0};  // the same for the lower bone, after the upper one turned
  glm::vec3 reached{0.0f};          // where the end comes to lie
};

// `upper`, `lower`, `end`: the joints' world positions now. A goal out of reach stretches the
// chain straight toward it; one closer than the bones allow folds it as far as it goes. `hint`
// picks the side the middle joint bends to (the chain's present bend when it is on the line).
TwoBoneResult SolveTwoBone(const glm::vec3& upper, const glm::vec3& lower, const glm::vec3& end,
                           const glm::vec3& goal, const glm::vec3& hint);

// The shortest rotation taking direction `from` onto `to` (identity for a zero vector).
glm::quat RotationBetween(const glm::vec3& from, const glm::vec3& to);

}  // namespace tarvelo
