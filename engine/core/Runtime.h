#pragma once
// The frame loop. One frame runs, in this order:
//   actions other threads posted (MainThreadQueue), first-frame hooks of new components, physics steps (fixed step, scaled time) with their
//   contacts, first-frame hooks again, every-frame hooks, routines, after-frame hooks,
//   end-of-frame routines, deferred destroys, a pending scene load.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"

namespace tarvelo {

class Component;
class GameObject;
class Scene;

// Engine services that hook into the frame (physics, rendering, tweens).
class System {
 public:
  virtual ~System() = default;
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void AfterPhysics(float /*alpha*/) {}
  virtual void Frame() {}
  virtual void AfterFrame() {}
  virtual void EndOfFrame() {}
  // Called before the objects of a scene are destroyed.
  virtual void SceneUnloading(Scene&) {}
  // Sets the system back to its start: a system added to the runtime is a single instance, and
  // ResetSingleInstances() (every runtime reset) calls this.
  virtual void Reset() {}
};

class Runtime {
 public:
  // Empties everything: scenes, objects, routines, time, then every single instance (systems
  // included) with ResetSingleInstances().
  static void Reset();
  static void Frame(double realDt);
  static void AddSystem(System* system);
  static void RemoveSystem(System* system);

  static void ApplicationPause(bool paused);
  static void ApplicationQuit();
  static bool QuitRequested();
  static void RequestQuit();

  // Fired when the application pauses (true) or resumes (false), and on quit.
  static SceneEvent<bool>& PauseEvent();
  static SceneEvent<>& QuitEvent();

  static int MaxPhysicsStepsPerFrame();
  static void SetMaxPhysicsStepsPerFrame(int steps);

  // Internal hooks for components and objects.
  static void ListComponent(Component& c);
  static void UnlistComponent(Component& c);
  static void UnlistFrame(Component& c);
  static void UnlistAfterFrame(Component& c);
  static void UnlistPhysics(Component& c);
  static void QueueFirstFrame(Component& c);
  static RoutineId StartRoutine(Component& owner, Routine routine);
  static RoutineId StartChildRoutine(Component* owner, Routine::Handle handle);
  static void StopRoutine(RoutineId id);
  static void StopRoutines(Component& owner);
  static bool RoutineDone(RoutineId id);
  static void QueueDestroy(GameObject* object, float delay);
  static void QueueDestroy(Component* component);
  static Scene& PersistentScene();
  static Scene* ActiveScene();
  static std::vector<Scene*> LoadedScenes();
  static void MoveToScene(GameObject& object, Scene& target);
  static Scene& NewScene(const std::string& name, int buildIndex);
  static void ForEachComponent(bool includeInactive, const std::function<void(Component&)>& fn);

  struct Counts {
    size_t frameHooks = 0;
    size_t routines = 0;
    size_t objects = 0;
  };
  static Counts Stats();
};

// The one instance of a system (the physics world, tweens, audio, input): made on first use,
// added to the runtime and never destroyed, since objects destroyed late at exit still reach
// it. Like every single instance it is set back by ResetSingleInstances().
template <class T>
T& SystemInstance() {
  static T* instance = [] {
    T* made = new T();
    Runtime::AddSystem(made);
    return made;
  }();
  return *instance;
}

}  // namespace tarvelo
