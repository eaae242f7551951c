#pragma once
// Starts a scene's background music before its first frame.
#include <string>

#include "engine/core/Component.h"

namespace tarvelo {

class GameMusic : public Component {
  TARVELO_COMPONENT(GameMusic)

 public:
  std::string music = "GameMusic";
  float volume = 0.7f;
  bool loop = true;
  bool persist = false;

  void OnFirstFrame() override;
};

}  // namespace tarvelo
