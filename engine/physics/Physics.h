#pragma once
// Queries and commands on the physics world: ray and sphere casts, teleports, layers.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelo {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  // The body's object when the collider moves with a Rigidbody, else the collider's object.
  GameObject* gameObject = nullptr;
};

enum class QueryTriggers { Ignore, Collide };

class Physics {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  static constexpr float kInfinity = 3.0e38f;

  // Closest hit along a ray. `ignore` skips that object and everything under it.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      uint32_t layerMask, RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Ignore,
                      const GameObject* ignore = nullptr);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                      uint32_t layerMask = kAllLayers);
  // A sphere swept along a ray; the hit distance is how far its centre travels.
  static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                         uint32_t layerMask, RaycastHit& hit, const GameObject* ignore = nullptr);

  // Moves an object and its body at once and clears its velocity (no interpolation smear).
  // Without a rotation the object keeps its own.
  static void Teleport(GameObject& object, const glm::vec3& position,
                       std::optional<glm::quat> rotation = std::nullopt);
  // To the placement of another object.
  static void Teleport(GameObject& object, const Transform& target);

  static glm::vec3 Gravity();
  static void SetGravity(const glm::vec3& g);

  // 32 layers; every pair collides unless told otherwise.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static uint32_t CollisionMask(int layer);
  static int NameToLayer(std::string_view name);  // -1 when unnamed
  static std::string LayerToName(int layer);
  static void SetLayerName(int layer, std::string name);
  // A mask of the named layers (unknown names add nothing).
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace tarvelo
