#pragma once
// A simulated body. Settings are plain fields read before every physics step; velocities and
// forces go through operations because they act on the simulation directly.
// While the body is interpolated, its object's transform holds the drawn pose between steps
// (up to one step behind); position() and rotation() hold the simulated pose.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"

class btRigidBody;

namespace tarvelo {

struct PhysicsBody;

enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
  TARVELO_COMPONENT(Rigidbody)
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool interpolate = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  glm::vec3 centerOfMass{0.0f};  // object space

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const glm::vec3& w);
  glm::vec3 position() const;
  glm::quat rotation() const;
  // Velocity of the body at a world point.
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // The Bullet body (built on demand); empty while inactive. For kits that extend the physics.
  btRigidBody* BulletBody() const;

  void OnActivated() override;
  void OnDeactivated() override;
  ~Rigidbody() override;

  // Used by the physics world; a copied body starts unbuilt and at rest.
  struct Link {
    PhysicsBody* body = nullptr;
    glm::vec3 pendingVelocity{0.0f};
    glm::vec3 pendingAngular{0.0f};
  };
  Fresh<Link> link;
};

}  // namespace tarvelo
