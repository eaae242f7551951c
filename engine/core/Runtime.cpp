/*
 * Advances the program one frame at a time: component hooks run first in a phase, then the
 * matching call on the added systems, while destroys and scene loads wait for the end of the
 * frame. Components, objects and systems are put in lists and queues held by the shared State(),
 * and the run functions walk or drain those. Because hooks can change the lists they are called
 * from, walks go by index, removals leave null entries, and queues are moved out before they are
 * run. The two scenes are made on demand by EnsureScenes.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

// The frame loop: hook lists, physics steps, systems, deferred destroys, teardown.
namespace tarvelo {
namespace internal {

RuntimeState& State() {
  static RuntimeState* state = new RuntimeState;
  return *state;
}

// The scene is still empty when it is marked live, so there is nothing to activate; a scene that
// was filled first has to refresh its roots instead, as GoLive does.
std::unique_ptr<Scene> MakeLiveScene(const std::string& name, int index) {
  auto scene = std::make_unique<Scene>(name, index);
  RuntimeAccess::SetLive(*scene, true);
  return scene;
}

// Build index -1 marks a scene that belongs to no registered entry, which is why ReloadActiveScene
// refuses it.
void EnsureScenes() {
  auto& s = State();
  if (!s.active) s.active = MakeLiveScene("", -1);
  if (!s.persistent) s.persistent = MakeLiveScene("DontDestroyOnLoad", -1);
}

namespace {

// Runs `call` for each system. A system may add or remove systems while it runs: an added one
// joins this pass, a removed one is skipped and leaves the list once no pass is under way.
template <class Call>
void EachSystem(Call call) {
  auto& s = State();
  ++s.systemPasses;
  // The size is read again on each turn and no iterator is held, since AddSystem may grow the
  // vector during a call.
  for (size_t i = 0; i < s.systems.size(); ++i) {
    if (System* system = s.systems[i]) call(*system);
  }
  // Passes can nest, so only the outermost one may erase the null entries; an inner pass doing so
  // would shift the indices of the outer loop.
  if (--s.systemPasses == 0) std::erase(s.systems, nullptr);
}

}  // namespace

void TearDown(std::unique_ptr<Scene>& scene) {
  if (!scene) return;
  EachSystem([&](System& system) { system.SceneUnloading(*scene); });
  for (GameObject* root : scene->Roots()) {
    // The roots were listed before the first destroy, so one that has since moved to another scene
    // is left alone.
    if (root->scene() == scene.get()) DestroyObjectNow(*root);
  }
  scene.reset();
}

namespace {

// A first-frame hook may create components that queue themselves. They land in the emptied member
// queue, and the outer loop runs them in the same call. Handles that have become empty are
// skipped.
void RunFirstFrames() {
  auto& s = State();
  while (!s.firstFrameQueue.empty()) {
    auto queue = std::move(s.firstFrameQueue);
    s.firstFrameQueue.clear();
    for (auto& c : queue) {
      if (c) RuntimeAccess::RunFirstFrame(*c);
    }
  }
}

// Components listed during the pass are appended and still run in it. Removed ones leave a null
// hole, and Compact, which does nothing while a pass over the list is under way, closes the holes
// and rewrites the slots afterwards.
template <class Call>
void RunHook(HookList& list, int& (*slotOf)(Component&), Call call) {
  ++list.iterating;
  for (size_t i = 0; i < list.items.size(); ++i) {
    if (Component* c = list.items[i]) call(c);
  }
  --list.iterating;
  list.Compact(slotOf);
}

// Scaled frame time is saved up and spent in fixed steps. With a step of 0.02 and 0.05 saved up,
// two steps run, 0.01 is left for the next frame and alpha is 0.5.
void RunPhysics() {
  auto& s = State();
  const float step = Time::FixedDeltaTime();
  s.physicsAccumulator += Time::DeltaTime();
  int steps = 0;
  // The small tolerance lets a step run when rounding leaves the sum a hair short of it. The
  // remainder can then be slightly negative, which the clamp of alpha below turns into 0.
  while (s.physicsAccumulator + 1e-7 >= step && steps < s.maxPhysicsSteps) {
    Time::BeginPhysicsStep();
    RunHook(s.physics, &RuntimeAccess::PhysicsSlot, [](Component* c) { c->OnPhysicsStep(); });
    EachSystem([&](System& system) { system.PhysicsStep(step); });
    Time::EndPhysicsStep();
    s.physicsAccumulator -= step;
    ++steps;
  }
  // A frame that needed more steps than allowed drops the backlog instead of spiralling.
  if (steps == s.maxPhysicsSteps && s.physicsAccumulator > step) s.physicsAccumulator = 0;
  const float alpha = static_cast<float>(std::clamp(s.physicsAccumulator / step, 0.0, 1.0));
  Time::SetPhysicsAlpha(alpha);
  EachSystem([&](System& system) { system.AfterPhysics(alpha); });
}

void RunDestroys() {
  auto& s = State();
  const double now = Time::TimeSinceStart();
  // Objects that are due join the normal queue and their handle here is emptied, so the erase
  // below drops them together with entries whose handle was already empty.
  for (auto& d : s.delayedDestroys) {
    if (d.object && d.at <= now) {
      s.destroyQueue.push_back(d.object);
      d.object.Reset();
    }
  }
  std::erase_if(s.delayedDestroys, [](const DelayedDestroy& d) { return !d.object; });
  // Destroying may queue further destroys, so rounds go on until both queues are empty. In each
  // round the single components go before the whole objects.
  while (!s.destroyQueue.empty() || !s.componentDestroyQueue.empty()) {
    auto components = std::move(s.componentDestroyQueue);
    s.componentDestroyQueue.clear();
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

}  // namespace
}  // namespace internal

using namespace internal;

// ---- Runtime ----

void Runtime::Reset() {
  auto& s = State();
  TearDown(s.active);
  TearDown(s.persistent);
  ResetRoutines();
  s.frame = {};
  s.afterFrame = {};
  s.physics = {};
  s.firstFrameQueue.clear();
  s.destroyQueue.clear();
  s.componentDestroyQueue.clear();
  s.delayedDestroys.clear();
  ResetSceneLoads();
  s.physicsAccumulator = 0;
  s.quitRequested = false;
  s.pauseEvent.RemoveAllListeners();
  s.quitEvent.RemoveAllListeners();
  Time::Reset();
  ResetSingleInstances();
  EnsureScenes();
}

void Runtime::Frame(double realDt) {
  auto& s = State();
  EnsureScenes();
  Time::BeginFrame(realDt);
  // What other threads handed over since the last frame, before any hook sees this one.
  MainThreadQueue::Drain();
  RunFirstFrames();
  RunPhysics();
  // Components created during the physics steps get their first-frame hook here, ahead of their
  // first OnFrame.
  RunFirstFrames();
  RunHook(s.frame, &RuntimeAccess::FrameSlot, [](Component* c) { c->OnFrame(); });
  EachSystem([](System& system) { system.Frame(); });
  RunRoutines(false);
  RunHook(s.afterFrame, &RuntimeAccess::AfterFrameSlot, [](Component* c) { c->OnAfterFrame(); });
  EachSystem([](System& system) { system.AfterFrame(); });
  RunRoutines(true);
  EachSystem([](System& system) { system.EndOfFrame(); });
  SweepRoutines();
  RunDestroys();
  // The destroys may have left routines of dead objects behind, so they are swept again before a
  // load can bring in a new scene.
  SweepRoutines();
  RunPendingLoads();
}

void Runtime::AddSystem(System* system) {
  auto& s = State();
  if (std::find(s.systems.begin(), s.systems.end(), system) != s.systems.end()) return;
  s.systems.push_back(system);
  // A system is a single instance: set back with all the others, while it is added.
  if (!s.systemResets.insert(system).second) return;
  RegisterStaticReset([system] {
    const auto& systems = State().systems;
    if (std::find(systems.begin(), systems.end(), system) != systems.end()) system->Reset();
  });
}

// During a pass the entry is only set to null, to keep the indices of the running loop valid;
// EachSystem erases it when the outermost pass ends.
void Runtime::RemoveSystem(System* system) {
  auto& s = State();
  if (s.systemPasses == 0) {
    std::erase(s.systems, system);
    return;
  }
  std::replace(s.systems.begin(), s.systems.end(), system, static_cast<System*>(nullptr));
}

void Runtime::ApplicationPause(bool paused) {
  ForEachComponent(false, [&](Component& c) { c.OnApplicationPause(paused); });
  State().pauseEvent.Invoke(paused);
}

void Runtime::ApplicationQuit() {
  ForEachComponent(false, [](Component& c) { c.OnApplicationQuit(); });
  State().quitEvent.Invoke();
}

SceneEvent<bool>& Runtime::PauseEvent() { return State().pauseEvent; }
SceneEvent<>& Runtime::QuitEvent() { return State().quitEvent; }
bool Runtime::QuitRequested() { return State().quitRequested; }
void Runtime::RequestQuit() { State().quitRequested = true; }
int Runtime::MaxPhysicsStepsPerFrame() { return State().maxPhysicsSteps; }
// At least one step, since a limit of 0 would keep the loop in RunPhysics from ever running.
void Runtime::SetMaxPhysicsStepsPerFrame(int steps) { State().maxPhysicsSteps = std::max(1, steps); }

// Listing twice is harmless: HookList::Add ignores a component whose slot is already 0 or more.
void Runtime::ListComponent(Component& c) {
  auto& s = State();
  if (RuntimeAccess::HasFrame(c)) s.frame.Add(&c, RuntimeAccess::FrameSlot(c));
  if (RuntimeAccess::HasAfterFrame(c)) s.afterFrame.Add(&c, RuntimeAccess::AfterFrameSlot(c));
  if (RuntimeAccess::HasPhysics(c)) s.physics.Add(&c, RuntimeAccess::PhysicsSlot(c));
}

void Runtime::UnlistComponent(Component& c) {
  UnlistFrame(c);
  UnlistAfterFrame(c);
  UnlistPhysics(c);
}

void Runtime::UnlistFrame(Component& c) { State().frame.Remove(RuntimeAccess::FrameSlot(c)); }
void Runtime::UnlistAfterFrame(Component& c) { State().afterFrame.Remove(RuntimeAccess::AfterFrameSlot(c)); }
void Runtime::UnlistPhysics(Component& c) { State().physics.Remove(RuntimeAccess::PhysicsSlot(c)); }

void Runtime::QueueFirstFrame(Component& c) {
  // This is a reference to the component's own flag, so setting it below keeps the component from
  // entering the queue twice.
  bool& queued = RuntimeAccess::StartQueued(c);
  if (queued) return;
  queued = true;
  State().firstFrameQueue.emplace_back(&c);
}

// A delay of zero or less means the end of the current frame; a positive one is turned into a
// point in time that RunDestroys compares with the clock.
void Runtime::QueueDestroy(GameObject* object, float delay) {
  if (!object) return;
  if (delay > 0) {
    State().delayedDestroys.push_back({object, Time::TimeSinceStart() + delay});
    return;
  }
  State().destroyQueue.emplace_back(object);
}

void Runtime::QueueDestroy(Component* component) {
  if (component) State().componentDestroyQueue.emplace_back(component);
}

Scene& Runtime::PersistentScene() {
  EnsureScenes();
  return *State().persistent;
}

Scene* Runtime::ActiveScene() {
  EnsureScenes();
  return State().active.get();
}

std::vector<Scene*> Runtime::LoadedScenes() {
  EnsureScenes();
  return {State().active.get(), State().persistent.get()};
}

// Takes effect at once, unlike a load through SceneManager, and does not fire SceneLoaded.
// Pointers to the old active scene are invalid afterwards.
Scene& Runtime::NewScene(const std::string& name, int buildIndex) {
  auto& s = State();
  TearDown(s.active);
  s.active = MakeLiveScene(name, buildIndex);
  return *s.active;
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
      if (c) fn(*c);
    }
  }
}

// Objects are counted in both scenes, inactive ones included; hooks are those of the every-frame
// list, without its holes.
Runtime::Counts Runtime::Stats() {
  auto& s = State();
  Counts counts;
  counts.frameHooks = s.frame.Live();
  counts.routines = s.routines.size();
  for (Scene* scene : LoadedScenes()) counts.objects += scene->Objects().size();
  return counts;
}

}  // namespace tarvelo
