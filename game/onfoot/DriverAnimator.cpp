/*
 * Copies the steering wheel's turn into the driver's animator each frame, and skips the frame
 * while the animator, car or wheel is absent.
 */
#include "game/onfoot/DriverAnimator.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

void DriverAnimator::OnFirstFrame() {
  if (!driverCar) driverCar = gameObject().GetComponentInParent<VehicleController>();
  if (!anim) anim = gameObject().GetComponent<Animator>();
}

void DriverAnimator::OnFrame() {
  Animator* a = anim.Get();
  const VehicleController* car = driverCar.Get();
  if (!a || !car) return;
  const Transform* wheel = car->steeringWheel.Get();
  if (!wheel) return;
  // A wheel turned 90 degrees about z has a quaternion z of about 0.707, so "Steering" becomes
  // -0.707.
  a->SetFloat("Steering", -glm::normalize(wheel->LocalRotation()).z);
}

TARVELO_REGISTER(DriverAnimator) {
  TARVELO_FIELDS(driverCar, anim, rotateSpeed);
}

}  // namespace tarvelo
