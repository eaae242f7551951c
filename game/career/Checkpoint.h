#pragma once
// One checkpoint of a level or of an open-world checkpoint run. Driving through it hides it,
// fires its event and lights the next one.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"

namespace tarvelo {

class LevelHandler;

class Checkpoint : public Component {
  TARVELO_COMPONENT(Checkpoint)
 public:
  SceneEvent<> OnCheckPointTriggerEvent;

  void OnFirstFrame() override;
  void Triggered();

 private:
  Handle<LevelHandler> levelHandler;
};

}  // namespace tarvelo
