#pragma once
// The chase camera, on a camera object: follows a car from behind at the third-person distance
// and height, or circles it slowly in the cinematic mode. It moves after every frame, so it
// sees the car where it is drawn (between physics steps) and never shakes against it; it
// eases toward its place rather than snapping, and a sphere swept from the car keeps it out of
// walls.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace tarvelo {

class VehicleController;

enum class ChaseCameraMode { ThirdPerson = 0, Cinematic = 1 };

class ChaseCamera : public Component {
  TARVELO_COMPONENT(ChaseCamera)

 public:
  // The car followed; while empty (or inactive), the first active car the player drives.
  Handle<VehicleController> playerCar;
  ChaseCameraMode cameraMode = ChaseCameraMode::ThirdPerson;
  float tpsDistance = 6;
  float tpsHeight = 2;
  float tpsLookHeight = 1;       // the point looked at, above the car's origin
  float positionSmoothing = 10;  // per second; higher follows tighter
  float headingSmoothing = 4;
  float cinematicDistance = 8;
  float cinematicHeight = 2.5f;
  float cinematicOrbitSpeed = 20;  // degrees per second
  uint32_t collisionMask = 0xFFFFFFFFu;
  float collisionRadius = 0.3f;

  void SetTarget(GameObject* car);
  void SetMode(ChaseCameraMode mode);
  void SetCameraMode(int mode) { SetMode(static_cast<ChaseCameraMode>(mode)); }
  void SetTPSDistance(float d) { tpsDistance = d; }
  void SetTPSHeight(float h) { tpsHeight = h; }
  // Jumps to its place at once (after a teleport or a mode change without easing).
  void Snap() { snapNext_ = true; }

  void OnActivated() override { snapNext_ = true; }
  void OnAfterFrame() override;

 private:
  VehicleController* FindCar();
  glm::vec3 Pivot(const Transform& car) const;

  float heading_ = 0;  // radians
  float orbit_ = 0;
  float searchWait_ = 0;
  bool snapNext_ = true;
};

}  // namespace tarvelo
