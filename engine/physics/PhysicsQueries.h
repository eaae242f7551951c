#pragma once
// Internal: filtered Bullet queries shared by the casts and the character capsule.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Physics.h"

class btConvexShape;

namespace tarvelo {

struct PhysicsBody;

struct QueryFilter {
  uint32_t layerMask = Physics::kAllLayers;
  bool triggers = false;
  const GameObject* ignore = nullptr;  // an object and everything under it
  const PhysicsBody* self = nullptr;
};

bool AcceptBody(const PhysicsBody* body, const QueryFilter& filter);
void FillHit(const PhysicsBody* body, int child, RaycastHit& hit);
// Sweeps a convex shape; `fraction` is the share of the way travelled before the hit.
bool SweepConvex(const btConvexShape& shape, const glm::vec3& from, const glm::vec3& to, const glm::quat& rotation,
                 const QueryFilter& filter, RaycastHit& hit, float& fraction);

}  // namespace tarvelo
