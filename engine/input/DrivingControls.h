#pragma once
// The on-screen driving controls: shows the group of the chosen scheme (pedals and arrows,
// pedals and a wheel, or pedals alone for tilt) and tells the driving input which to use.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/input/DrivingInput.h"

namespace tarvelo {

class DrivingControls : public Component {
  TARVELO_COMPONENT(DrivingControls)

 public:
  int scheme = 0;  // the kit's numbering: 0 buttons, 1 tilt, 2 steering wheel
  Handle<GameObject> buttonControls;
  Handle<GameObject> tiltControls;
  Handle<GameObject> wheelControls;

  // Other numbers leave the scheme as it is.
  void SetScheme(int kitScheme);
  // The scheme the player chose holds across scene loads: a new set of controls shows it.
  void OnActivated() override { SetScheme(static_cast<int>(DrivingInput::Scheme())); }
};

}  // namespace tarvelo
