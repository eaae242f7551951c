/*
 * Runs the frame loop over two live scenes, the active one and a persistent one that survives
 * scene loads. Hooks and routines can ask for destruction or a scene load at any time; those
 * requests wait in the shared State and are carried out at the end of Frame, when no hook list is
 * being walked. Components join and leave the hook lists through ListComponent and
 * UnlistComponent. Copies are assembled in a scene that is not live, so their hooks run only once
 * the whole tree stands.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace tarvelo {
namespace {

// One started routine. A coroutine cannot be destroyed while its body is executing, so `running`
// guards it and `stop` records a request made meanwhile. `finished` means the coroutine is gone
// and the slot only waits for SweepRoutines.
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

  // `slot` is the index stored in the component itself, negative when unlisted. Listing twice
  // therefore does nothing, and removal needs no search.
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
    // Indices must not shift under a walk, including an outer one when walks nest. With items A,
    // hole, C, the list becomes A, C and C's stored slot goes from 2 to 1.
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

// `at` is in game time. The handle empties if the object dies earlier by other means, and
// RunDestroys then drops the entry.
struct DelayedDestroy {
  Handle<GameObject> object;
  double at;
};

// A null `async` marks a synchronous request, built only when its turn comes. A background load
// arrives with `built` already filled.
struct PendingLoad {
  int buildIndex = -1;
  std::shared_ptr<AsyncLoad> async;
  std::unique_ptr<Scene> built;
};

struct SceneEntry {
  std::string name;
  int buildIndex;
  SceneBuilder builder;
};

struct State {
  std::unique_ptr<Scene> active;
  std::unique_ptr<Scene> persistent;
  HookList frame, afterFrame, physics;
  std::vector<Handle<Component>> firstFrameQueue;
  // Slots are held by pointer so a RoutineSlot reference stays valid when a running routine starts
  // another and the vector grows.
  std::vector<std::unique_ptr<RoutineSlot>> routines;
  std::unordered_map<RoutineId, RoutineSlot*> routineById;
  // Starts at 1 because 0 is returned for a routine that was not started.
  RoutineId nextRoutineId = 1;
  std::vector<Handle<GameObject>> destroyQueue;
  std::vector<Handle<Component>> componentDestroyQueue;
  std::vector<DelayedDestroy> delayedDestroys;
  std::vector<System*> systems;
  double physicsAccumulator = 0;
  int maxPhysicsSteps = 8;
  bool quitRequested = false;
  std::vector<PendingLoad> pendingLoads;
  SceneEvent<bool> pauseEvent;
  SceneEvent<> quitEvent;
};

struct Registry {
  std::vector<SceneEntry> scenes;  // by build position
  std::map<std::string, std::string> aliases;
  SceneEvent<const std::string&> sceneLoaded;
  std::vector<std::string> lastErrors;
};

// Never destroyed: components still alive at exit unlist themselves from it.
State& S() {
  static State* state = new State;
  return *state;
}
Registry& R() {
  static Registry* registry = new Registry;
  return *registry;
}


// ---- routines ----

void DestroySlot(RoutineSlot& slot);

// Runs a routine to its next suspension. A stop requested from inside the body takes effect right
// after resume returns; a body that ended or threw is done and goes the same way.
void ResumeSlot(RoutineSlot& slot) {
  if (slot.finished || slot.stop) return;
  slot.running = true;
  slot.handle.resume();
  slot.running = false;
  if (slot.handle.done() || slot.stop) DestroySlot(slot);
}

void DestroySlot(RoutineSlot& slot) {
  if (slot.finished) return;
  if (slot.running) {
    slot.stop = true;  // ended when it next suspends
    return;
  }
  // Set before the coroutine is destroyed, so a stop request coming from a destructor of one of
  // its locals returns at once.
  slot.finished = true;
  auto& promise = slot.handle.promise();
  // Read now because the promise dies with the coroutine. The id may belong to a child that ended
  // long ago; ids are not reused, so stopping it again does nothing.
  const RoutineId child = promise.wait == WaitKind::Child ? promise.childId : 0;
  slot.handle.destroy();
  slot.handle = {};
  if (child) Runtime::StopRoutine(child);
}

// Frame calls this in two passes: the ordinary one and the end-of-frame one, which resumes only
// EndOfFrame waits. `later` stops a timed wait from ending in the frame it began.
bool SlotReady(const RoutineSlot& slot, bool endOfFrame) {
  const auto& p = slot.handle.promise();
  const bool later = Time::FrameCount() > p.frame;
  switch (p.wait) {
    case WaitKind::EndOfFrame:
      return endOfFrame;
    case WaitKind::Child:
      // A parent is listed before its child, so when a child ends during a pass the parent goes on
      // in the next frame's ordinary pass.
      return !endOfFrame && Runtime::RoutineDone(p.childId);
    case WaitKind::None:
    case WaitKind::NextFrame:
      return !endOfFrame && later;
    case WaitKind::Seconds:
      // The small margin absorbs rounding in the summed times, which could otherwise cost an extra
      // frame.
      return !endOfFrame && later && Time::TimeSinceStart() + 1e-9 >= p.until;
    case WaitKind::RealSeconds:
      return !endOfFrame && later && Time::RealTimeSinceStart() + 1e-9 >= p.until;
    case WaitKind::Until:
      return !endOfFrame && later && (!p.condition || p.condition());
  }
  return false;
}

void RunRoutines(bool endOfFrame) {
  auto& s = S();
  // Routines started during this pass already ran to their first wait.
  const size_t count = s.routines.size();
  for (size_t i = 0; i < count && i < s.routines.size(); ++i) {
    RoutineSlot& slot = *s.routines[i];
    if (slot.finished || slot.running) continue;
    if (SlotReady(slot, endOfFrame)) ResumeSlot(slot);
  }
}

// Takes finished slots out of the list and the id map. DestroySlot leaves them in place so that
// loops over the routines are not disturbed; Frame sweeps only after both passes.
void SweepRoutines() {
  auto& s = S();
  std::erase_if(s.routines, [&](const std::unique_ptr<RoutineSlot>& slot) {
    if (!slot->finished) return false;
    s.routineById.erase(slot->id);
    return true;
  });
}

RoutineId Register(Component* owner, Routine::Handle handle) {
  auto& s = S();
  auto slot = std::make_unique<RoutineSlot>();
  slot->id = s.nextRoutineId++;
  slot->handle = handle;
  slot->owner = owner;
  handle.promise().owner = owner;
  RoutineSlot* raw = slot.get();
  // The slot must be findable before its first run, since the body may start children, query ids
  // or stop routines of its owner.
  s.routineById[raw->id] = raw;
  s.routines.push_back(std::move(slot));
  // Runs to the first wait before the caller gets the id, so the returned id may already count as
  // done.
  ResumeSlot(*raw);
  return raw->id;
}

// ---- destroying ----

void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  // The root goes in first; CopyTree relies on index 0 being the root.
  out.push_back(&root);
  for (Transform* child : root.transform().Children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

// Helpers that need private access go through Runtime's friendship.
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

namespace {

std::unique_ptr<Scene> MakeLiveScene(const std::string& name, int index) {
  auto scene = std::make_unique<Scene>(name, index);
  RuntimeAccess::SetLive(*scene, true);
  return scene;
}

// Index -1 marks a scene that did not come from the scene list, which ReloadActiveScene refuses to
// reload.
void EnsureScenes() {
  auto& s = S();
  if (!s.active) s.active = MakeLiveScene("", -1);
  if (!s.persistent) s.persistent = MakeLiveScene("DontDestroyOnLoad", -1);
}

// Runs the inactive and destroyed hooks of a subtree and removes it from its scene.
void DestroyObjectNow(GameObject& root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  // RefreshActivation treats a pending object as inactive, so flagging the whole subtree first
  // keeps a hook from switching part of it back on.
  for (GameObject* o : subtree) RuntimeAccess::PendingDestroy(*o) = true;
  RuntimeAccess::Refresh(root);  // deactivates the whole subtree with its hooks
  for (GameObject* o : subtree) {
    for (auto& c : RuntimeAccess::Components(*o)) {
      Runtime::StopRoutines(*c);
      // OnDestroyed goes only to components that were created, and once each. The mark is set
      // before the call, so lookups made inside the hook no longer return this component.
      if (RuntimeAccess::Created(*c) && !RuntimeAccess::Destroyed(*c)) {
        RuntimeAccess::MarkDestroyed(*c);
        c->OnDestroyed();
      }
      RuntimeAccess::MarkDestroyed(*c);
    }
  }
  // Unlinked from a surviving parent while every object involved still exists.
  root.transform().SetParent(nullptr, true);
  Scene* scene = root.scene();
  std::vector<std::unique_ptr<GameObject>> doomed;
  if (scene) {
    std::unordered_set<GameObject*> set(subtree.begin(), subtree.end());
    auto& objects = RuntimeAccess::Objects(*scene);
    for (auto& o : objects) {
      // Ownership leaves the scene's list before any destructor runs, so the list holds no
      // half-destroyed objects. The set allows one pass over the scene instead of a search per
      // object.
      if (set.count(o.get())) doomed.push_back(std::move(o));
    }
    std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return !o; });
  }
  // Destroy children before parents so no destructor sees a dangling parent.
  while (!doomed.empty()) doomed.pop_back();
}

void DestroyComponentNow(Component& c) {
  // A component can be queued more than once or go with its object; only the first call has an
  // effect.
  if (RuntimeAccess::Destroyed(c)) return;
  Runtime::StopRoutines(c);
  RuntimeAccess::Deactivate(c);
  if (RuntimeAccess::Created(c)) c.OnDestroyed();
  RuntimeAccess::MarkDestroyed(c);
  auto& list = RuntimeAccess::Components(c.gameObject());
  // This frees the component, so `c` must not be used afterwards.
  std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void TearDown(std::unique_ptr<Scene>& scene) {
  if (!scene) return;
  // Systems hear of the unload first, while the scene's objects still exist.
  for (System* system : S().systems) system->SceneUnloading(*scene);
  for (GameObject* root : scene->Roots()) {
    // A hook of an earlier root may have moved this one to another scene, for example with
    // DontDestroyOnLoad; it is then spared.
    if (root->scene() == scene.get()) DestroyObjectNow(*root);
  }
  scene.reset();
}

void RunFirstFrames() {
  auto& s = S();
  // First-frame hooks can create more components, which land in the emptied queue and are handled
  // in the next round. The loop ends only when a round queues nothing new.
  while (!s.firstFrameQueue.empty()) {
    auto queue = std::move(s.firstFrameQueue);
    s.firstFrameQueue.clear();
    for (auto& c : queue) {
      // The handle is empty if the component was destroyed while it waited.
      if (c) RuntimeAccess::RunFirstFrame(*c);
    }
  }
}

// Walks by index and rereads the size, so components added during the pass are reached in it and
// removed ones show up as null. `iterating` is a count rather than a flag because a hook can set
// off another walk of the same list.
template <class Call>
void RunHook(HookList& list, int& (*slotOf)(Component&), Call call) {
  ++list.iterating;
  for (size_t i = 0; i < list.items.size(); ++i) {
    if (Component* c = list.items[i]) call(c);
  }
  --list.iterating;
  list.Compact(slotOf);
}

// Turns uneven frame times into fixed steps and carries the rest over. With a step of 0.02 and a
// frame of 0.05, two steps run, 0.01 stays in the accumulator and alpha is 0.5, the share of the
// next step already elapsed.
void RunPhysics() {
  auto& s = S();
  const float step = Time::FixedDeltaTime();
  s.physicsAccumulator += Time::DeltaTime();
  int steps = 0;
  // The margin lets a step run when rounding leaves the sum just short of it. The step limit
  // bounds the work: with 8 steps of 0.02, a 1 second delta simulates 0.16 seconds.
  while (s.physicsAccumulator + 1e-7 >= step && steps < s.maxPhysicsSteps) {
    Time::BeginPhysicsStep();
    RunHook(s.physics, &RuntimeAccess::PhysicsSlot, [](Component* c) { c->OnPhysicsStep(); });
    for (System* system : s.systems) system->PhysicsStep(step);
    Time::EndPhysicsStep();
    s.physicsAccumulator -= step;
    ++steps;
  }
  // A frame that needed more steps than allowed drops the backlog instead of spiralling.
  if (steps == s.maxPhysicsSteps && s.physicsAccumulator > step) s.physicsAccumulator = 0;
  // The margin above can leave the accumulator slightly below zero, hence the clamp.
  const float alpha = static_cast<float>(std::clamp(s.physicsAccumulator / step, 0.0, 1.0));
  Time::SetPhysicsAlpha(alpha);
  for (System* system : s.systems) system->AfterPhysics(alpha);
}

void RunDestroys() {
  auto& s = S();
  const double now = Time::TimeSinceStart();
  for (auto& d : s.delayedDestroys) {
    if (d.object && d.at <= now) {
      s.destroyQueue.push_back(d.object);
      // Emptying the handle marks the entry for the erase below, which also drops entries whose
      // object has already died.
      d.object.Reset();
    }
  }
  std::erase_if(s.delayedDestroys, [](const DelayedDestroy& d) { return !d.object; });
  // OnDestroyed hooks may queue further destruction, so rounds go on until both queues stay empty.
  // Each round works on moved-out lists, because the hooks append to the originals.
  while (!s.destroyQueue.empty() || !s.componentDestroyQueue.empty()) {
    auto components = std::move(s.componentDestroyQueue);
    s.componentDestroyQueue.clear();
    // Components go before objects; a component that then dies with its object is handled only
    // once because its handle reads as empty.
    for (auto& c : components) {
      if (c) DestroyComponentNow(*c);
    }
    auto objects = std::move(s.destroyQueue);
    s.destroyQueue.clear();
    for (auto& o : objects) {
      if (o) DestroyObjectNow(*o);
    }
  }
}

// Follows aliases before looking at scene names, so an alias wins over a scene of the same name.
// The hop limit ends a cycle such as a to b to a. The returned pointer goes stale when the scene
// list changes.
const SceneEntry* EntryByName(const std::string& nameIn) {
  auto& r = R();
  std::string name = nameIn;
  for (int hops = 0; hops < 8; ++hops) {
    auto alias = r.aliases.find(name);
    if (alias == r.aliases.end()) break;
    name = alias->second;
  }
  for (auto& e : r.scenes) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

const SceneEntry* EntryByIndex(int index) {
  auto& r = R();
  for (auto& e : r.scenes) {
    if (e.buildIndex == index) return &e;
  }
  return nullptr;
}

// Builds a scene without running any hook; empty on failure, with the messages logged.
std::unique_ptr<Scene> BuildScene(const SceneEntry& entry) {
  auto scene = std::make_unique<Scene>(entry.name, entry.buildIndex);
  std::vector<std::string> errors;
  // An entry without a builder gives an empty scene.
  bool ok = entry.builder ? entry.builder(*scene, errors) : true;
  // Any message counts as a refusal, even if the builder returned true.
  if (!errors.empty()) ok = false;
  if (!ok) {
    Log::Info("scene \"", entry.name, "\" refused:");
    for (auto& e : errors) Log::Info("  ", e);
    // Replaced only by a refused build, so these messages remain after later successful ones.
    R().lastErrors = errors;
    return nullptr;
  }
  return scene;
}

void GoLive(std::unique_ptr<Scene> scene) {
  auto& s = S();
  EnsureScenes();
  // The old scene is gone before the first hook of the new one runs; the persistent scene is left
  // alone.
  TearDown(s.active);
  // A routine of a torn-down object may still sit in the lists; sweep before the new scene runs.
  SweepRoutines();
  s.active = std::move(scene);
  RuntimeAccess::SetLive(*s.active, true);
  // The scene was built without hooks. Now that it is live, refreshing each root activates its
  // tree.
  for (GameObject* root : s.active->Roots()) RuntimeAccess::Refresh(*root);
  // A copy, because a listener may replace the active scene and free the original name.
  const std::string name = s.active->name;
  R().sceneLoaded.Invoke(name);
}

void RunPendingLoads() {
  auto& s = S();
  // Only the last synchronous request counts; background loads wait for their release.
  size_t lastSync = s.pendingLoads.size();
  for (size_t i = 0; i < s.pendingLoads.size(); ++i) {
    if (!s.pendingLoads[i].async) lastSync = i;
  }
  // Removes the synchronous requests before the last one. For sync A, async B, sync C, A goes and
  // B, C remain, with lastSync moving from 2 to 1. Without a synchronous request lastSync equals
  // the size and nothing is removed.
  for (size_t i = 0; i < lastSync; ++i) {
    if (s.pendingLoads[i].async) continue;
    s.pendingLoads.erase(s.pendingLoads.begin() + static_cast<long>(i));
    --i;
    --lastSync;
  }
  for (size_t i = 0; i < s.pendingLoads.size(); ++i) {
    PendingLoad& load = s.pendingLoads[i];
    if (load.async && !load.async->allowSceneActivation) continue;
    const SceneEntry* entry = EntryByIndex(load.buildIndex);
    std::unique_ptr<Scene> scene = std::move(load.built);
    if (!scene && entry) scene = BuildScene(*entry);
    // Shared ownership is taken here because the erase below destroys the entry `load` refers to.
    auto async = load.async;
    s.pendingLoads.erase(s.pendingLoads.begin() + static_cast<long>(i));
    // At index 0 this wraps around, and the loop's increment brings it back to 0; unsigned
    // arithmetic makes that well defined.
    --i;
    if (scene) {
      // Cleared before GoLive, so loads requested by the new scene's own hooks are kept for the
      // next frame.
      s.pendingLoads.clear();  // a load that went live supersedes the older requests
      GoLive(std::move(scene));
      if (async) {
        // Set after GoLive, so the new scene's activation hooks still see the load as unfinished.
        async->progress = 1;
        async->isDone = true;
      }
      return;
    }
    // A failed load leaves the running scene untouched, and the loop goes on to the next request.
    if (async) {
      async->failed = true;
      async->isDone = true;
    }
  }
}

}  // namespace

// ---- Runtime ----

void Runtime::Reset() {
  // Scenes go first, because their hooks and component removal still use the lists, routines and
  // listeners cleared below. Registered scenes and systems are kept.
  auto& s = S();
  TearDown(s.active);
  TearDown(s.persistent);
  // DestroySlot only marks slots and leaves the vector alone, so it is emptied in a separate step.
  for (auto& slot : s.routines) DestroySlot(*slot);
  s.routines.clear();
  s.routineById.clear();
  s.frame = {};
  s.afterFrame = {};
  s.physics = {};
  s.firstFrameQueue.clear();
  s.destroyQueue.clear();
  s.componentDestroyQueue.clear();
  s.delayedDestroys.clear();
  s.pendingLoads.clear();
  s.physicsAccumulator = 0;
  s.quitRequested = false;
  s.pauseEvent.RemoveAllListeners();
  s.quitEvent.RemoveAllListeners();
  R().sceneLoaded.RemoveAllListeners();
  Time::Reset();
  for (System* system : s.systems) system->Reset();
  ResetSingleInstances();
  EnsureScenes();
}

// The order here is what game code relies on: first-frame hooks, physics, OnFrame, routines,
// OnAfterFrame, end-of-frame routines, then destruction and scene loads. Each group of component
// hooks runs before the matching call on the systems.
void Runtime::Frame(double realDt) {
  auto& s = S();
  EnsureScenes();
  Time::BeginFrame(realDt);
  RunFirstFrames();
  RunPhysics();
  // Physics hooks may have created components; these get their first-frame hook before the OnFrame
  // pass starts.
  RunFirstFrames();
  RunHook(s.frame, &RuntimeAccess::FrameSlot, [](Component* c) { c->OnFrame(); });
  for (System* system : s.systems) system->Frame();
  RunRoutines(false);
  RunHook(s.afterFrame, &RuntimeAccess::AfterFrameSlot, [](Component* c) { c->OnAfterFrame(); });
  for (System* system : s.systems) system->AfterFrame();
  RunRoutines(true);
  for (System* system : s.systems) system->EndOfFrame();
  SweepRoutines();
  // By now no hook list or routine list is being walked, so objects and components can be freed.
  // The sweep after it collects the routines that died with them.
  RunDestroys();
  SweepRoutines();
  // Last, so a new scene is activated here but has its first-frame hooks run at the start of the
  // next frame.
  RunPendingLoads();
}

// Systems are called in the order they were added, and adding one twice has no effect. The list
// does not own them: a system must be removed before it is destroyed.
void Runtime::AddSystem(System* system) {
  auto& list = S().systems;
  if (std::find(list.begin(), list.end(), system) == list.end()) list.push_back(system);
}

void Runtime::RemoveSystem(System* system) { std::erase(S().systems, system); }

void Runtime::ApplicationPause(bool paused) {
  // Components hear of the pause before the listeners, and inactive objects are skipped.
  ForEachComponent(false, [&](Component& c) { c.OnApplicationPause(paused); });
  S().pauseEvent.Invoke(paused);
}

void Runtime::ApplicationQuit() {
  ForEachComponent(false, [](Component& c) { c.OnApplicationQuit(); });
  S().quitEvent.Invoke();
}

SceneEvent<bool>& Runtime::PauseEvent() { return S().pauseEvent; }
SceneEvent<>& Runtime::QuitEvent() { return S().quitEvent; }
bool Runtime::QuitRequested() { return S().quitRequested; }
// Only sets a flag; the current frame runs to its end. Reset clears it.
void Runtime::RequestQuit() { S().quitRequested = true; }
int Runtime::MaxPhysicsStepsPerFrame() { return S().maxPhysicsSteps; }
// At least one step, since with none the simulation could not advance.
void Runtime::SetMaxPhysicsStepsPerFrame(int steps) { S().maxPhysicsSteps = std::max(1, steps); }

// Enters the component only in the lists of hooks it has, so the others cost nothing per frame.
void Runtime::ListComponent(Component& c) {
  auto& s = S();
  if (RuntimeAccess::HasFrame(c)) s.frame.Add(&c, RuntimeAccess::FrameSlot(c));
  if (RuntimeAccess::HasAfterFrame(c)) s.afterFrame.Add(&c, RuntimeAccess::AfterFrameSlot(c));
  if (RuntimeAccess::HasPhysics(c)) s.physics.Add(&c, RuntimeAccess::PhysicsSlot(c));
}

void Runtime::UnlistComponent(Component& c) {
  UnlistFrame(c);
  UnlistAfterFrame(c);
  UnlistPhysics(c);
}

// Removal leaves a hole, which is why a component may unlist itself from inside the hook being
// run.
void Runtime::UnlistFrame(Component& c) { S().frame.Remove(RuntimeAccess::FrameSlot(c)); }
void Runtime::UnlistAfterFrame(Component& c) { S().afterFrame.Remove(RuntimeAccess::AfterFrameSlot(c)); }
void Runtime::UnlistPhysics(Component& c) { S().physics.Remove(RuntimeAccess::PhysicsSlot(c)); }

void Runtime::QueueFirstFrame(Component& c) {
  // The flag lives on the component, so deactivating and reactivating it before its first frame
  // does not queue it twice.
  bool& queued = RuntimeAccess::StartQueued(c);
  if (queued) return;
  queued = true;
  S().firstFrameQueue.emplace_back(&c);
}

// Returns 0 when nothing was started. On refusal the coroutine is destroyed unrun along with the
// `routine` parameter.
RoutineId Runtime::StartRoutine(Component& owner, Routine routine) {
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Info("routine not started: \"", owner.gameObject().name, "\" is inactive");
    return 0;
  }
  // From here the slot is responsible for the coroutine, and DestroySlot is what destroys it.
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  return Register(&owner, handle);
}

// The child gets its parent's owner, so StopRoutines on that component ends both.
RoutineId Runtime::StartChildRoutine(Component* owner, Routine::Handle handle) {
  if (!handle) return 0;
  return Register(owner, handle);
}

void Runtime::StopRoutine(RoutineId id) {
  auto& s = S();
  auto it = s.routineById.find(id);
  if (it != s.routineById.end()) DestroySlot(*it->second);
}

// Slots are marked, not erased, so the loop holds. A routine that stops its own owner's routines
// runs on to its next suspension.
void Runtime::StopRoutines(Component& owner) {
  for (auto& slot : S().routines) {
    if (slot->owner == &owner) DestroySlot(*slot);
  }
}

bool Runtime::RoutineDone(RoutineId id) {
  auto& s = S();
  auto it = s.routineById.find(id);
  // An unknown id counts as done, which covers swept routines and the id 0.
  return it == s.routineById.end() || it->second->finished;
}

void Runtime::QueueDestroy(GameObject* object, float delay) {
  if (!object) return;
  // A zero or negative delay means the end of this frame. Otherwise, a call at 10 seconds with a
  // delay of 2 comes due in the first frame whose game time reaches 12.
  if (delay > 0) {
    S().delayedDestroys.push_back({object, Time::TimeSinceStart() + delay});
    return;
  }
  S().destroyQueue.emplace_back(object);
}

void Runtime::QueueDestroy(Component* component) {
  if (component) S().componentDestroyQueue.emplace_back(component);
}

Scene& Runtime::PersistentScene() {
  EnsureScenes();
  return *S().persistent;
}

Scene* Runtime::ActiveScene() {
  EnsureScenes();
  return S().active.get();
}

std::vector<Scene*> Runtime::LoadedScenes() {
  EnsureScenes();
  // The active scene comes first, so lookups prefer its objects over persistent ones.
  return {S().active.get(), S().persistent.get()};
}

// Unlike LoadScene, this replaces the active scene on the spot and does not notify the
// scene-loaded listeners.
Scene& Runtime::NewScene(const std::string& name, int buildIndex) {
  auto& s = S();
  TearDown(s.active);
  s.active = MakeLiveScene(name, buildIndex);
  return *s.active;
}

void Runtime::MoveToScene(GameObject& object, Scene& target) {
  Scene* from = object.scene();
  if (!from || from == &target) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  for (GameObject* o : subtree) {
    // Part of the subtree may already belong to another scene; only objects owned by `from` can be
    // released from it.
    if (o->scene() != from) continue;
    RuntimeAccess::Adopt(target, RuntimeAccess::Release(*from, o));
  }
}

void Runtime::ForEachComponent(bool includeInactive, const std::function<void(Component&)>& fn) {
  for (Scene* scene : LoadedScenes()) {
    // Snapshot: a hook may create or destroy objects.
    std::vector<Handle<Component>> all;
    for (auto& o : scene->Objects()) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      for (auto& c : o->Components()) all.emplace_back(c.get());
    }
    for (auto& c : all) {
      // An earlier call may have destroyed this component; its handle is then empty.
      if (c) fn(*c);
    }
  }
}

Runtime::Counts Runtime::Stats() {
  auto& s = S();
  Counts counts;
  counts.frameHooks = s.frame.Live();
  // Includes finished routines that have not been swept yet.
  counts.routines = s.routines.size();
  for (Scene* scene : LoadedScenes()) counts.objects += scene->Objects().size();
  return counts;
}

// ---- objects ----

GameObject* CreateObject(std::string name, Transform* parent) {
  // A child goes into its parent's scene, which may be the persistent one.
  Scene* scene = parent ? parent->gameObject().scene() : Runtime::ActiveScene();
  return scene->Create(std::move(name), parent ? &parent->gameObject() : nullptr);
}

namespace {

// Copies the object tree under `source` into `scene` without running hooks.
GameObject* CopyTree(GameObject& source, Scene& scene) {
  // Works in stages: bare objects, then hierarchy and placement, then cloned components, then
  // handle repair. `map` leads from each original object, transform and component to its copy.
  std::vector<GameObject*> sources;
  CollectSubtree(source, sources);
  std::unordered_map<Tracked*, Tracked*> map;
  std::unordered_set<Tracked*> sourceComponents;
  std::vector<GameObject*> copies;
  for (GameObject* src : sources) {
    auto copy = std::make_unique<GameObject>(src->name);
    copy->tag = src->tag;
    copy->layer = src->layer;
    RuntimeAccess::PendingDestroy(*copy) = false;
    GameObject* raw = copy.get();
    map[src] = raw;
    map[&src->transform()] = &raw->transform();
    copies.push_back(raw);
    for (auto& c : src->Components()) sourceComponents.insert(c.get());
    RuntimeAccess::Adopt(scene, std::move(copy));
  }
  // Each copy must not run hooks until the whole tree stands: mark it being built.
  for (size_t i = 0; i < sources.size(); ++i) {
    GameObject* src = sources[i];
    GameObject* dst = copies[i];
    dst->SetActive(src->activeSelf());
    // The root's own parent is not part of the copy, so index 0 stays unparented.
    if (Transform* parent = src->transform().Parent(); parent && i > 0) {
      auto* parentCopy = static_cast<Transform*>(map[parent]);
      dst->transform().SetParent(parentCopy, false);
    }
    dst->transform().SetLocalPosition(src->transform().LocalPosition());
    dst->transform().SetLocalRotation(src->transform().LocalRotation());
    dst->transform().SetLocalScale(src->transform().LocalScale());
  }
  detail::CloneRemap remap;
  remap.lookup = [&](Tracked* t) -> Tracked* {
    auto it = map.find(t);
    return it == map.end() ? nullptr : it->second;
  };
  // Objects and transforms are all mapped by now, so only components can still lack a copy.
  remap.inSource = [&](Tracked* t) { return sourceComponents.count(t) > 0; };
  // While this is set, each copied handle passes through RemapOnCopy. If the first component
  // refers to a later one, no copy exists yet and the slot goes into `pending`.
  detail::ActiveRemap() = &remap;
  std::vector<std::pair<GameObject*, std::unique_ptr<Component>>> clones;
  for (size_t i = 0; i < sources.size(); ++i) {
    for (auto& c : sources[i]->Components()) {
      if (RuntimeAccess::Destroyed(*c)) continue;
      std::unique_ptr<Component> clone = c->CloneComponent();
      map[c.get()] = clone.get();
      clones.emplace_back(copies[i], std::move(clone));
    }
  }
  // Cleared as soon as cloning ends: `remap` is a local, and later handle copies must keep their
  // targets.
  detail::ActiveRemap() = nullptr;
  for (auto& [slot, target] : remap.pending) {
    // A source component that was skipped as destroyed has no copy, so the handle becomes empty
    // instead of pointing back into the template.
    Tracked* copy = map[target];
    LifeToken* next = copy ? copy->Token() : nullptr;
    // The slot is written directly, past Handle's own assignment, so the reference counts are
    // adjusted by hand.
    detail::Retain(next);
    detail::Release(*slot);
    *slot = next;
  }
  for (auto& [owner, clone] : clones) {
    // The scene is not live for this object yet (see Instantiate), so no hooks run here.
    owner->AddComponent(std::move(clone));
  }
  return copies.front();
}

}  // namespace

GameObject* Instantiate(GameObject& source, Transform* parent) {
  Scene* scene = parent ? parent->gameObject().scene() : Runtime::ActiveScene();
  // Build in a scene that is not live, then move the finished tree over and activate it.
  Scene staging("", -1);
  GameObject* copy = CopyTree(source, staging);
  // The whole tree must leave `staging`, which destroys what it still owns when this function
  // returns.
  Runtime::MoveToScene(*copy, *scene);
  if (parent) {
    copy->transform().SetParent(parent, false);
  } else {
    // With no parent to join, activation has to be started here.
    RuntimeAccess::Refresh(*copy);
  }
  return copy;
}

GameObject* Instantiate(GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  Scene* scene = parent ? parent->gameObject().scene() : Runtime::ActiveScene();
  Scene staging("", -1);
  GameObject* copy = CopyTree(source, staging);
  Transform& t = copy->transform();
  // Placed before it joins the scene, so its first hooks already see where it stands.
  t.SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
  // Turns the world rotation into one relative to the parent. If the parent is turned 90 degrees
  // about an axis and the same turn is asked for, the local rotation is the identity.
  t.SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
  Runtime::MoveToScene(*copy, *scene);
  if (parent) {
    t.SetParent(parent, false);
  } else {
    RuntimeAccess::Refresh(*copy);
  }
  return copy;
}

void Destroy(GameObject* object, float delay) { Runtime::QueueDestroy(object, delay); }
void Destroy(Component* component) { Runtime::QueueDestroy(component); }

void DestroyImmediate(GameObject* object) {
  if (object) DestroyObjectNow(*object);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // The whole tree moves, because a child is kept in the same scene as its parent.
  GameObject& root = object->transform().Root().gameObject();
  Runtime::MoveToScene(root, Runtime::PersistentScene());
}

GameObject* FindObject(std::string_view path, bool includeInactive) {
  for (Scene* scene : Runtime::LoadedScenes()) {
    if (GameObject* found = scene->Find(path, includeInactive)) return found;
  }
  return nullptr;
}

GameObject* FindWithTag(std::string_view tag) {
  for (Scene* scene : Runtime::LoadedScenes()) {
    for (auto& o : scene->Objects()) {
      if (o->activeInHierarchy() && o->tag == tag) return o.get();
    }
  }
  return nullptr;
}

std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (Scene* scene : Runtime::LoadedScenes()) {
    for (auto& o : scene->Objects()) {
      if (o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    }
  }
  return out;
}

// With includeInactive only destroyed components are left out; otherwise both the object and the
// component must be active. The pointers are plain, so they hold only until something is
// destroyed.
std::vector<Component*> AllComponents(bool includeInactive) {
  std::vector<Component*> out;
  for (Scene* scene : Runtime::LoadedScenes()) {
    for (auto& o : scene->Objects()) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      for (auto& c : o->Components()) {
        if (!RuntimeAccess::Destroyed(*c) && (includeInactive || c->isActiveAndEnabled())) out.push_back(c.get());
      }
    }
  }
  return out;
}

// ---- SceneManager ----

void SceneManager::Register(const std::string& name, int buildIndex, SceneBuilder builder) {
  auto& scenes = R().scenes;
  // Names and positions both stay unique. With Menu at 0 and Game at 1, registering Menu at 1
  // removes both old entries.
  std::erase_if(scenes, [&](const SceneEntry& e) { return e.name == name || e.buildIndex == buildIndex; });
  scenes.push_back({name, buildIndex, std::move(builder)});
  std::sort(scenes.begin(), scenes.end(), [](auto& a, auto& b) { return a.buildIndex < b.buildIndex; });
}

void SceneManager::RegisterAlias(const std::string& alias, const std::string& target) {
  R().aliases[alias] = target;
}

// Drops registrations only; the running scene stays. A queued synchronous load then finds no entry
// and is discarded.
void SceneManager::Clear() {
  R().scenes.clear();
  R().aliases.clear();
  R().lastErrors.clear();
  R().sceneLoaded.RemoveAllListeners();
}

// Looks up names and aliases only; a number in the string is treated as a name.
bool SceneManager::Exists(const std::string& nameOrIndex) { return EntryByName(nameOrIndex) != nullptr; }

int SceneManager::BuildIndexOf(const std::string& name) {
  const SceneEntry* e = EntryByName(name);
  return e ? e->buildIndex : -1;
}

std::string SceneManager::NameOf(int buildIndex) {
  const SceneEntry* e = EntryByIndex(buildIndex);
  return e ? e->name : std::string();
}

int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(R().scenes.size()); }

// True means the request was queued, not that the scene is loaded; the switch comes at the end of
// the frame.
bool SceneManager::LoadScene(const std::string& name) {
  const SceneEntry* e = EntryByName(name);
  if (!e) {
    Log::Info("scene \"", name, "\" is not in the scene list");
    return false;
  }
  return LoadScene(e->buildIndex);
}

bool SceneManager::LoadScene(int buildIndex) {
  if (!EntryByIndex(buildIndex)) {
    Log::Info("no scene at build position ", buildIndex);
    return false;
  }
  // Nothing is built yet, so a builder's refusal shows up only in RunPendingLoads, after true has
  // been returned.
  S().pendingLoads.push_back({buildIndex, nullptr, nullptr});
  return true;
}

bool SceneManager::ReloadActiveScene() {
  Scene* active = Runtime::ActiveScene();
  if (!active || active->buildIndex < 0) return false;
  return LoadScene(active->buildIndex);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  const SceneEntry* e = EntryByName(name);
  if (!e) {
    Log::Info("scene \"", name, "\" is not in the scene list");
    // Failure comes back as an already finished load rather than null, so callers can poll the
    // result without a null check.
    auto failed = std::make_shared<AsyncLoad>();
    failed->sceneName = name;
    failed->failed = failed->isDone = true;
    return failed;
  }
  return LoadSceneAsync(e->buildIndex);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
  auto async = std::make_shared<AsyncLoad>();
  const SceneEntry* e = EntryByIndex(buildIndex);
  if (!e) {
    async->failed = async->isDone = true;
    return async;
  }
  async->sceneName = e->name;
  // The build happens here, within the call, so a refusal is known at once; only going live is put
  // off.
  PendingLoad load{buildIndex, async, BuildScene(*e)};
  if (!load.built) {
    async->failed = async->isDone = true;
    return async;
  }
  // Built and waiting for allowSceneActivation; RunPendingLoads sets 1 once the scene is live.
  async->progress = 0.9f;
  S().pendingLoads.push_back(std::move(load));
  return async;
}

Scene* SceneManager::ActiveScene() { return Runtime::ActiveScene(); }
SceneEvent<const std::string&>& SceneManager::SceneLoaded() { return R().sceneLoaded; }
const std::vector<std::string>& SceneManager::LastErrors() { return R().lastErrors; }

}  // namespace tarvelo
