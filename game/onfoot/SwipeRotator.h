#pragma once
// Turns an object about its own up axis with the horizontal look axis ("Mouse X"): a look
// area's drag, or the mouse dragged with its left button.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"

namespace tarvelo {

class SwipeRotator : public Component {
  TARVELO_COMPONENT(SwipeRotator)
 public:
  float rotateSpeed = 150;
  Handle<Transform> objToRotate;  // defaults to the own node
  float x = 0;
  Touch touch;

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace tarvelo
