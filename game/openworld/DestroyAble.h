#pragma once
// Something the car can knock loose: the first hit removes it a while later.
#include "engine/core/Component.h"

namespace tarvelo {

class DestroyAble : public Component {
  TARVELO_COMPONENT(DestroyAble)
 public:
  float timeOut = 10;
  bool isTriggered = false;

  void PhysX();
};

}  // namespace tarvelo
