#pragma once
// What a collision-enter hook receives: the other side and where the two touched.
#include <glm/glm.hpp>
#include <vector>

namespace tarvelo {

class Collider;
class Rigidbody;
class GameObject;

struct ContactPoint {
  glm::vec3 point{0.0f};
  // Points away from the other collider, toward the receiver.
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float separation = 0;  // negative while penetrating
};

struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other body, empty for static scenery
  GameObject* gameObject = nullptr;
  std::vector<ContactPoint> contacts;
  // Velocity of the receiver minus that of the other side at the first contact.
  glm::vec3 relativeVelocity{0.0f};
};

}  // namespace tarvelo
