/*
 * Holds a named axis at a fixed value from press to release; the held flag lets repeated releases
 * do nothing.
 */
#include "kits/virtualinput/VirtualButton.h"

#include "engine/data/Registry.h"
#include "engine/input/Input.h"

namespace tarvelo {

void VirtualButton::OnPointerDown(const PointerEvent&) {
  held_ = true;
  Input::SetVirtualAxis(axis, value);
}

void VirtualButton::Release() {
  if (!held_) return;
  held_ = false;
  Input::ClearVirtualAxis(axis);
}

TARVELO_REGISTER(VirtualButton) {
  TARVELO_FIELDS(axis, value);
}

}  // namespace tarvelo
