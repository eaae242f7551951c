/*
 * Pointer events and the frame step both change one clamped angle, and Apply sends it to
 * DrivingInput and to the object's rotation. Dragging adds up small turns between successive
 * pointer angles, so where the wheel is grabbed does not matter. OnFrame applies the angle even
 * when it is unchanged.
 */
#include "engine/input/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/DrivingInput.h"

namespace tarvelo {
namespace {
float PointerAngle(const PointerEvent& e) {
  const glm::vec2 d = e.position - e.rect.Center();
  return std::atan2(d.y, d.x) * 57.29578f;
}
}  // namespace

float SteeringWheel::Steer() const { return maxAngle > 0 ? std::clamp(angle_ / maxAngle, -1.0f, 1.0f) : 0; }

void SteeringWheel::OnPointerDown(const PointerEvent& e) {
  held_ = true;
  lastPointerAngle_ = PointerAngle(e);
}

void SteeringWheel::OnPointerDrag(const PointerEvent& e) {
  if (!held_) return;
  const float now = PointerAngle(e);
  float turn = now - lastPointerAngle_;
  // Crossing the left side flips the sign of the angle: from 179 to -179 gives -358, which becomes
  // a turn of 2.
  if (turn > 180) turn -= 360;
  if (turn < -180) turn += 360;
  lastPointerAngle_ = now;
  // Screen angles grow anticlockwise; the wheel's angle grows clockwise.
  angle_ = std::clamp(angle_ - turn, -maxAngle, maxAngle);
  Apply();
}

void SteeringWheel::OnFrame() {
  if (!held_ && angle_ != 0) {
    const float step = returnSpeed * Time::UnscaledDeltaTime();
    // Stops at the centre: 3 degrees with a step of 8 gives 0, not -5.
    angle_ = angle_ > 0 ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
  }
  Apply();
}

void SteeringWheel::OnDeactivated() {
  held_ = false;
  angle_ = 0;
  Apply();
}

void SteeringWheel::Apply() {
  DrivingInput::SetWheel(Steer());
  transform().SetLocalEulerAngles({0, 0, -angle_});
}

TARVELO_REGISTER(SteeringWheel) {
  TARVELO_FIELDS(maxAngle, returnSpeed);
}

}  // namespace tarvelo
