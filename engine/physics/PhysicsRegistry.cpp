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
  for (const auto& [name, value] : named) info.values.emplace_back(name, static_cast<int>(value));
  Registry::AddEnum(typeid(RigidbodyConstraints), std::move(info));
  return true;
}();

// Collider is abstract, so its fields are added to each concrete collider.
template <class T>
void ColliderFields(TypeBuilder<T>& t) {
  t.Field("isTrigger", &T::isTrigger);
  t.Field("center", &T::center);
  t.Field("friction", &T::friction);
  t.Field("bounciness", &T::bounciness);
}

}  // namespace

TARVELO_REGISTER(Rigidbody) {
  t.Field("mass", &Rigidbody::mass);
  t.Field("drag", &Rigidbody::drag);
  t.Field("angularDrag", &Rigidbody::angularDrag);
  t.Field("useGravity", &Rigidbody::useGravity);
  t.Field("isKinematic", &Rigidbody::isKinematic);
  t.Field("interpolate", &Rigidbody::interpolate);
  t.Field("constraints", &Rigidbody::constraints);
  t.Field("centerOfMass", &Rigidbody::centerOfMass);
  t.Operation("Sleep", &Rigidbody::Sleep);
  t.Operation("WakeUp", &Rigidbody::WakeUp);
}

TARVELO_REGISTER(BoxCollider) {
  ColliderFields(t);
  t.Field("size", &BoxCollider::size);
}

TARVELO_REGISTER(SphereCollider) {
  ColliderFields(t);
  t.Field("radius", &SphereCollider::radius);
}

TARVELO_REGISTER(CapsuleCollider) {
  ColliderFields(t);
  t.Field("radius", &CapsuleCollider::radius);
  t.Field("height", &CapsuleCollider::height);
  t.Field("direction", &CapsuleCollider::direction);
}

TARVELO_REGISTER(MeshCollider) {
  ColliderFields(t);
  t.Field("vertices", &MeshCollider::vertices);
  t.Field("indices", &MeshCollider::indices);
  t.Field("convex", &MeshCollider::convex);
}

TARVELO_REGISTER(CharacterCapsule) {
  t.Field("center", &CharacterCapsule::center);
  t.Field("radius", &CharacterCapsule::radius);
  t.Field("height", &CharacterCapsule::height);
  t.Field("stepOffset", &CharacterCapsule::stepOffset);
  t.Field("slopeLimit", &CharacterCapsule::slopeLimit);
  t.Field("skinWidth", &CharacterCapsule::skinWidth);
  t.Field("collisionMask", &CharacterCapsule::collisionMask);
}

}  // namespace tarvelo
