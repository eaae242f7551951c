/*
 * Each frame this finds a car, works out a wanted place from the car's flat heading or the orbit
 * angle, eases toward it, then pulls the camera in if a swept sphere meets something. The angles
 * carry over between frames. The snap flag skips the easing for one update and is cleared only
 * when an update has a car, so a snap asked for without one is kept.
 */
#include "kits/vehicle/ChaseCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {
namespace {

// Share of the remaining gap to close in dt, so the pace does not depend on the frame rate: rate
// 10 over 0.02 s gives 1 - e^-0.2, about 0.18. A negative rate counts as 0.
float Ease(float rate, float dt) { return 1.0f - std::exp(-std::max(rate, 0.0f) * dt); }

// Brings an angle in radians into -pi to pi. fmod keeps the sign of its input, hence the added
// turn: -4 goes to -0.858, then 5.425, and comes out as 2.283.
float WrapAngle(float a) {
  constexpr float kTwoPi = 6.2831853f;
  a = std::fmod(a + 3.14159265f, kTwoPi);
  if (a < 0) a += kTwoPi;
  return a - 3.14159265f;
}

}  // namespace

void ChaseCamera::SetTarget(GameObject* car) {
  playerCar = car ? car->GetComponent<VehicleController>() : nullptr;
  snapNext_ = true;
}

void ChaseCamera::SetMode(ChaseCameraMode mode) {
  // SetCameraMode casts any integer, so values outside the two modes are dropped here.
  if (mode != ChaseCameraMode::ThirdPerson && mode != ChaseCameraMode::Cinematic) return;
  if (mode == ChaseCameraMode::Cinematic && cameraMode != mode) orbit_ = heading_ + 2.4f;  // start ahead, to one side
  cameraMode = mode;
}

VehicleController* ChaseCamera::FindCar() {
  VehicleController* car = playerCar.Get();
  if (car && car->isActiveAndEnabled()) return car;
  // Looked for a few times a second only: a scene walk is not free.
  searchWait_ -= Time::UnscaledDeltaTime();
  // Until the next search the camera stays where it is. An inactive car is kept in playerCar until
  // another is found, so it is followed again once it comes back.
  if (searchWait_ > 0) return nullptr;
  searchWait_ = 0.25f;
  for (VehicleController* c : FindObjectsOfType<VehicleController>()) {
    if (c->inputSource == VehicleInputSource::Player) {
      playerCar = c;
      snapNext_ = true;
      return c;
    }
  }
  return nullptr;
}

glm::vec3 ChaseCamera::Pivot(const Transform& car) const { return car.Position() + glm::vec3(0, tpsLookHeight, 0); }

void ChaseCamera::OnAfterFrame() {
  VehicleController* car = FindCar();
  if (!car) return;
  const Transform& ct = car->transform();
  const float dt = Time::DeltaTime();
  const glm::vec3 pivot = Pivot(ct);
  glm::vec3 fwd = ct.Forward();
  fwd.y = 0;
  // A car pointing straight up or down has no flat heading, so the last one is kept.
  const float carHeading = glm::length(fwd) > 1e-3f ? std::atan2(fwd.x, fwd.z) : heading_;

  glm::vec3 wanted;
  Transform& self = transform();
  if (cameraMode == ChaseCameraMode::Cinematic) {
    orbit_ = WrapAngle(orbit_ + glm::radians(cinematicOrbitSpeed) * dt);
    wanted = ct.Position() + glm::vec3(std::sin(orbit_), 0, std::cos(orbit_)) * cinematicDistance +
             glm::vec3(0, cinematicHeight, 0);
    // Kept current so that a return to third person starts from the car's heading.
    heading_ = carHeading;
  } else {
    // The difference is wrapped so the camera turns the short way: from 3.0 to -3.0 it goes on by
    // 0.28, not back by 6.
    heading_ = snapNext_ ? carHeading : WrapAngle(heading_ + WrapAngle(carHeading - heading_) * Ease(headingSmoothing, dt));
    wanted = ct.Position() - glm::vec3(std::sin(heading_), 0, std::cos(heading_)) * tpsDistance + glm::vec3(0, tpsHeight, 0);
  }
  glm::vec3 pos = snapNext_ ? wanted : glm::mix(self.Position(), wanted, Ease(positionSmoothing, dt));
  snapNext_ = false;

  // Never inside a wall: sweep from the car to the camera and stop short of what it meets.
  const glm::vec3 toCam = pos - pivot;
  const float dist = glm::length(toCam);
  if (dist > 1e-3f) {
    RaycastHit hit;
    if (Physics::SphereCast(pivot, collisionRadius, toCam / dist, dist, collisionMask, hit, &car->gameObject())) {
      pos = pivot + toCam / dist * std::max(hit.distance - 0.05f, 0.0f);
    }
  }
  // The next frame eases from this shortened place, so the camera glides back out once the way is
  // clear.
  self.SetPosition(pos);
  // On the pivot itself there is no direction to look along, so the rotation is left alone.
  if (glm::length(pivot - pos) > 1e-3f) self.LookAt(pivot);
}

TARVELO_ENUM(ChaseCameraMode, "ThirdPerson", "Cinematic");

TARVELO_REGISTER(ChaseCamera) {
  TARVELO_FIELDS(playerCar, cameraMode, tpsDistance, tpsHeight, tpsLookHeight, positionSmoothing,
                 headingSmoothing, cinematicDistance, cinematicHeight, cinematicOrbitSpeed, collisionMask,
                 collisionRadius);
  TARVELO_OPERATIONS(SetTarget, SetCameraMode, SetTPSDistance, SetTPSHeight, Snap);
}

}  // namespace tarvelo
