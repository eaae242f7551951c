#pragma once
#include "engine/physics/Collider.h"

namespace tarvelo {

class CapsuleCollider : public Collider {
  TARVELO_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // axis: 0 X, 1 Y, 2 Z

  void WorldBounds(glm::vec3& min, glm::vec3& max) const override;
  ShapeData MakeShape(const glm::vec3& scale) const override;
};

// Shared by the capsule collider and the character capsule.
ShapeData MakeCapsuleShape(float radius, float height, int direction, const glm::vec3& scale);

}  // namespace tarvelo
