#pragma once
// On the root of each parking course template: its intermediate stop (a zone tagged "Stay",
// may be absent), the course shown once the player moves on from it, and whether the bay is
// to be taken in reverse.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class SingleLevelData : public Component {
  TARVELO_COMPONENT(SingleLevelData)
 public:
  Handle<GameObject> parkingStay;
  Handle<GameObject> nextParking;
  bool isReverse = false;
};

}  // namespace tarvelo
