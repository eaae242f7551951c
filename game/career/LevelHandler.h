#pragma once
// The checkpoints of a career level, shown one at a time in driving order, and the two cars of
// the in-level car swap.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"

namespace tarvelo {

class Checkpoint;

class LevelHandler : public Component {
  TARVELO_COMPONENT(LevelHandler)
 public:
  // The level content created last registers last.
  static SingleInstance<LevelHandler> ins;

  std::vector<Handle<Checkpoint>> checkpoints;
  int currentCheckPointIndex = 0;
  Handle<GameObject> CarToBeOn;
  Handle<GameObject> CarToBeOff;
  SceneEvent<> AfterCarOffEvent;

  void OnCreated() override;
  void OnFirstFrame() override;
  void ProcessNextCheckpoint();
};

}  // namespace tarvelo
