#pragma once
// A sensor: each physics step it looks from one metre to its right back along world left for
// a face tagged "well", and measures the distance, the point, the normal and the direction down
// the face (the angle trails the direction by a step). Its object sits on the layer
// "SlopeDetector", which the ray skips, so the ray never starts inside the sensor itself.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/physics/Physics.h"

namespace tarvelo {

class SlopeDetector : public Component {
  TARVELO_COMPONENT(SlopeDetector)
 public:
  // "Unlimited" is a long finite ray: every length stays a number.
  static constexpr float kRayLength = 1.0e6f;

  float DistanceToFace = 0;  // positive infinity while nothing is seen
  float SlopeAngle = 0;
  glm::vec3 DirectionSlope{0.0f};
  glm::vec3 HitFacePosition{0.0f};
  glm::vec3 HitFaceNormal{0.0f};

  void OnPhysicsStep() override { Probe(); }
  void Probe();
};

}  // namespace tarvelo
