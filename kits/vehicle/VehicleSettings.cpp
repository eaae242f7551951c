/*
 * Holds the vehicle kit's shared settings in one object reached through Get(), and passes a
 * control scheme change on to the driving input and the on-screen controls.
 */
#include "kits/vehicle/VehicleSettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/data/Registry.h"
#include "engine/input/DrivingControls.h"
#include "kits/vehicle/HandlingPreset.h"

namespace tarvelo {

VehicleSettings& VehicleSettings::Get() { return ResettingStatic<VehicleSettings>(); }

// An index outside 0..kCount-1 is ignored and the earlier preset stays, so -1, a car's mark for
// following the kit, cannot be stored here.
void VehicleSettings::SetHandlingPreset(int preset) {
  if (preset < 0 || preset >= HandlingPreset::kCount) return;
  Get().handlingPreset = preset;
}

// Writing the field directly would leave DrivingInput and the existing controls on the previous
// scheme.
void VehicleSettings::SetControlScheme(ControlScheme scheme) {
  Get().controlScheme = scheme;
  DrivingInput::SetScheme(scheme);
  for (DrivingControls* controls : FindObjectsOfType<DrivingControls>(true)) controls->SetScheme(static_cast<int>(scheme));
}

// Only records the choice; unlike a scheme change, nothing is notified from here.
void VehicleSettings::SetInputControllerType(InputControllerType type) { Get().controllerType = type; }

TARVELO_ENUM(ControlScheme, "Buttons", "Tilt", "SteeringWheel");
TARVELO_ENUM(InputControllerType, "Mobile", "Keyboard");

TARVELO_REGISTER(VehicleSettings) {
  TARVELO_FIELDS(handlingPreset, controlScheme, controllerType, skidMarksOff);
}

}  // namespace tarvelo
