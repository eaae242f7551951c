#include "game/onfoot/SwipeRotator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"

namespace tarvelo {

void SwipeRotator::OnFirstFrame() {
  if (!objToRotate) objToRotate = &transform();
}

void SwipeRotator::OnFrame() {
  Transform* o = objToRotate.Get();
  if (!o) return;
  // The mouse passing over the screen is no swipe; dragged with its button it is.
  x = Input::HasVirtualAxis("Mouse X") || Input::GetMouseButton(0) ? Input::GetAxis("Mouse X") : 0.0f;
  o->Rotate({0, rotateSpeed * -x * Time::DeltaTime(), 0});
}

TARVELO_REGISTER(SwipeRotator) {
  TARVELO_FIELDS(rotateSpeed, objToRotate, x);
}

}  // namespace tarvelo
