/*
 * Decides which bodies a query may hit, sweeps convex shapes through the world and turns Bullet's
 * result into a RaycastHit. A sweep first brings bodies in line with their transforms, then lets
 * AcceptBody reject candidates before their shapes are tested. The nearest remaining hit is
 * translated from a compound child index back to a collider.
 */
#include "engine/physics/PhysicsQueries.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

// Filters and sweeps shared by the casts and the character capsule.
namespace tarvelo {

bool AcceptBody(const PhysicsBody* b, const QueryFilter& f) {
  if (!b || b->dead || b == f.self) return false;
  if (!(f.layerMask & (1u << (b->layer & 31)))) return false;
  if (b->isTrigger && !f.triggers) return false;
  // Climbs from the body's root, so ignoring an object also ignores bodies on its descendants.
  if (f.ignore) {
    for (const Transform* t = &b->root->transform(); t; t = t->Parent()) {
      if (&t->gameObject() == f.ignore) return false;
    }
  }
  return true;
}

void FillHit(const PhysicsBody* b, int child, RaycastHit& hit) {
  hit.collider = b->ColliderAt(child);
  hit.rigidbody = b->kind == PhysicsBody::Kind::Dynamic || b->kind == PhysicsBody::Kind::Kinematic ? b->rb : nullptr;
  if (hit.collider && !hit.rigidbody) hit.rigidbody = hit.collider->attachedRigidbody();
  hit.gameObject = hit.rigidbody ? &hit.rigidbody->gameObject() : (hit.collider ? &hit.collider->gameObject() : b->root);
}

namespace {

struct ConvexCallback : btCollisionWorld::ClosestConvexResultCallback {
  ConvexCallback(const btVector3& from, const btVector3& to, const QueryFilter& f, const btVector3& dir)
      : ClosestConvexResultCallback(from, to), filter(f), direction(dir) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return AcceptBody(BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), filter);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we already touch and move away from do not stop us.
    if (n.dot(direction) > -1e-4f) return 1;
    // A shape part of -1 marks a compound child, with its index in m_triangleIndex. Inside a
    // triangle mesh that field is a triangle number instead, which must not be taken for a child.
    child = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1 ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
  QueryFilter filter;
  btVector3 direction;
  int child = -1;
};

}  // namespace

bool SweepConvex(const btConvexShape& shape, const glm::vec3& from, const glm::vec3& to, const glm::quat& rotation,
                 const QueryFilter& filter, RaycastHit& hit, float& fraction) {
  PhysicsWorld& pw = PhysicsWorld::Get();
  pw.SyncTransforms();
  const btVector3 a = ToBt(from), b = ToBt(to);
  // Moves shorter than 1e-6 have no dependable direction to normalise; they count as no hit, and
  // the outputs stay untouched.
  if ((b - a).length2() < 1e-12f) return false;
  ConvexCallback cb(a, b, filter, (b - a).normalized());
  const btQuaternion q = ToBt(rotation);
  pw.Bullet().convexSweepTest(&shape, btTransform(q, a), btTransform(q, b), cb, 0.0f);
  if (!cb.hasHit()) return false;
  fraction = cb.m_closestHitFraction;
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  hit.distance = fraction * glm::length(to - from);
  FillHit(BodyOf(cb.m_hitCollisionObject), cb.child, hit);
  return true;
}

}  // namespace tarvelo
