/*
 * Turns the component's operations into calls on its Bullet body. Most of them first fetch that
 * body through Live, which has pending bodies built, so a body activated a moment ago can be used
 * at once. While there is no body, velocities are held in the link and forces are dropped. Poses
 * come from the last simulated step unless the object's transform has changed since.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace tarvelo {
namespace {
// Null while inactive, and possibly during a step, when Flush builds nothing, so callers must
// handle it.
btRigidBody* Live(const Rigidbody& rb) {
  PhysicsWorld::Get().Flush();
  return rb.link->body ? rb.link->body->object.get() : nullptr;
}

// The simulated pose, unless the object was moved by hand since the body last saw it: then
// the body goes there at the next step, and that is the pose to report.
bool SimulatedPoseHolds(const Rigidbody& rb) {
  // Called only for its flush, which can set or clear link->body; it has to run before the link is
  // read below.
  Live(rb);
  return rb.link->body && rb.transform().Version() == rb.link->body->version;
}
}  // namespace

Rigidbody::~Rigidbody() {
  // With no body built this leaves the world alone, since Get() would create it on first use.
  if (link->body) PhysicsWorld::Get().RigidbodyDeactivated(*this);
}

void Rigidbody::OnActivated() { PhysicsWorld::Get().RigidbodyActivated(*this); }
void Rigidbody::OnDeactivated() { PhysicsWorld::Get().RigidbodyDeactivated(*this); }

btRigidBody* Rigidbody::BulletBody() const { return Live(*this); }

glm::vec3 Rigidbody::velocity() const {
  btRigidBody* b = Live(*this);
  return b ? ToGlm(b->getLinearVelocity()) : link->pendingVelocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (btRigidBody* b = Live(*this)) {
    // The factor scales each axis, so a locked one stays still: (3, 2, 0) with factor (1, 0, 1)
    // gives (3, 0, 0).
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    // Setting a velocity does not wake a sleeping body in Bullet, and a sleeping body is not
    // moved.
    b->activate(true);
  } else {
    link->pendingVelocity = v;
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  btRigidBody* b = Live(*this);
  return b ? ToGlm(b->getAngularVelocity()) : link->pendingAngular;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (btRigidBody* b = Live(*this)) {
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    b->activate(true);
  } else {
    link->pendingAngular = w;
  }
}

glm::vec3 Rigidbody::position() const {
  return SimulatedPoseHolds(*this) ? link->body->currPos : transform().Position();
}

glm::quat Rigidbody::rotation() const {
  return SimulatedPoseHolds(*this) ? link->body->currRot : transform().Rotation();
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& p) const {
  btRigidBody* b = Live(*this);
  if (!b) return link->pendingVelocity;
  // Bullet wants the offset from the centre of mass and adds spin cross offset: spin (0, 0, 2) at
  // offset (1, 0, 0) adds (0, 2, 0).
  return ToGlm(b->getVelocityInLocalPoint(ToBt(p) - b->getCenterOfMassPosition()));
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
  btRigidBody* b = Live(*this);
  if (!b || isKinematic) return;
  // The floor keeps the mass-scaled modes from vanishing at mass 0. At mass 2, an acceleration of
  // 3 becomes a force of 6.
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    // Forces add up until the next step, while impulses change the velocity immediately.
    case ForceMode::Force: b->applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: b->applyCentralForce(ToBt(f * m)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(ToBt(f * m)); break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
  btRigidBody* b = Live(*this);
  if (!b || isKinematic) return;
  // An offset from the centre of mass makes the push turn the body as well as move it.
  const btVector3 rel = ToBt(p) - b->getCenterOfMassPosition();
  const float m = std::max(mass, 1e-4f);
  const bool impulse = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
  const glm::vec3 scaled = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? f * m : f;
  if (impulse) b->applyImpulse(ToBt(scaled), rel);
  else b->applyForce(ToBt(scaled), rel);
  b->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
  btRigidBody* b = Live(*this);
  if (!b || isKinematic) return;
  switch (mode) {
    case ForceMode::Force: b->applyTorque(ToBt(t)); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Torque that gives this angular acceleration (or change) whatever the inertia.
      const btVector3 scaled = b->getInvInertiaTensorWorld().inverse() * ToBt(t);
      if (mode == ForceMode::Acceleration) b->applyTorque(scaled);
      else b->applyTorqueImpulse(scaled);
      break;
    }
  }
  b->activate(true);
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = Live(*this);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  // Bullet's setActivationState does not override DISABLE_DEACTIVATION, so without this test such
  // a body would lose its velocity yet stay awake.
  if (btRigidBody* b = Live(*this); b && b->getActivationState() != DISABLE_DEACTIVATION) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = Live(*this)) b->activate(true);
}

}  // namespace tarvelo
