#pragma once
// Internal to the physics module and kits that extend it: one Bullet object and what it
// stands for.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace tarvelo {

class GameObject;

struct PhysicsBody {
  enum class Kind { Static, Dynamic, Kinematic, Trigger, AttachedTrigger, Character };

  uint32_t id = 0;
  Kind kind = Kind::Static;
  std::unique_ptr<btRigidBody> object;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ShapeData> shapes;
  GameObject* root = nullptr;         // the body's object, or the collider's for scenery
  Rigidbody* rb = nullptr;            // owner, or the body an attached trigger follows
  std::vector<Collider*> colliders;   // compound children in order (empty slots once gone)
  bool isTrigger = false;
  bool dead = false;
  bool inWorld = false;
  int layer = 0;
  uint64_t version = 0;               // transform version after our last write or read
  uint64_t flushStamp = 0;
  glm::vec3 com{0.0f};                // body origin in object space
  glm::vec3 attachPos{0.0f};          // attached trigger: pose relative to the followed body
  glm::quat attachRot{1, 0, 0, 0};
  glm::vec3 prevPos{0.0f}, currPos{0.0f};
  glm::quat prevRot{1, 0, 0, 0}, currRot{1, 0, 0, 0};
  // Velocities as the step began, so a collision reports how fast the two met rather than
  // what the solver left after the impact.
  btVector3 startLinear{0, 0, 0}, startAngular{0, 0, 0};
  // Settings last applied, to notice changed fields.
  float mass = -1;
  float drag = -1;
  float angularDrag = -1;
  bool useGravity = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  bool Moves() const { return kind == Kind::Dynamic; }
  bool StaticLike() const { return kind == Kind::Static || kind == Kind::Trigger; }
  Collider* ColliderAt(int child) const;
  // The layer it should be on: its object's; a trigger moving with a body keeps its own
  // object's layer (a zone that meets fewer layers than the car it rides on).
  int LayerNow() const;
};

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }

inline PhysicsBody* BodyOf(const btCollisionObject* o) {
  return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

}  // namespace tarvelo
