#pragma once
// Base of every collider. Colliders on an object with a Rigidbody, or on its children, form
// that body's shape; colliders with no Rigidbody above them are static scenery. A trigger
// never pushes anything: it reports enter, stay and exit to both objects instead.
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"

class btCollisionShape;

namespace tarvelo {

class Rigidbody;
struct PhysicsBody;

// Bullet shape plus whatever storage it points into (mesh data).
struct ShapeData {
  std::unique_ptr<btCollisionShape> shape;
  std::shared_ptr<void> storage;
};

class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other) = default;
  ~Collider() override;

  bool isTrigger = false;
  glm::vec3 center{0.0f};  // offset in the object's own space
  float friction = 0.6f;
  float bounciness = 0.0f;

  // The Rigidbody this collider moves with, if any.
  Rigidbody* attachedRigidbody() const;
  // Axis-aligned box around the collider in world space, from its settings.
  virtual void WorldBounds(glm::vec3& min, glm::vec3& max) const = 0;
  // The shape in the collider's own axes, sizes already multiplied by `scale`.
  virtual ShapeData MakeShape(const glm::vec3& scale) const = 0;
  // The character capsule drives a body of its own.
  virtual bool OwnsKinematicBody() const { return false; }

  void OnActivated() override;
  void OnDeactivated() override;

  // Used by the physics world; a copied collider starts unlinked.
  struct Link {
    PhysicsBody* body = nullptr;
    int child = -1;
  };
  Fresh<Link> link;

 protected:
  // World-space box of a local box (center, half size) under this object's transform.
  void LocalBoxToWorld(const glm::vec3& c, const glm::vec3& half, glm::vec3& min, glm::vec3& max) const;
};

}  // namespace tarvelo
