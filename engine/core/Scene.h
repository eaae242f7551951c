#pragma once
// Scenes: the objects of one level or screen. One scene is active at a time; objects marked
// to survive scene loads live in a scene of their own. Scenes are registered by name and
// build position with a builder that fills them (the scene-file loader is one).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneEvent.h"

namespace tarvelo {

class GameObject;

class Scene {
 public:
  Scene(std::string sceneName, int index) : name(std::move(sceneName)), buildIndex(index) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  std::string name;
  int buildIndex = -1;

  // While a scene is being built its objects run no hooks; going live activates them.
  bool IsLive() const { return live_; }
  std::vector<GameObject*> Roots() const;
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
  GameObject* Find(std::string_view path, bool includeInactive = true) const;

  // Adds a new object to this scene (not yet live if the scene is not).
  GameObject* Create(std::string objectName, GameObject* parent = nullptr);

 private:
  friend class Runtime;
  friend struct RuntimeAccess;
  friend class GameObject;
  friend class Transform;
  void Adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> Release(GameObject* object);

  std::vector<std::unique_ptr<GameObject>> objects_;
  bool live_ = false;
};

// Fills a new scene; returns false with messages to refuse it.
using SceneBuilder = std::function<bool(Scene&, std::vector<std::string>& errors)>;

// A load in the background: the scene is built a slice at a time at the end of each frame (its
// objects run no hooks and nothing in the live scene sees them), and goes live once it is built
// and its activation is allowed.
struct AsyncLoad {
  bool allowSceneActivation = true;
  bool isDone = false;
  bool failed = false;   // not in the scene list, or refused by its builder
  bool dropped = false;  // another load went live first, or a later background load took its place
  float progress = 0;    // rises with the work done up to 0.9 (built, waiting for activation), 1 when live
  std::string sceneName;
};

// For scene builders: a point where a build in the background may stop until the next frame
// (between objects, never inside one). `done` is the share of the build finished, 0 to 1. In a
// synchronous build it does nothing.
namespace SceneBuild {
void Checkpoint(float done);
}  // namespace SceneBuild

class SceneManager {
 public:
  static void Register(const std::string& name, int buildIndex, SceneBuilder builder);
  // Another name for a registered scene.
  static void RegisterAlias(const std::string& alias, const std::string& target);
  static void Clear();
  static bool Exists(const std::string& nameOrIndex);
  static int BuildIndexOf(const std::string& name);
  static std::string NameOf(int buildIndex);
  static int SceneCountInBuildSettings();

  // Loads happen at the end of the frame. Returns false when no such scene is registered.
  static bool LoadScene(const std::string& name);
  static bool LoadScene(int buildIndex);
  static bool ReloadActiveScene();
  static std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
  static std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
  // How long a background build may work at the end of a frame (seconds; 0 stops at every
  // checkpoint).
  static void SetBackgroundSlice(double seconds);
  static double BackgroundSlice();

  static Scene* ActiveScene();
  // Fired after a new scene went live, with its name.
  static SceneEvent<const std::string&>& SceneLoaded();
  // The messages of the last scene that was refused.
  static const std::vector<std::string>& LastErrors();
};

}  // namespace tarvelo
