#pragma once
// The driving controls a player chooses, as the game numbers them (stored under
// "SelectedControls"): 0 on-screen buttons, 1 steering wheel, 2 tilt. The vehicle kit numbers
// the same schemes otherwise; every chooser goes through here.
#include <optional>

#include "kits/vehicle/VehicleSettings.h"

namespace tarvelo {

inline std::optional<ControlScheme> KitControlScheme(int choice) {
  static constexpr ControlScheme kSchemes[] = {ControlScheme::Buttons, ControlScheme::SteeringWheel, ControlScheme::Tilt};
  if (choice < 0 || choice > 2) return std::nullopt;
  return kSchemes[choice];
}

// Sets the kit's on-screen controls to the chosen scheme; a number out of range changes nothing.
inline void ApplyControlChoice(int choice) {
  if (auto scheme = KitControlScheme(choice)) VehicleSettings::SetControlScheme(*scheme);
}

}  // namespace tarvelo
