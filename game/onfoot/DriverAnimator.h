#pragma once
// On the driver figure seated in a car: hands the steering wheel's turn to the figure's
// animator as the parameter "Steering" (minus the z of the wheel's local rotation as a unit
// quaternion: 0 straight ahead, negative turning right). That runs one way only while the
// wheel turns at most 180 degrees each side, with no tilt of its own (a tilted column is a
// parent node).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class Animator;
class VehicleController;

class DriverAnimator : public Component {
  TARVELO_COMPONENT(DriverAnimator)
 public:
  Handle<VehicleController> driverCar;  // found on the nearest parent when empty
  Handle<Animator> anim;                // found on the object when empty
  float rotateSpeed = 3;

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace tarvelo
