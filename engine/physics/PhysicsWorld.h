#pragma once
// The physics service: one Bullet world stepped by the runtime's fixed steps.
// A step runs: pending bodies built, settings and moved transforms synced, Bullet stepped,
// simulated poses written into the transforms, after-step listeners, then the contacts of
// the step dispatched to the components of both objects. Bodies created or destroyed while a
// step or its dispatch runs are built or removed right after it. After the steps of a frame,
// interpolated bodies get their drawn pose (see Rigidbody.h).
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/Runtime.h"

class btDiscreteDynamicsWorld;

namespace tarvelo {

class Collider;
class Rigidbody;
class GameObject;
struct WorldState;

class PhysicsWorld : public System {
 public:
  // The one world (a SystemInstance): created and added to the runtime on first use.
  static PhysicsWorld& Get();

  void PhysicsStep(float dt) override;
  void AfterPhysics(float alpha) override;
  void Reset() override;
  // A scene going away ends its objects' contacts without exits: nothing of it is left to
  // hear them, and what stays should not react to a teardown.
  void SceneUnloading(Scene& scene) override;

  // Builds and removes pending bodies now, unless a step is running.
  void Flush();
  // Flush, then bring bodies to where their objects were moved since the last step (queries
  // call this so they see the world as the game last placed it).
  void SyncTransforms();
  bool InStep() const;
  btDiscreteDynamicsWorld& Bullet();
  // Bumped whenever the Bullet world is rebuilt: pointers into it from before are gone.
  uint64_t Generation() const;

  // Runs after each step's poses are written and before its contacts are dispatched.
  using StepListener = std::function<void(float dt)>;
  int AddStepListener(StepListener listener);
  void RemoveStepListener(int id);

  // Body count and contact pairs, for tests and diagnostics.
  size_t BodyCount() const;

  // Called by colliders and bodies.
  void ColliderActivated(Collider& c);
  void ColliderDeactivated(Collider& c);
  void RigidbodyActivated(Rigidbody& rb);
  void RigidbodyDeactivated(Rigidbody& rb);
  void Teleport(GameObject& object, const glm::vec3& position, const glm::quat& rotation);
  WorldState& State();

 private:
  template <class T>
  friend T& SystemInstance();
  PhysicsWorld();
  std::unique_ptr<WorldState> s_;
};

}  // namespace tarvelo
