/*
 * Places objects in a parent tree from local position, rotation and scale, and builds world
 * matrices only when they are read. The local setters end in MarkDirty, which flags the whole
 * subtree, and LocalToWorld rebuilds a flagged matrix from its parent's. World setters convert
 * into the parent's space and then go through the local ones. Reparenting updates both the parent
 * pointer and the parent's child list, which must agree.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace tarvelo {

// The walk does not stop at children that are already dirty, because their versions must rise too.
// Moving a parent with two leaf children adds 3 to moveCount_.
void Transform::MarkDirty() {
  ++version_;
  ++moveCount_;
  dirty_ = true;
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const glm::mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->LocalToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

// Composed from the quaternions, since the world matrix also has scale mixed into it.
glm::quat Transform::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::LossyScale() const {
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f));
}

// Needs an invertible matrix, so no scale here or in an ancestor may be zero on an axis.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(p, 1.0f));
}

void Transform::Rotate(const glm::vec3& localEulerDegrees) {
  SetLocalRotation(localRotation_ * FromEuler(localEulerDegrees));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 dir = target - Position();
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // Up crossed with forward gives right: (0,1,0) x (0,0,1) = (1,0,0).
  glm::vec3 right = glm::cross(up, dir);
  // Looking along up leaves no cross product, so +X stands in. A direction of (0,1,0) then gets
  // (0,0,-1) as its up.
  if (glm::length(right) < 1e-6f) right = glm::vec3(1, 0, 0);
  right = glm::normalize(right);
  const glm::vec3 realUp = glm::cross(dir, right);
  SetRotation(glm::quat_cast(glm::mat3(right, realUp, dir)));
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

// The walk starts at this transform, so it counts as its own child. SetParent relies on that to
// refuse a transform as its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return true;
  if (parent && parent->IsChildOf(*this)) return false;
  // Read before detaching, while the old parent still contributes to the world values.
  const glm::vec3 worldPos = Position();
  const glm::quat worldRot = Rotation();
  const glm::vec3 worldScale = LossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = parent_ ? glm::inverse(parent_->Rotation()) * worldRot : worldRot;
    // Divided per axis: a world scale of 2 under a parent scale of 4 is stored as 0.5.
    localScale_ = parent_ ? worldScale / parent_->LossyScale() : worldScale;
  }
  // The fields above were written directly, so the subtree is flagged here, before the owner is
  // told and may read the placement.
  MarkDirty();
  owner_->OnParentChanged();
  return true;
}

size_t Transform::SiblingIndex() const {
  if (!parent_) return 0;
  auto& siblings = parent_->children_;
  return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// An empty path gives this transform. The first child with a matching name is taken without
// backtracking: for "A/B" a second child named A is not searched.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children_) {
      if (child->gameObject().name == part) {
        next = child;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(const glm::quat& qIn) {
  // Inverse of FromEuler (yaw * pitch * roll); angles returned in [0, 360).
  const glm::quat q = glm::normalize(qIn);
  const glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]; forward is column 2, up is column 1.
  const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
  // Forward's y is -sin(pitch), because yaw leaves y alone and roll does not move forward.
  float pitch = std::asin(sinPitch);
  float yaw;
  float roll;
  if (std::abs(sinPitch) < 0.99999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // At a pitch of +90 or -90 yaw and roll turn about the same axis, so roll is set to 0 and yaw
    // takes the whole turn.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0;
  }
  auto wrap = [](float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // A tiny negative angle such as -0.0001 wraps to 359.9999 and is returned as 0.
    if (w >= 359.9995f) w = 0;
    return w;
  };
  return {wrap(glm::degrees(pitch)), wrap(glm::degrees(yaw)), wrap(glm::degrees(roll))};
}

}  // namespace tarvelo
