#include "game/onfoot/GroundAligner.h"

#include <algorithm>

#include "engine/animation/TwoBoneIk.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

void GroundAligner::OnCreated() {
  if (!Body) Body = &transform();
  if (!carControls) carControls = gameObject().GetComponent<VehicleController>();
}

void GroundAligner::OnAfterFrame() { Align(Time::DeltaTime()); }

void GroundAligner::Align(float dt) {
  const VehicleController* car = carControls.Get();
  if (car && car->IsGrounded()) {
    airTime = 0;
    return;
  }
  airTime += dt;
  if (airTime <= kAirTime) return;
  ray.origin = transform().Position();
  ray.direction = -transform().Up();
  // A stunt track's fall zone is a trigger: over one (nothing solid before it) the car keeps
  // its attitude. Other triggers and the car's own colliders are no ground.
  RaycastHit first;
  if (Physics::Raycast(ray.origin, ray.direction, kReach, Physics::kAllLayers, first, QueryTriggers::Collide,
                       &gameObject()) &&
      first.collider && first.collider->gameObject().CompareTag("StuntsFall")) {
    hit = first;
    return;
  }
  if (!Physics::Raycast(ray.origin, ray.direction, kReach, Physics::kAllLayers, hit, QueryTriggers::Ignore,
                        &gameObject())) {
    hit = RaycastHit{};
    return;
  }
  Transform* body = Body.Get();
  if (!body || (hit.collider && hit.collider->gameObject().CompareTag("StuntsFall"))) return;
  // The side of a slab or a wall is no ground to land on: turned to it the car would come down
  // on its side.
  if (hit.normal.y < kSteepest) return;
  // A body that is simulated is turned in its simulated pose: the drawn one lags behind it, and
  // the physics takes a moved transform whole, so moving the drawn one would pull the car back.
  Rigidbody* rb = body->gameObject().GetComponent<Rigidbody>();
  const bool simulated = rb && rb->isActiveAndEnabled() && !rb->isKinematic;
  const glm::quat now = simulated ? rb->rotation() : body->Rotation();
  const glm::vec3 up = now * glm::vec3(0, 1, 0);
  const glm::quat target = RotationBetween(up, hit.normal) * now;
  const glm::quat turned = glm::slerp(now, target, std::clamp(2 * dt, 0.0f, 1.0f));
  if (simulated) {
    body->SetPositionAndRotation(rb->position(), turned);
  } else {
    body->SetRotation(turned);
  }
}

TARVELO_REGISTER(ProbeRay) {
  TARVELO_FIELDS(origin, direction);
}

TARVELO_REGISTER(GroundAligner) {
  TARVELO_FIELDS(ray, Body, carControls, airTime, tempRot);
}

}  // namespace tarvelo
