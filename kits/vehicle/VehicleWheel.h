#pragma once
// One physics wheel of a car: the settings a scene gives it and what the simulation reports.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace tarvelo {

struct VehicleWheel {
  std::string name;                 // "FrontLeft", "FrontRight", "RearLeft", "RearRight"
  Handle<Transform> wheelModel;     // the visual wheel; its authored place is the wheel's rest place
  glm::vec3 position{0.0f};         // rest place in the car's space when there is no model
  float radius = 0.35f;
  float suspensionDistance = 0.2f;  // travel of the suspension, metres
  float camber = 0;                 // degrees; negative leans the top of the wheel inward

  // ---- Reported after each physics step ----
  bool isGrounded = false;
  float compression = 0;       // 0 fully out .. 1 fully in
  float sideSlip = 0;          // sideways speed of the tyre over the ground, m/s
  float wheelSlip = 0;         // 0 gripping .. 1 sliding (friction limit reached)
  glm::vec3 contactPoint{0.0f};
  glm::vec3 contactNormal{0.0f, 1.0f, 0.0f};
  float steerAngle = 0;        // degrees
  float spin = 0;              // rolled angle, radians

  // ---- Kept by the car ----
  glm::vec3 anchor{0.0f};       // wheel centre at rest, in the car's space (unscaled)
  float authoredTravel = 0.2f;  // suspensionDistance when the car was built
  glm::quat modelRotation{1, 0, 0, 0};  // the model's authored rotation in the car's space
};

}  // namespace tarvelo
