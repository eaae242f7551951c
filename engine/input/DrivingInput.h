#pragma once
// The driving input a car reads: keyboard, gamepad and the on-screen controls combined.
//   steer: the strongest of the on-screen scheme (arrow buttons, the wheel, or tilt) and the
//          "Horizontal" axis (keys, left stick).
//   throttle / brake: the strongest of the pedal buttons, the gamepad triggers (right throttle,
//          left brake unless swapped) and the "Vertical" axis (up/w forward, down/s back).
//   handbrake: the handbrake button, space, or the gamepad's A button.
#include "engine/input/DriveAction.h"

namespace tarvelo {

// The on-screen control schemes, numbered as the vehicle kit numbers them. (The game's
// settings number the same schemes 0 buttons, 1 steering wheel, 2 tilt.)
enum class ControlScheme { Buttons = 0, Tilt = 1, SteeringWheel = 2 };

struct DriveInput {
  float steer = 0;     // -1 left .. 1 right
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1
  bool handbrake = false;
};

class DrivingInput {
 public:
  static DriveInput Read();

  static ControlScheme Scheme();
  static void SetScheme(ControlScheme scheme);
  // The game's numbering (0 buttons, 1 wheel, 2 tilt) to the kit's; other values give -1.
  static int KitSchemeFromGame(int gameScheme);

  // On-screen controls report presses here; presses of one action by several fingers count.
  static void Press(DriveAction action);
  static void Release(DriveAction action);
  static bool Held(DriveAction action);
  static void SetWheel(float steer);  // -1..1
  static float Wheel();

  static bool TriggersSwapped();
  static void SetTriggersSwapped(bool swapped);
};

}  // namespace tarvelo
