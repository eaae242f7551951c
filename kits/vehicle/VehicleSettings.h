#pragma once
// The kit's global settings, shared by every car: the handling preset, the on-screen control
// scheme, the input controller type and whether skid marks are laid.
#include "engine/input/DrivingInput.h"

namespace tarvelo {

// Which devices feed the player's car. Keyboard and gamepad always drive; the mobile type adds
// the on-screen controls of the chosen scheme beside them (the strongest input wins, so they
// never fight).
enum class InputControllerType { Mobile = 0, Keyboard = 1 };

struct VehicleSettings {
  int handlingPreset = 3;  // 0..5, see HandlingPreset.h
  ControlScheme controlScheme = ControlScheme::Buttons;
  InputControllerType controllerType = InputControllerType::Mobile;
  // Skid marks cost a draw per mark; small devices leave them off.
  bool skidMarksOff = true;

  static VehicleSettings& Get();

  // Out-of-range presets are ignored.
  static void SetHandlingPreset(int preset);
  // Also tells the driving input and shows the matching group of every on-screen control set.
  static void SetControlScheme(ControlScheme scheme);
  static void SetInputControllerType(InputControllerType type);
};

}  // namespace tarvelo
