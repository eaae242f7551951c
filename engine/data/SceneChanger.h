#pragma once
// Scene changes a binding can make: a button that opens the next screen, a restart that
// reloads the running scene. The load happens at the end of the frame; a name or position that
// is in no scene list is logged and the scene stays.
#include <string>

#include "engine/core/Component.h"

namespace tarvelo {

class SceneChanger : public Component {
  TARVELO_COMPONENT(SceneChanger)

 public:
  void LoadScene(const std::string& sceneName);
  void LoadSceneAt(int buildIndex);
  void ReloadScene();
};

}  // namespace tarvelo
