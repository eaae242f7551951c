#pragma once
// Spins its object by one degree a frame about the world's up axis (a car on a loading screen).
#include "engine/core/Component.h"

namespace tarvelo {

class objRotation : public Component {
  TARVELO_COMPONENT(objRotation)
 public:
  void OnFrame() override;
};

}  // namespace tarvelo
