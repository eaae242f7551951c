#pragma once
// On a car: once it has been off the ground for more than 0.75 s, its body turns toward the
// slope of the ground below (within 50 m), so a car flying off a ramp lands on its wheels.
// Over a stunt track's fall zone ("StuntsFall") it keeps its attitude.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/Physics.h"

namespace tarvelo {

class VehicleController;

struct ProbeRay {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0, -1, 0};
};

class GroundAligner : public Component {
  TARVELO_COMPONENT(GroundAligner)
 public:
  static constexpr float kAirTime = 0.75f;
  static constexpr float kReach = 50;
  // The least upward share of a face's normal that counts as ground (60 degrees of slope).
  static constexpr float kSteepest = 0.5f;

  RaycastHit hit;
  ProbeRay ray;
  Handle<Transform> Body;                   // defaults to the own node
  Handle<VehicleController> carControls;
  float airTime = 0;
  glm::quat tempRot{1, 0, 0, 0};

  void OnCreated() override;
  void OnAfterFrame() override;
  // One frame of `dt` seconds (the after-frame hook runs it with the frame time).
  void Align(float dt);
};

}  // namespace tarvelo
