/*
 * Turns one captured pointer's offset from the stick's middle into a vector no longer than 1,
 * which drives two axes and the knob until release.
 */
#include "kits/virtualinput/VirtualStick.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/UiRect.h"

namespace tarvelo {

void VirtualStick::OnPointerDown(const PointerEvent& e) {
  if (pointer_ != kNone) return;  // a second finger on a held stick does nothing
  pointer_ = e.pointerId;
  Follow(e);
}

void VirtualStick::OnPointerDrag(const PointerEvent& e) {
  if (e.pointerId == pointer_) Follow(e);
}

void VirtualStick::OnPointerUp(const PointerEvent& e, bool) {
  if (e.pointerId == pointer_) Release();
}

void VirtualStick::Follow(const PointerEvent& e) {
  const glm::vec2 middle{e.rect.x + e.rect.w / 2, e.rect.y + e.rect.h / 2};
  // The event's scale takes the radius from canvas units to pixels; the floor of 1 avoids dividing
  // by zero.
  const float reach = std::max(1.0f, radius * e.scale);
  glm::vec2 v = (e.position - middle) / reach;
  const float len = glm::length(v);
  // Keeps the direction: with a reach of 70, a pull of (84, 112) has length 2 and becomes (0.6,
  // 0.8).
  if (len > 1) v /= len;
  // Values past the dead zone aren't rescaled, so output jumps from 0 to about 0.1.
  if (len < deadZone) v = {0, 0};
  value_ = v;
  Input::SetVirtualAxis(horizontalAxis, v.x);
  Input::SetVirtualAxis(verticalAxis, v.y);
  // The canvas's y runs down from the top; screen pixels run up.
  if (UiRect* k = knob.Get()) k->offset = glm::vec2(v.x, -v.y) * radius;
}

void VirtualStick::Release() {
  if (pointer_ == kNone) return;
  pointer_ = kNone;
  value_ = glm::vec2(0.0f);
  Input::ClearVirtualAxis(horizontalAxis);
  Input::ClearVirtualAxis(verticalAxis);
  if (UiRect* k = knob.Get()) k->offset = {0, 0};
}

TARVELO_REGISTER(VirtualStick) {
  TARVELO_FIELDS(horizontalAxis, verticalAxis, radius, deadZone, knob);
}

}  // namespace tarvelo
