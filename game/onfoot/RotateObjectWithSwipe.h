#pragma once
// Turns an object about its own up axis with one-finger horizontal swipes, each physics step
// by the last swipe's rate: a finger resting after a swipe keeps it turning until it lifts.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class RotateObjectWithSwipe : public Component {
  TARVELO_COMPONENT(RotateObjectWithSwipe)
 public:
  Handle<Transform> ObjectToRotate;
  float horizontalSpeed = 1;
  float h = 0;
  float val = 0;

  void OnPhysicsStep() override;
};

}  // namespace tarvelo
