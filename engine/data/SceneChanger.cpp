#include "engine/data/SceneChanger.h"

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"

namespace tarvelo {

// The scene manager logs a name or position it does not know.
void SceneChanger::LoadScene(const std::string& sceneName) { SceneManager::LoadScene(sceneName); }
void SceneChanger::LoadSceneAt(int buildIndex) { SceneManager::LoadScene(buildIndex); }
void SceneChanger::ReloadScene() { SceneManager::ReloadActiveScene(); }

TARVELO_REGISTER(SceneChanger) {
  TARVELO_OPERATIONS(LoadScene, LoadSceneAt, ReloadScene);
}

}  // namespace tarvelo
