#pragma once
// Base of every component. The runtime calls the hooks at fixed moments:
//   OnCreated        once, when the object first becomes active in the hierarchy
//   OnActivated      each time the component becomes active and enabled
//   OnFirstFrame     once, before its first every-frame hook
//   OnFrame          every frame;  OnAfterFrame after every frame;  OnPhysicsStep every step
//   OnTriggerEnter/Stay/Exit, OnCollisionEnter   contacts, after the physics step
//   OnDeactivated    each time it stops being active and enabled
//   OnDestroyed      once, when the object or component is destroyed
//   OnApplicationPause, OnApplicationQuit
//   OnAnimatorIK     from the Animator of the same object, after it posed the figure and before
//                    it solves the inverse-kinematics goals (only while its ikPass is on)
// The every-frame, after-frame and physics hooks cost nothing for components that do not
// override them: the base versions take the component off their list on the first call.
#include <memory>
#include <string>

#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace tarvelo {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Tracked {
 public:
  Component() = default;
  // A copy carries the settings (enabled), never the identity or its life in the runtime.
  Component(const Component&) = default;
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return active_; }

  virtual void OnCreated() {}
  virtual void OnActivated() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame();
  virtual void OnAfterFrame();
  virtual void OnPhysicsStep();
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnDeactivated() {}
  virtual void OnDestroyed() {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationQuit() {}
  virtual void OnAnimatorIK(int /*layer*/) {}

  // Starts a routine at once; it runs until its first wait before this returns.
  // Returns 0 (and drops the routine) when the object is not active.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // A fresh copy of the same type with the same settings (used to copy templates).
  virtual std::unique_ptr<Component> CloneComponent() const = 0;
  virtual const char* TypeName() const = 0;

 private:
  friend class GameObject;
  friend class Runtime;
  friend struct RuntimeAccess;
  void Activate();
  void Deactivate();
  void RunFirstFrame();

  bool enabled_ = true;
  // Its life in the runtime; a copy belongs to no object yet and has not started.
  Fresh<GameObject*> owner_;
  Fresh<bool> created_;
  Fresh<bool> started_;
  Fresh<bool> startQueued_;
  Fresh<bool> active_;
  Fresh<bool> destroyed_;
  Fresh<bool> startedRoutine_;
  // Positions in the runtime's hook lists (-1: not listed) and which hooks are overridden.
  Fresh<int> frameSlot_{-1};
  Fresh<int> afterFrameSlot_{-1};
  Fresh<int> physicsSlot_{-1};
  Fresh<bool> hasFrame_{true};
  Fresh<bool> hasAfterFrame_{true};
  Fresh<bool> hasPhysics_{true};
};

// Put inside every concrete component class: gives it its type name and its copy.
#define TARVELO_COMPONENT(Type)                                                          \
 public:                                                                                 \
  std::unique_ptr<::tarvelo::Component> CloneComponent() const override {                \
    return std::make_unique<Type>(*this);                                                \
  }                                                                                      \
  const char* TypeName() const override { return #Type; }                                \
  static constexpr const char* StaticTypeName() { return #Type; }                          \
                                                                                         \
 private:

}  // namespace tarvelo
