#pragma once
// Plays a named sound `delay` seconds (game time) after its object is shown, each time it is
// shown. Hidden again before then, it plays nothing.
#include <string>

#include "engine/core/Component.h"

namespace tarvelo {

class PlaySfxOnEnable : public Component {
  TARVELO_COMPONENT(PlaySfxOnEnable)

 public:
  std::string sfx = "PopUp";
  float delay = 0.5f;

  void OnActivated() override;
};

}  // namespace tarvelo
