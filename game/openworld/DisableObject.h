#pragma once
// Switches its object off again a few seconds (game time) after each time it is switched on.
#include "engine/core/Component.h"

namespace tarvelo {

class DisableObject : public Component {
  TARVELO_COMPONENT(DisableObject)
 public:
  float wait = 3;

  void OnActivated() override;
};

}  // namespace tarvelo
