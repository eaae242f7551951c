#pragma once
// Scene events bound to an object's life: when it is created, on its first frame and each time
// it becomes active. A scene binds start-up operations of its components here (a menu reading
// its stored settings) instead of each component calling them itself.
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace tarvelo {

class ObjectEvents : public Component {
  TARVELO_COMPONENT(ObjectEvents)

 public:
  SceneEvent<> onCreated;
  SceneEvent<> onFirstFrame;
  SceneEvent<> onActivated;

  void OnCreated() override { onCreated.Invoke(); }
  void OnFirstFrame() override { onFirstFrame.Invoke(); }
  void OnActivated() override { onActivated.Invoke(); }
};

}  // namespace tarvelo
