#include "engine/physics/CharacterCapsule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsWorld.h"

namespace tarvelo {

void CharacterCapsule::WorldBounds(glm::vec3& min, glm::vec3& max) const {
  LocalBoxToWorld(center, glm::vec3(radius, std::max(radius, height * 0.5f), radius), min, max);
}

ShapeData CharacterCapsule::MakeShape(const glm::vec3& scale) const {
  return MakeCapsuleShape(radius, height, 1, scale);
}

bool CharacterCapsule::Sweep(glm::vec3& pos, const glm::vec3& delta, glm::vec3& normal, glm::vec3* point) const {
  const float len = glm::length(delta);
  if (len < 1e-6f) return false;
  // Sweep a slightly thinner capsule so touching walls do not catch the sweep.
  const glm::vec3 scale = gameObject().transform().LossyScale();
  ShapeData shape = MakeCapsuleShape(std::max(0.01f, radius - skinWidth), height - 2 * skinWidth, 1, scale);
  QueryFilter filter{collisionMask & Physics::CollisionMask(gameObject().layer), false, nullptr, link->body};
  RaycastHit hit;
  float fraction = 1;
  if (!SweepConvex(*static_cast<btConvexShape*>(shape.shape.get()), pos, pos + delta, glm::quat(1, 0, 0, 0), filter,
                   hit, fraction)) {
    pos += delta;
    return false;
  }
  const float travel = std::max(0.0f, fraction * len - skinWidth);
  pos += delta / len * travel;
  normal = hit.normal;
  if (point) *point = hit.point;
  return true;
}

uint32_t CharacterCapsule::Move(const glm::vec3& displacement) {
  PhysicsWorld::Get().Flush();
  Transform& t = transform();
  const glm::vec3 offset = t.Rotation() * (t.LossyScale() * center);
  const glm::vec3 start = t.Position() + offset;
  const float minGroundY = std::cos(glm::radians(slopeLimit));
  const glm::vec3 horizontal(displacement.x, 0, displacement.z);
  const bool walking = glm::length(horizontal) > 1e-6f;
  const float bottom = start.y - 0.5f * height * std::abs(t.LossyScale().y);

  struct Outcome {
    glm::vec3 pos;
    uint32_t flags = CollisionNone;
    bool steepLanding = false;  // came down onto something too steep to stand on
  };
  // Up by `stepUp` (plus any upward part of the move), across sliding along what blocks,
  // then down: the step-up undone, the downward part, and a snap onto close ground.
  auto attempt = [&](float stepUp) {
    Outcome o{start};
    glm::vec3& pos = o.pos;
    glm::vec3 n(0);
    const float up = stepUp + std::max(0.0f, displacement.y);
    float climbed = 0;
    if (up > 0) {
      const float before = pos.y;
      if (Sweep(pos, glm::vec3(0, up, 0), n)) o.flags |= CollisionAbove;
      climbed = pos.y - before;
    }
    glm::vec3 remaining = horizontal;
    for (int i = 0; i < 4 && glm::length(remaining) > 1e-6f; ++i) {
      const glm::vec3 before = pos;
      if (!Sweep(pos, remaining, n)) break;
      if (n.y < minGroundY) o.flags |= CollisionSides;
      remaining -= pos - before;
      glm::vec3 wall = n.y < minGroundY ? glm::vec3(n.x, 0, n.z) : n;
      if (glm::length(wall) < 1e-6f) break;
      wall = glm::normalize(wall);
      remaining -= wall * glm::dot(remaining, wall);
    }
    const float allowed = std::min(climbed, stepUp) + std::max(0.0f, -displacement.y);
    const float down = allowed + (isGrounded ? stepOffset : 0.0f);
    if (down > 0) {
      glm::vec3 probe = pos;
      glm::vec3 touched(0);
      if (Sweep(probe, glm::vec3(0, -down, 0), n, &touched)) {
        // The edge of a step within reach carries the capsule like flat ground.
        const bool stepEdge = stepUp > 0 && touched.y <= bottom + stepOffset + skinWidth;
        if (n.y >= minGroundY || stepEdge) {
          o.flags |= CollisionBelow;
          pos = probe;
        } else {
          pos.y -= std::min(pos.y - probe.y, allowed);
          o.flags |= CollisionSides;
          o.steepLanding = true;
        }
      } else {
        pos.y -= allowed;
      }
    }
    return o;
  };

  Outcome result = attempt(walking ? stepOffset : 0.0f);
  // Stepping up only counts when it ends standing on something: a rounded bottom caught on
  // the edge of a higher step would otherwise creep up it.
  if (walking && result.steepLanding && result.pos.y > start.y + std::max(0.0f, displacement.y) + 1e-3f) {
    result = attempt(0.0f);
  }
  isGrounded = (result.flags & CollisionBelow) != 0;
  collisionFlags = result.flags;
  const float dt = Time::InPhysicsStep() ? Time::FixedDeltaTime() : std::max(Time::DeltaTime(), 1e-6f);
  velocity = (result.pos - start) / dt;
  t.SetPosition(result.pos - offset);
  return result.flags;
}

}  // namespace tarvelo
