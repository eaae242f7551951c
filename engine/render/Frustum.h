#pragma once
// The six planes of a camera's view volume, for skipping objects that cannot be seen.
#include <array>

#include <glm/glm.hpp>

namespace tarvelo {

struct BoundingSphere {
  glm::vec3 center{0};
  float radius = 0;
};

class Frustum {
 public:
  // From a projection * view matrix with GL's -1..1 clip depth.
  static Frustum FromMatrix(const glm::mat4& viewProjection);

  // Conservative: true when any part of the sphere may be inside.
  bool Intersects(const BoundingSphere& sphere) const;
  bool Intersects(const glm::vec3& boxMin, const glm::vec3& boxMax) const;

  // Planes as (normal, distance) with normals pointing inwards: dot(n, p) + d >= 0 inside.
  const std::array<glm::vec4, 6>& Planes() const { return planes_; }

 private:
  std::array<glm::vec4, 6> planes_{};
};

// A local bounding sphere carried through a placement (scale included).
BoundingSphere TransformSphere(const BoundingSphere& local, const glm::mat4& localToWorld);

}  // namespace tarvelo
