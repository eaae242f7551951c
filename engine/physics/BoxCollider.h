#pragma once
#include "engine/physics/Collider.h"

namespace tarvelo {

class BoxCollider : public Collider {
  TARVELO_COMPONENT(BoxCollider)
 public:
  glm::vec3 size{1.0f};  // full size in the object's own space

  void WorldBounds(glm::vec3& min, glm::vec3& max) const override;
  ShapeData MakeShape(const glm::vec3& scale) const override;
};

}  // namespace tarvelo
