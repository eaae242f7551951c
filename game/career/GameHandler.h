#pragma once
// The career level run. Only its single instance and the call the player car makes into it
// exist so far; no scene can hold it yet, so `ins` stays empty and the caller skips it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class GameHandler : public Component {
  TARVELO_COMPONENT(GameHandler)
 public:
  static SingleInstance<GameHandler> ins;

  void LevelUP(int stars);
};

}  // namespace tarvelo
