#pragma once
// The walking figure's controller: a kinematic capsule moved by Move(), which slides along
// walls, climbs steps up to `stepOffset` and snaps down onto the ground it walks off onto.
// It takes part in trigger contacts like any collider and pushes nothing on its own.
#include <cstdint>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace tarvelo {

enum CollisionFlags : uint32_t { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

class CharacterCapsule : public Collider {
  TARVELO_COMPONENT(CharacterCapsule)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;  // degrees; steeper ground is a wall
  float skinWidth = 0.02f;
  uint32_t collisionMask = Physics::kAllLayers;

  // Outputs of the last Move().
  bool isGrounded = false;
  uint32_t collisionFlags = CollisionNone;
  glm::vec3 velocity{0.0f};

  // Moves by a world displacement this step; returns the collision flags.
  uint32_t Move(const glm::vec3& displacement);

  bool OwnsKinematicBody() const override { return true; }
  void WorldBounds(glm::vec3& min, glm::vec3& max) const override;
  ShapeData MakeShape(const glm::vec3& scale) const override;

 private:
  // Moves `pos` along `delta` until something blocks; true with the blocking normal (and
  // the touched point) when something does.
  bool Sweep(glm::vec3& pos, const glm::vec3& delta, glm::vec3& normal, glm::vec3* point = nullptr) const;
};

}  // namespace tarvelo
