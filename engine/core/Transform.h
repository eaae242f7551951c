#pragma once
// Placement of an object: local position, rotation and scale under an optional parent.
// Axes: +X right, +Y up, +Z forward. Euler angles are degrees, applied Z, then X, then Y
// (roll, pitch, yaw), so a yaw of +90 turns forward (+Z) to the right (+X).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"

namespace tarvelo {

class GameObject;

class Transform : public Tracked {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  glm::vec3 LocalPosition() const { return localPosition_; }
  glm::quat LocalRotation() const { return localRotation_; }
  glm::vec3 LocalScale() const { return localScale_; }
  glm::vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }
  void SetLocalScale(const glm::vec3& s);

  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 EulerAngles() const { return ToEuler(Rotation()); }
  glm::vec3 LossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

  const glm::mat4& LocalToWorld() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

  void Translate(const glm::vec3& worldOffset) { SetPosition(Position() + worldOffset); }
  void Rotate(const glm::vec3& localEulerDegrees);
  void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));

  Transform* Parent() const { return parent_; }
  // Keeps the world placement unless told otherwise. Refuses a parent inside its own subtree.
  bool SetParent(Transform* parent, bool worldPositionStays = true);
  size_t ChildCount() const { return children_.size(); }
  Transform* Child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<Transform*>& Children() const { return children_; }
  size_t SiblingIndex() const;
  // A child by name or by a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform& Root();

  static glm::quat FromEuler(const glm::vec3& degrees);
  static glm::vec3 ToEuler(const glm::quat& q);

  // Bumped on every change of this transform or an ancestor; lets caches notice moves.
  uint64_t Version() const { return version_; }
  // How many transform changes there have been anywhere: a cheap "did anything move" check.
  static uint64_t MoveCount() { return moveCount_; }

 private:
  friend class GameObject;
  void MarkDirty();
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable bool dirty_ = true;
  uint64_t version_ = 0;
  static inline uint64_t moveCount_ = 0;
};

}  // namespace tarvelo
