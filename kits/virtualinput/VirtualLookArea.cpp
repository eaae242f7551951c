/*
 * Sums one pointer's drag deltas between frames and writes the total to two axes each frame, from
 * press until release.
 */
#include "kits/virtualinput/VirtualLookArea.h"

#include "engine/data/Registry.h"
#include "engine/input/Input.h"

namespace tarvelo {

void VirtualLookArea::OnPointerDown(const PointerEvent& e) {
  if (pointer_ != kNone) return;
  pointer_ = e.pointerId;
  motion_ = glm::vec2(0.0f);
  Input::SetVirtualAxis(horizontalAxis, 0);
  Input::SetVirtualAxis(verticalAxis, 0);
}

void VirtualLookArea::OnPointerDrag(const PointerEvent& e) {
  if (e.pointerId == pointer_) *motion_ += e.delta;
}

void VirtualLookArea::OnPointerUp(const PointerEvent& e, bool) {
  if (e.pointerId == pointer_) Release();
}

void VirtualLookArea::OnFrame() {
  if (pointer_ == kNone) return;
  Input::SetVirtualAxis(horizontalAxis, motion_->x * sensitivity);
  Input::SetVirtualAxis(verticalAxis, motion_->y * sensitivity);
  // Emptied so the same motion isn't fed twice: 30 pixels at 0.1 give 3 for one frame, then 0.
  motion_ = glm::vec2(0.0f);
}

void VirtualLookArea::Release() {
  // The destructor and deactivation also come here, so without a held pointer the axes must be
  // left alone.
  if (pointer_ == kNone) return;
  pointer_ = kNone;
  motion_ = glm::vec2(0.0f);
  Input::ClearVirtualAxis(horizontalAxis);
  Input::ClearVirtualAxis(verticalAxis);
}

TARVELO_REGISTER(VirtualLookArea) {
  TARVELO_FIELDS(horizontalAxis, verticalAxis, sensitivity);
}

}  // namespace tarvelo
