/*
 * Turns pointer presses on a button into presses of its driving action. The held_ flag lets
 * repeated downs or ups count once.
 */
#include "engine/input/DriveButton.h"

#include "engine/data/Registry.h"
#include "engine/input/DrivingInput.h"

namespace tarvelo {

void DriveButton::OnPointerDown(const PointerEvent&) {
  if (held_) return;
  held_ = true;
  DrivingInput::Press(action);
}

void DriveButton::Release() {
  if (!held_) return;
  held_ = false;
  DrivingInput::Release(action);
}

TARVELO_ENUM(DriveAction, "Throttle", "Brake", "Left", "Right", "Handbrake");

TARVELO_REGISTER(DriveButton) { TARVELO_FIELDS(action); }

}  // namespace tarvelo
