/*
 * Keeps the list of registered scenes and carries out requests to load them. LoadScene and
 * LoadSceneAsync only append to pendingLoads; the work happens in RunPendingLoads, which the frame
 * loop calls last. Synchronous requests are built there in one go, while background ones advance
 * by a time slice per frame and report through their shared AsyncLoad. Either way GoLive swaps the
 * result in for the active scene, and at most one scene goes live per call.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/core/Scene.h"

// The scene list and scene loads.
namespace tarvelo {
namespace internal {

SceneList& Scenes() {
  static SceneList* list = new SceneList;
  return *list;
}

namespace {

// Aliases are followed before the scene names are searched, so an alias hides a scene of the same
// name. The limit of 8 hops ends a circle such as a to b to a. The result points into the scene
// vector and is invalid once Register or Clear changes it.
const SceneEntry* EntryByName(const std::string& nameIn) {
  auto& r = Scenes();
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
  auto& r = Scenes();
  for (auto& e : r.scenes) {
    if (e.buildIndex == index) return &e;
  }
  return nullptr;
}

// Builds a scene without running any hook; empty on failure, with the messages logged.
std::unique_ptr<Scene> BuildScene(const SceneEntry& entry) {
  auto scene = std::make_unique<Scene>(entry.name, entry.buildIndex);
  std::vector<std::string> errors;
  bool ok = entry.builder ? entry.builder(*scene, errors) : true;
  // Any message refuses the scene, even when the builder returned true. An entry without a builder
  // yields an empty scene.
  if (!errors.empty()) ok = false;
  if (!ok) {
    Log::Error("scene \"", entry.name, "\" refused:");
    for (auto& e : errors) Log::Error("  ", e);
    Scenes().lastErrors = errors;
    return nullptr;
  }
  return scene;
}

// The old scene is torn down completely before the new one is put in place, so objects of the two
// are not live together.
void GoLive(std::unique_ptr<Scene> scene) {
  auto& s = State();
  EnsureScenes();
  TearDown(s.active);
  // A routine of a torn-down object may still sit in the lists; sweep before the new scene runs.
  SweepRoutines();
  s.active = std::move(scene);
  // The live flag has to be set before the refresh, because objects of a scene that is not live
  // run no hooks.
  RuntimeAccess::SetLive(*s.active, true);
  for (GameObject* root : s.active->Roots()) RuntimeAccess::Refresh(*root);
  // A copy, since a listener may replace the active scene and destroy the string it was handed.
  const std::string name = s.active->name;
  Scenes().sceneLoaded.Invoke(name);
}

constexpr double kDefaultSlice = 0.004;
double backgroundSlice = kDefaultSlice;

// Background loads that will never go live: the caller learns it from `dropped`.
void DropPendingLoads() {
  for (PendingLoad& load : Scenes().pendingLoads) {
    if (load.async && !load.async->isDone) load.async->dropped = load.async->isDone = true;
  }
  // Clearing the list also destroys builds still under way, and each of those first runs to its
  // end, so this can take longer than a slice.
  Scenes().pendingLoads.clear();
}

// One slice of work for each background build; a build that ends refused reports it.
void StepBackgroundBuilds() {
  auto& s = Scenes();
  for (size_t i = 0; i < s.pendingLoads.size(); ++i) {
    PendingLoad& load = s.pendingLoads[i];
    if (!load.building) continue;
    const bool finished = load.building->Step(backgroundSlice);
    // Building fills the range up to 0.9, so a half-built scene shows 0.45. The maximum keeps
    // progress from falling when a builder reports a smaller share than before.
    load.async->progress = std::max(load.async->progress, 0.9f * load.building->Done());
    if (!finished) continue;
    load.built = load.building->Take();
    load.building.reset();
    if (load.built) {
      load.async->progress = 0.9f;
      continue;
    }
    load.async->failed = load.async->isDone = true;
    s.pendingLoads.erase(s.pendingLoads.begin() + static_cast<long>(i));
    // Steps back onto the entry that moved into this place. At i = 0 the unsigned value wraps
    // around, and the loop's increment brings it back to 0.
    --i;
  }
}

}  // namespace

void RunPendingLoads() {
  auto& s = Scenes();
  StepBackgroundBuilds();
  // Only the last synchronous request counts; background loads wait for their release.
  size_t lastSync = s.pendingLoads.size();
  for (size_t i = 0; i < s.pendingLoads.size(); ++i) {
    if (!s.pendingLoads[i].async) lastSync = i;
  }
  for (size_t i = 0; i < lastSync; ++i) {
    if (s.pendingLoads[i].async) continue;
    s.pendingLoads.erase(s.pendingLoads.begin() + static_cast<long>(i));
    --i;
    --lastSync;
  }
  // The first load that yields a scene wins and ends the call. One that fails is removed and the
  // next gets its chance; a background load still building or held back by allowSceneActivation
  // stays in the list.
  for (size_t i = 0; i < s.pendingLoads.size(); ++i) {
    PendingLoad& load = s.pendingLoads[i];
    if (load.async && (!load.async->allowSceneActivation || load.building)) continue;
    // Looked up only now, so a synchronous request uses whatever is registered at that build
    // position when the load runs.
    const SceneEntry* entry = EntryByIndex(load.buildIndex);
    std::unique_ptr<Scene> scene = std::move(load.built);
    if (!scene && entry) scene = BuildScene(*entry);
    auto async = load.async;
    s.pendingLoads.erase(s.pendingLoads.begin() + static_cast<long>(i));
    --i;
    if (scene) {
      // The winner's own entry is already erased, so it is not marked as dropped. Clearing before
      // GoLive also lets loads requested by the new scene's hooks or by SceneLoaded listeners stay
      // pending for the next frame.
      DropPendingLoads();  // a load that went live supersedes the older requests
      GoLive(std::move(scene));
      if (async) {
        // Set after GoLive, so SceneLoaded listeners still see isDone as false.
        async->progress = 1;
        async->isDone = true;
      }
      return;
    }
    if (async) {
      async->failed = true;
      async->isDone = true;
    }
  }
}

void ResetSceneLoads() {
  DropPendingLoads();
  backgroundSlice = kDefaultSlice;
  Scenes().sceneLoaded.RemoveAllListeners();
}

}  // namespace internal

using internal::BackgroundBuild;
using internal::BuildScene;
using internal::EntryByIndex;
using internal::EntryByName;
using internal::PendingLoad;
using internal::SceneEntry;
using internal::Scenes;

// ---- SceneManager ----

void SceneManager::Register(const std::string& name, int buildIndex, SceneBuilder builder) {
  auto& scenes = Scenes().scenes;
  // An entry that shares either the name or the position is replaced: registering a at 1 removes
  // both an a at 0 and a b at 1.
  std::erase_if(scenes, [&](const SceneEntry& e) { return e.name == name || e.buildIndex == buildIndex; });
  scenes.push_back({name, buildIndex, std::move(builder)});
  std::sort(scenes.begin(), scenes.end(), [](auto& a, auto& b) { return a.buildIndex < b.buildIndex; });
}

void SceneManager::RegisterAlias(const std::string& alias, const std::string& target) {
  Scenes().aliases[alias] = target;
}

// Pending loads stay in the list. A synchronous one whose entry is gone finds nothing to build in
// RunPendingLoads and is removed without a scene change.
void SceneManager::Clear() {
  Scenes().scenes.clear();
  Scenes().aliases.clear();
  Scenes().lastErrors.clear();
  Scenes().sceneLoaded.RemoveAllListeners();
}

bool SceneManager::Exists(const std::string& nameOrIndex) { return EntryByName(nameOrIndex) != nullptr; }

int SceneManager::BuildIndexOf(const std::string& name) {
  const SceneEntry* e = EntryByName(name);
  return e ? e->buildIndex : -1;
}

std::string SceneManager::NameOf(int buildIndex) {
  const SceneEntry* e = EntryByIndex(buildIndex);
  return e ? e->name : std::string();
}

int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(Scenes().scenes.size()); }

bool SceneManager::LoadScene(const std::string& name) {
  const SceneEntry* e = EntryByName(name);
  if (!e) {
    Log::Error("scene \"", name, "\" is not in the scene list");
    return false;
  }
  // The name is resolved here, at the time of the request; only the build position is kept.
  return LoadScene(e->buildIndex);
}

bool SceneManager::LoadScene(int buildIndex) {
  if (!EntryByIndex(buildIndex)) {
    Log::Error("no scene at build position ", buildIndex);
    return false;
  }
  Scenes().pendingLoads.push_back({buildIndex, nullptr, nullptr, nullptr});
  return true;
}

bool SceneManager::ReloadActiveScene() {
  Scene* active = Runtime::ActiveScene();
  // Scenes with a negative index, such as the empty one made at start, have no position to load
  // from.
  if (!active || active->buildIndex < 0) return false;
  return LoadScene(active->buildIndex);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  const SceneEntry* e = EntryByName(name);
  if (!e) {
    Log::Error("scene \"", name, "\" is not in the scene list");
    // Callers get an object in this case too, already done and failed, so they can poll it like
    // any other load.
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
  // A later background load takes the place of an earlier one that is still pending.
  auto& pending = Scenes().pendingLoads;
  // Synchronous requests are kept. Erasing a background entry destroys its build, which has to
  // finish first if it is still running.
  for (auto it = pending.begin(); it != pending.end();) {
    if (!it->async) {
      ++it;
      continue;
    }
    it->async->dropped = it->async->isDone = true;
    it = pending.erase(it);
  }
  // Work on the build is done in slices by StepBackgroundBuilds, starting with the next
  // RunPendingLoads.
  pending.push_back({buildIndex, async, nullptr, std::make_unique<BackgroundBuild>(*e)});
  return async;
}

// Negative values count as 0; ResetSceneLoads puts the default back.
void SceneManager::SetBackgroundSlice(double seconds) { internal::backgroundSlice = std::max(0.0, seconds); }
double SceneManager::BackgroundSlice() { return internal::backgroundSlice; }

Scene* SceneManager::ActiveScene() { return Runtime::ActiveScene(); }
SceneEvent<const std::string&>& SceneManager::SceneLoaded() { return Scenes().sceneLoaded; }
const std::vector<std::string>& SceneManager::LastErrors() { return Scenes().lastErrors; }

}  // namespace tarvelo
