/*
 * Turns the chosen object at a rate held in h, which outlives the step that set it.
 */
#include "game/onfoot/RotateObjectWithSwipe.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"

namespace tarvelo {

void RotateObjectWithSwipe::OnPhysicsStep() {
  Transform* o = ObjectToRotate.Get();
  if (!o) return;
  // Said every step: the log writes a repeat once, with its count.
  Log::Info("Else");
  if (Input::TouchCount() == 1) {
    Log::Info("touchCount 1");
    const Touch& t = Input::Touches().front();
    if (t.phase == TouchPhase::Moved) {
      Log::Info("ouchPhase.Moved");
      // With horizontalSpeed 2 and a move of 3, h is 6 and each step turns by -6 about y. Other
      // touch phases leave h as it was.
      h = horizontalSpeed * t.deltaPosition.x;
    }
  } else {
    h = 0;
  }
  o->Rotate({0, -h, 0});
}

TARVELO_REGISTER(RotateObjectWithSwipe) {
  TARVELO_FIELDS(ObjectToRotate, horizontalSpeed, h, val);
}

}  // namespace tarvelo
