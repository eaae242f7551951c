/*
 * Extracts six clip planes from a view-projection matrix and tests spheres and boxes against them;
 * TransformSphere carries local bounds through a placement for such a test.
 */
#include "engine/render/Frustum.h"

#include <algorithm>
#include <cmath>

namespace tarvelo {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  // Clip space keeps x, y and z between -w and w, so each plane is the w row plus or minus another
  // row.
  f.planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (glm::vec4& p : f.planes_) {
    const float len = glm::length(glm::vec3(p));
    // Unit normals make the plane equation a true distance, which the sphere test compares with
    // the radius.
    if (len > 0) p /= len;
  }
  return f;
}

bool Frustum::Intersects(const BoundingSphere& s) const {
  for (const glm::vec4& p : planes_) {
    if (glm::dot(glm::vec3(p), s.center) + p.w < -s.radius) return false;
  }
  return true;
}

bool Frustum::Intersects(const glm::vec3& lo, const glm::vec3& hi) const {
  for (const glm::vec4& p : planes_) {
    // The box corner furthest along the plane's inward normal.
    const glm::vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
    if (glm::dot(glm::vec3(p), far) + p.w < 0) return false;
  }
  return true;
}

BoundingSphere TransformSphere(const BoundingSphere& local, const glm::mat4& m) {
  const float sx = glm::dot(glm::vec3(m[0]), glm::vec3(m[0]));
  const float sy = glm::dot(glm::vec3(m[1]), glm::vec3(m[1]));
  const float sz = glm::dot(glm::vec3(m[2]), glm::vec3(m[2]));
  // The largest axis scale keeps the sphere enclosing: scale (1, 2, 3) turns radius 0.5 into 1.5.
  return {glm::vec3(m * glm::vec4(local.center, 1)), local.radius * std::sqrt(std::max({sx, sy, sz}))};
}

}  // namespace tarvelo
