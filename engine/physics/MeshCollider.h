#pragma once
// Triangles given as data (object space). Concave meshes belong to static scenery; a moving
// body gets the convex hull of the vertices instead (set `convex`).
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace tarvelo {

class MeshCollider : public Collider {
  TARVELO_COMPONENT(MeshCollider)
 public:
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
  bool convex = false;

  void WorldBounds(glm::vec3& min, glm::vec3& max) const override;
  ShapeData MakeShape(const glm::vec3& scale) const override;
};

}  // namespace tarvelo
