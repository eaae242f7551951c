/*
 * Reports a collider's activation, deactivation and destruction to the physics world, finds the
 * Rigidbody it moves with, and turns a box in its own space into a world box for the collider
 * kinds.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace tarvelo {

Collider::~Collider() {
  if (link->body) PhysicsWorld::Get().ColliderDeactivated(*this);
}

void Collider::OnActivated() { PhysicsWorld::Get().ColliderActivated(*this); }
void Collider::OnDeactivated() { PhysicsWorld::Get().ColliderDeactivated(*this); }

Rigidbody* Collider::attachedRigidbody() const {
  if (link->body && link->body->rb) return link->body->rb;
  for (Transform* t = &gameObject().transform(); t; t = t->Parent()) {
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>()) {
      if (rb->isActiveAndEnabled()) return rb;
    }
  }
  return nullptr;
}

void Collider::LocalBoxToWorld(const glm::vec3& c, const glm::vec3& half, glm::vec3& min, glm::vec3& max) const {
  const glm::mat4& m = gameObject().transform().LocalToWorld();
  // Starts inverted so that the first corner sets both bounds. All eight corners are needed, since
  // under rotation any of them can be the outermost.
  min = glm::vec3(3e38f);
  max = glm::vec3(-3e38f);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner = c + half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1));
    min = glm::min(min, w);
    max = glm::max(max, w);
  }
}

}  // namespace tarvelo
