/*
 * Turns engine queries into Bullet tests and their results into RaycastHit. Both casts reject a
 * missing direction or distance, normalize the direction, cap the length and pass a QueryFilter
 * that decides which bodies count. Rays go to the Bullet world through RayCallback, while spheres
 * go through SweepConvex. Teleports are handed on to PhysicsWorld.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsWorld.h"

namespace tarvelo {

namespace {

constexpr float kLongest = 1.0e5f;

// Keeps the closest hit as its base does, and adds body filtering and the index of the compound
// child that was struck.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
      : ClosestRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return AcceptBody(BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), filter);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // Bullet marks a compound child with shape part -1 and puts its index in the triangle field;
    // for mesh hits that field is a real triangle, so child stays -1.
    child = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1 ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
  QueryFilter filter;
  int child = -1;
};

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit, QueryTriggers triggers, const GameObject* ignore) {
  const float len = glm::length(direction);
  // A near-zero direction cannot be normalized; hit is left untouched on this path.
  if (len < 1e-8f || maxDistance <= 0) return false;
  PhysicsWorld& pw = PhysicsWorld::Get();
  pw.SyncTransforms();
  // The default kInfinity would overflow a float once squared, so the end point stays within
  // kLongest.
  const float dist = std::min(maxDistance, kLongest);
  const glm::vec3 dir = direction / len;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  QueryFilter filter{layerMask, triggers == QueryTriggers::Collide, ignore, nullptr};
  RayCallback cb(from, to, filter);
  pw.Bullet().rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  // The fraction is of the capped length, not of the direction passed in: 0.25 of 40 gives 10.
  hit.distance = cb.m_closestHitFraction * dist;
  FillHit(BodyOf(cb.m_collisionObject), cb.child, hit);
  return true;
}

// Uses the longer overload's defaults, so triggers are ignored, and drops the hit details.
bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask) {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                         uint32_t layerMask, RaycastHit& hit, const GameObject* ignore) {
  const float len = glm::length(direction);
  if (len < 1e-8f || maxDistance <= 0) return false;
  const float dist = std::min(maxDistance, kLongest);
  // A zero or negative radius becomes a tiny sphere.
  btSphereShape sphere(std::max(radius, 1e-3f));
  float fraction = 0;
  // The false leaves triggers out, with no parameter to include them as Raycast has.
  QueryFilter filter{layerMask, false, ignore, nullptr};
  if (!SweepConvex(sphere, origin, origin + direction / len * dist, glm::quat(1, 0, 0, 0), filter, hit, fraction)) {
    return false;
  }
  hit.distance = fraction * dist;
  return true;
}

void Physics::Teleport(GameObject& object, const glm::vec3& position, std::optional<glm::quat> rotation) {
  PhysicsWorld::Get().Teleport(object, position, rotation.value_or(object.transform().Rotation()));
}

void Physics::Teleport(GameObject& object, const Transform& target) {
  PhysicsWorld::Get().Teleport(object, target.Position(), target.Rotation());
}

}  // namespace tarvelo
