// The collider shapes.
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/SphereCollider.h"

namespace tarvelo {
namespace {
// Absolute values make mirrored scales count by size: (1, -3, 2) gives 3.
float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
}  // namespace

void BoxCollider::WorldBounds(glm::vec3& min, glm::vec3& max) const { LocalBoxToWorld(center, size * 0.5f, min, max); }

ShapeData BoxCollider::MakeShape(const glm::vec3& scale) const {
  // The floor keeps a flat box from having zero thickness: size (2, 0, 4) at scale (1, 1, -0.5)
  // gives half extents (1, 0.001, 1). The center is not part of the shape.
  const glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(1e-3f));
  return {std::make_unique<btBoxShape>(ToBt(half)), nullptr};
}

void SphereCollider::WorldBounds(glm::vec3& min, glm::vec3& max) const {
  const Transform& t = gameObject().transform();
  // Same largest-axis rule as MakeShape, since a sphere cannot stretch: radius 0.5 at scale (1, 2,
  // 1) reaches 1 in each direction.
  const float r = radius * MaxAbs(t.LossyScale());
  const glm::vec3 c = t.TransformPoint(center);
  min = c - glm::vec3(r);
  max = c + glm::vec3(r);
}

ShapeData SphereCollider::MakeShape(const glm::vec3& scale) const {
  return {std::make_unique<btSphereShape>(std::max(1e-3f, radius * MaxAbs(scale))), nullptr};
}

ShapeData MakeCapsuleShape(float radius, float height, int direction, const glm::vec3& scale) {
  const int axis = std::clamp(direction, 0, 2);
  const glm::vec3 s = glm::abs(scale);
  const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  const float r = std::max(1e-3f, radius * across);
  // Bullet's capsule height excludes the round caps, so both radii come off. Radius 0.5, height 2,
  // direction 1 and scale (1, 3, 2) give r = 1 and h = 6 - 2 = 4. A height below the diameter
  // leaves h = 0, a sphere.
  const float h = std::max(0.0f, height * s[axis] - 2 * r);
  std::unique_ptr<btCollisionShape> shape;
  if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, h);
  else if (axis == 1) shape = std::make_unique<btCapsuleShape>(r, h);
  else shape = std::make_unique<btCapsuleShapeZ>(r, h);
  return {std::move(shape), nullptr};
}

void CapsuleCollider::WorldBounds(glm::vec3& min, glm::vec3& max) const {
  glm::vec3 half(radius);
  // The half length never drops below the radius, matching the sphere that a short capsule
  // becomes.
  half[std::clamp(direction, 0, 2)] = std::max(radius, height * 0.5f);
  LocalBoxToWorld(center, half, min, max);
}

ShapeData CapsuleCollider::MakeShape(const glm::vec3& scale) const {
  return MakeCapsuleShape(radius, height, direction, scale);
}

void MeshCollider::WorldBounds(glm::vec3& min, glm::vec3& max) const {
  const Transform& t = gameObject().transform();
  // Starting inverted lets the first vertex replace both corners.
  min = glm::vec3(3e38f);
  max = glm::vec3(-3e38f);
  for (const glm::vec3& v : vertices) {
    const glm::vec3 w = t.TransformPoint(v + center);
    min = glm::min(min, w);
    max = glm::max(max, w);
  }
  if (vertices.empty()) min = max = t.Position();
}

namespace {
// Bullet's index array keeps pointers into these buffers instead of copying them, so this storage
// must live as long as the shape that uses it.
struct MeshStorage {
  std::vector<btVector3> points;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};
}  // namespace

ShapeData MeshCollider::MakeShape(const glm::vec3& scale) const {
  Rigidbody* rb = attachedRigidbody();
  // Bullet's BVH triangle mesh is for bodies that are not simulated dynamically, so a
  // non-kinematic body gets a convex hull even when convex is off.
  const bool moving = rb && !rb->isKinematic;
  // Integer division drops an incomplete last triangle: 7 indices make 2 triangles and use 6.
  const size_t triangles = indices.size() / 3;
  if (convex || moving || triangles == 0) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update, which recalcLocalAabb then does once for all the
    // points.
    for (const glm::vec3& v : vertices) hull->addPoint(ToBt(v * scale), false);
    if (vertices.empty()) hull->addPoint(btVector3(0, 0, 0), false);
    hull->recalcLocalAabb();
    return {std::move(hull), nullptr};
  }
  auto storage = std::make_shared<MeshStorage>();
  for (const glm::vec3& v : vertices) storage->points.push_back(ToBt(v * scale));
  for (size_t i = 0; i < triangles * 3; ++i) {
    storage->indices.push_back(static_cast<int>(std::min<size_t>(indices[i], vertices.size() - 1)));
  }
  // Both vectors must be full by now, because a later push_back could reallocate them and leave
  // these pointers dangling. The vertex stride is a whole btVector3, including its fourth, unused
  // component.
  storage->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(triangles), storage->indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(storage->points.size()), &storage->points[0][0], static_cast<int>(sizeof(btVector3)));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(storage->array.get(), true);
  // Handing the storage back with the shape keeps the buffers alive after this method returns.
  return {std::move(shape), storage};
}

}  // namespace tarvelo
