/*
 * Switches the scheme in three places together: this component's field, the shared driving input
 * and the control groups on screen.
 */
#include "engine/input/DrivingControls.h"
#include "engine/data/Registry.h"

namespace tarvelo {

void DrivingControls::SetScheme(int kitScheme) {
  if (kitScheme < 0 || kitScheme > 2) return;
  scheme = kitScheme;
  const auto s = static_cast<ControlScheme>(kitScheme);
  DrivingInput::SetScheme(s);
  // A group whose handle gives null is skipped, so a scene may lack some.
  if (GameObject* g = buttonControls.Get()) g->SetActive(s == ControlScheme::Buttons);
  if (GameObject* g = tiltControls.Get()) g->SetActive(s == ControlScheme::Tilt);
  if (GameObject* g = wheelControls.Get()) g->SetActive(s == ControlScheme::SteeringWheel);
}

TARVELO_REGISTER(DrivingControls) {
  TARVELO_FIELDS(scheme, buttonControls, tiltControls, wheelControls);
  TARVELO_OPERATIONS(SetScheme);
}

}  // namespace tarvelo
