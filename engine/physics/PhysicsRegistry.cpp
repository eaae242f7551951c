// Scene fields of the physics components.
#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace tarvelo {
namespace {

// The constraint flags a scene may name: none, single axes, and the position, rotation and
// all-axes groups.
[[maybe_unused]] const bool kConstraintNames = [] {
  using C = RigidbodyConstraints;
  EnumInfo info{"RigidbodyConstraints", {}};
  const std::pair<const char*, C> named[] = {
      {"None", C::None},
      {"FreezePositionX", C::FreezePositionX},
      {"FreezePositionY", C::FreezePositionY},
      {"FreezePositionZ", C::FreezePositionZ},
      {"FreezeRotationX", C::FreezeRotationX},
      {"FreezeRotationY", C::FreezeRotationY},
      {"FreezeRotationZ", C::FreezeRotationZ},
      {"FreezePosition", C::FreezePosition},
      {"FreezeRotation", C::FreezeRotation},
      {"FreezeAll", C::FreezeAll},
  };
  // Each value goes in as a plain int under the exact name listed above. A flag added to
  // RigidbodyConstraints stays unknown to scenes until it gets a row in that table.
  for (const auto& [name, value] : named) info.values.emplace_back(name, static_cast<int>(value));
  // This happens during static initialisation, when the lambda sets kConstraintNames. The constant
  // holds nothing of use; it exists so that the lambda runs once.
  Registry::AddEnum(typeid(RigidbodyConstraints), std::move(info));
  return true;
}();

// Collider is abstract, so its fields are added to each concrete collider.
template <class T>
void ColliderFields(TypeBuilder<T>& t) {
  // These four are the fields PhysicsWorld reads from every collider it builds. A field placed
  // here reaches all collider types that call this helper, so a field of one shape belongs in that
  // type's own block.
  TARVELO_FIELDS(isTrigger, center, friction, bounciness);
}

}  // namespace

// Sizes of bodies and shapes a physics world can hold: nothing negative, nothing beyond a world.
constexpr float kMaxShape = 1e5f;

TARVELO_REGISTER(Rigidbody) {
  TARVELO_FIELDS(mass, drag, angularDrag, useGravity, isKinematic, interpolate, constraints, centerOfMass);
  t.Range("mass", &Rigidbody::mass, 1e-3f, 1e7f);
  t.Range("drag", &Rigidbody::drag, 0.0f, 1e4f);
  t.Range("angularDrag", &Rigidbody::angularDrag, 0.0f, 1e4f);
  TARVELO_OPERATIONS(Sleep, WakeUp);
}

TARVELO_REGISTER(BoxCollider) {
  ColliderFields(t);
  TARVELO_FIELDS(size);
  t.Range("size", &BoxCollider::size, 0.0f, kMaxShape);
}

TARVELO_REGISTER(SphereCollider) {
  ColliderFields(t);
  TARVELO_FIELDS(radius);
  t.Range("radius", &SphereCollider::radius, 0.0f, kMaxShape);
}

TARVELO_REGISTER(CapsuleCollider) {
  ColliderFields(t);
  TARVELO_FIELDS(radius, height, direction);
  t.Range("radius", &CapsuleCollider::radius, 0.0f, kMaxShape);
  t.Range("height", &CapsuleCollider::height, 0.0f, kMaxShape);
}

TARVELO_REGISTER(MeshCollider) {
  ColliderFields(t);
  TARVELO_FIELDS(vertices, indices, convex);
}

TARVELO_REGISTER(CharacterCapsule) {
  TARVELO_FIELDS(center, radius, height, stepOffset, slopeLimit, skinWidth, collisionMask);
}

}  // namespace tarvelo
