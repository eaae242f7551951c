/*
 * Merges on-screen controls, keys and gamepad into one reading, worked out afresh on every Read
 * call. On-screen controls report through Press, Release and SetWheel into one shared state, which
 * Read joins with the axes, triggers and bindings held elsewhere. The scheme decides only where
 * on-screen steering comes from; the pedal and handbrake buttons count under every scheme. Each
 * Press needs its own Release, or the action stays held.
 */
#include "engine/input/DrivingInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Handle.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"

namespace tarvelo {
namespace {

struct State {
  ControlScheme scheme = ControlScheme::Buttons;
  int held[kDriveActionCount] = {};
  float wheel = 0;
  bool swapped = false;
};

State& S() { return ResettingStatic<State>(); }

int Index(DriveAction a) { return std::clamp(static_cast<int>(a), 0, kDriveActionCount - 1); }

// Compares sizes but keeps the sign, so -0.8 beats 0.5. On a tie the first argument wins: a full
// right arrow button against a full left key steers right.
float Stronger(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

}  // namespace

DriveInput DrivingInput::Read() {
  const auto& s = S();
  float screenSteer = 0;
  switch (s.scheme) {
    case ControlScheme::Buttons:
      screenSteer = (Held(DriveAction::Right) ? 1.0f : 0.0f) - (Held(DriveAction::Left) ? 1.0f : 0.0f);
      break;
    case ControlScheme::SteeringWheel: screenSteer = s.wheel; break;
    case ControlScheme::Tilt: screenSteer = Input::Tilt().x; break;
  }
  const float vertical = Input::GetAxis("Vertical");
  const GamepadState& pad = Input::Gamepad();
  const float throttleTrigger = Input::TriggerPart(s.swapped ? pad.leftTrigger : pad.rightTrigger);
  const float brakeTrigger = Input::TriggerPart(s.swapped ? pad.rightTrigger : pad.leftTrigger);

  DriveInput in;
  in.steer = std::clamp(Stronger(screenSteer, Input::GetAxis("Horizontal")), -1.0f, 1.0f);
  // One signed axis serves both pedals: a vertical of -0.5 alone clamps to throttle 0 and gives
  // brake 0.5.
  in.throttle = std::clamp(std::max({Held(DriveAction::Throttle) ? 1.0f : 0.0f, throttleTrigger, vertical}), 0.0f, 1.0f);
  in.brake = std::clamp(std::max({Held(DriveAction::Brake) ? 1.0f : 0.0f, brakeTrigger, -vertical}), 0.0f, 1.0f);
  in.handbrake = Held(DriveAction::Handbrake) || Bindings::Held(BoundAction::Handbrake);
  return in;
}

ControlScheme DrivingInput::Scheme() { return S().scheme; }
void DrivingInput::SetScheme(ControlScheme scheme) { S().scheme = scheme; }

int DrivingInput::KitSchemeFromGame(int gameScheme) {
  switch (gameScheme) {
    case 0: return static_cast<int>(ControlScheme::Buttons);
    case 1: return static_cast<int>(ControlScheme::SteeringWheel);
    case 2: return static_cast<int>(ControlScheme::Tilt);
    default: return -1;
  }
}

void DrivingInput::Press(DriveAction action) { ++S().held[Index(action)]; }
void DrivingInput::Release(DriveAction action) {
  // Stops at 0, so a release without a press cannot swallow the next press. With two fingers down
  // the count goes from 2 to 1 and the action stays held.
  int& n = S().held[Index(action)];
  n = std::max(0, n - 1);
}
bool DrivingInput::Held(DriveAction action) { return S().held[Index(action)] > 0; }
void DrivingInput::SetWheel(float steer) { S().wheel = std::clamp(steer, -1.0f, 1.0f); }
float DrivingInput::Wheel() { return S().wheel; }
bool DrivingInput::TriggersSwapped() { return S().swapped; }
void DrivingInput::SetTriggersSwapped(bool swapped) { S().swapped = swapped; }

}  // namespace tarvelo
