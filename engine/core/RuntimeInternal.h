#pragma once
// What the files of the frame loop share and nothing else includes: the runtime's state, the
// scene list, and the accessors to the private parts of components, objects and scenes.
//   Runtime.cpp       the frame loop, hook lists, systems, scene teardown
//   Routine.cpp       routines
//   Objects.cpp       creating, copying, finding and destroying objects
//   SceneManager.cpp  the scene list and scene loads
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneEvent.h"

namespace tarvelo {

// Helpers that need private access go through this struct's friendship.
struct RuntimeAccess {
  static void Deactivate(Component& c) { c.Deactivate(); }
  static bool Created(const Component& c) { return c.created_; }
  static void MarkDestroyed(Component& c) { c.destroyed_ = true; }
  static bool Destroyed(const Component& c) { return c.destroyed_; }
  static void RunFirstFrame(Component& c) { c.RunFirstFrame(); }
  static bool& StartQueued(Component& c) { return c.startQueued_; }
  static int& FrameSlot(Component& c) { return c.frameSlot_; }
  static int& AfterFrameSlot(Component& c) { return c.afterFrameSlot_; }
  static int& PhysicsSlot(Component& c) { return c.physicsSlot_; }
  static bool HasFrame(const Component& c) { return c.hasFrame_; }
  static bool HasAfterFrame(const Component& c) { return c.hasAfterFrame_; }
  static bool HasPhysics(const Component& c) { return c.hasPhysics_; }
  static bool& PendingDestroy(GameObject& o) { return o.pendingDestroy_; }
  static void Refresh(GameObject& o) { o.RefreshActivation(); }
  static std::vector<std::unique_ptr<Component>>& Components(GameObject& o) { return o.components_; }
  static void SetLive(Scene& s, bool live) { s.live_ = live; }
  static void Adopt(Scene& s, std::unique_ptr<GameObject> o) { s.Adopt(std::move(o)); }
  static std::unique_ptr<GameObject> Release(Scene& s, GameObject* o) { return s.Release(o); }
  static std::vector<std::unique_ptr<GameObject>>& Objects(Scene& s) { return s.objects_; }
};

namespace internal {

struct RoutineSlot {
  RoutineId id = 0;
  Routine::Handle handle;
  Component* owner = nullptr;
  bool running = false;
  bool stop = false;
  bool finished = false;
};

// A list of components for one hook; removal leaves a hole that is compacted later so that
// removing during iteration is safe.
struct HookList {
  std::vector<Component*> items;
  size_t holes = 0;
  int iterating = 0;

  void Add(Component* c, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(items.size());
    items.push_back(c);
  }
  void Remove(int& slot) {
    if (slot < 0) return;
    items[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    ++holes;
  }
  template <class SlotOf>
  void Compact(SlotOf slotOf) {
    if (holes == 0 || iterating) return;
    size_t out = 0;
    for (Component* c : items) {
      if (!c) continue;
      slotOf(*c) = static_cast<int>(out);
      items[out++] = c;
    }
    items.resize(out);
    holes = 0;
  }
  size_t Live() const { return items.size() - holes; }
};

struct DelayedDestroy {
  Handle<GameObject> object;
  double at;
};

struct SceneEntry;

// A scene built in slices: the builder runs on a thread of its own, but only while the main
// thread waits for it, so the two never run at once and the builder may use everything that
// is main-thread only (content caches, the registry, handles). SceneBuild::Checkpoint hands
// control back once the slice is used up.
class BackgroundBuild {
 public:
  explicit BackgroundBuild(const SceneEntry& entry);
  BackgroundBuild(const BackgroundBuild&) = delete;
  BackgroundBuild& operator=(const BackgroundBuild&) = delete;
  // A build that is not finished runs to its end (nothing pauses it then) before it goes.
  ~BackgroundBuild();

  // Works for up to `seconds`; true once the builder has returned.
  bool Step(double seconds);
  bool Finished() const { return finished_; }
  float Done() const { return done_; }
  // The built scene, or empty when the builder refused it (its messages are logged).
  std::unique_ptr<Scene> Take();

  // Called by SceneBuild::Checkpoint on the build's thread.
  void Checkpoint(float done);

 private:
  struct Baton;
  void Run();

  std::unique_ptr<Scene> scene_;
  std::function<bool(Scene&, std::vector<std::string>&)> builder_;
  std::vector<std::string> errors_;
  bool ok_ = false;
  bool finished_ = false;
  float done_ = 0;
  std::unique_ptr<Baton> baton_;
};

struct PendingLoad {
  int buildIndex = -1;
  std::shared_ptr<AsyncLoad> async;
  std::unique_ptr<Scene> built;
  std::unique_ptr<BackgroundBuild> building;  // a background load's scene while it is built
};

struct RuntimeState {
  std::unique_ptr<Scene> active;
  std::unique_ptr<Scene> persistent;
  HookList frame, afterFrame, physics;
  std::vector<Handle<Component>> firstFrameQueue;
  std::vector<std::unique_ptr<RoutineSlot>> routines;
  std::unordered_map<RoutineId, RoutineSlot*> routineById;
  RoutineId nextRoutineId = 1;
  std::vector<Handle<GameObject>> destroyQueue;
  std::vector<Handle<Component>> componentDestroyQueue;
  std::vector<DelayedDestroy> delayedDestroys;
  std::vector<System*> systems;  // a removed one is a null entry until no pass runs
  int systemPasses = 0;          // passes over `systems` under way
  std::unordered_set<System*> systemResets;  // systems whose reset is registered
  double physicsAccumulator = 0;
  int maxPhysicsSteps = 8;
  bool quitRequested = false;
  SceneEvent<bool> pauseEvent;
  SceneEvent<> quitEvent;
};

struct SceneEntry {
  std::string name;
  int buildIndex;
  SceneBuilder builder;
};

// The registered scenes and the loads asked for.
struct SceneList {
  std::vector<SceneEntry> scenes;  // by build position
  std::map<std::string, std::string> aliases;
  SceneEvent<const std::string&> sceneLoaded;
  std::vector<std::string> lastErrors;
  std::vector<PendingLoad> pendingLoads;
};

// Never destroyed: components still alive at exit unlist themselves from them.
RuntimeState& State();
SceneList& Scenes();

// Runtime.cpp
void EnsureScenes();
std::unique_ptr<Scene> MakeLiveScene(const std::string& name, int index);
// Destroys every object of a scene (the systems hear of it first) and the scene.
void TearDown(std::unique_ptr<Scene>& scene);

// Routine.cpp
RoutineId RegisterRoutine(Component* owner, Routine::Handle handle);
void DestroySlot(RoutineSlot& slot);
void RunRoutines(bool endOfFrame);
void SweepRoutines();
void ResetRoutines();

// Objects.cpp
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
void DestroyObjectNow(GameObject& root);
void DestroyComponentNow(Component& c);

// SceneManager.cpp
// Runs the load that is due at the end of a frame, if any.
void RunPendingLoads();
// Drops the loads asked for and the scene-loaded listeners (the registrations stay).
void ResetSceneLoads();

}  // namespace internal
}  // namespace tarvelo
