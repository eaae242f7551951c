/*
 * Declares a sphere collider whose bounds and Bullet shape both derive from one unscaled radius.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace tarvelo {

class SphereCollider : public Collider {
  TARVELO_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;

  void WorldBounds(glm::vec3& min, glm::vec3& max) const override;
  ShapeData MakeShape(const glm::vec3& scale) const override;
};

}  // namespace tarvelo
