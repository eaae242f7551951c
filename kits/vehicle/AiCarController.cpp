#include "kits/vehicle/AiCarController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"
#include "kits/vehicle/HandlingPreset.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

void AiCarController::OnFirstFrame() {
  car_ = gameObject().GetComponentInParent<VehicleController>();
  if (VehicleController* c = car_.Get()) c->inputSource = VehicleInputSource::External;
}

Transform* AiCarController::Destination() {
  if (driveMode == AiDriveMode::FollowWaypoints) {
    while (!waypoints.empty()) {
      currentWaypoint = std::clamp(currentWaypoint, 0, static_cast<int>(waypoints.size()) - 1);
      if (Transform* w = waypoints[static_cast<size_t>(currentWaypoint)].Get()) return w;
      waypoints.erase(waypoints.begin() + currentWaypoint);
    }
    return nullptr;
  }
  if (Transform* t = target.Get()) return t;
  if (targetTag.empty()) return nullptr;
  Transform* tagged = tagged_.Get();
  tagSearchWait_ -= Time::FixedDeltaTime();
  if (!tagged || !tagged->gameObject().activeInHierarchy() || tagSearchWait_ <= 0) {
    tagSearchWait_ = 0.5f;
    tagged = nullptr;
    float best = std::numeric_limits<float>::max();
    const glm::vec3 here = transform().Position();
    for (GameObject* o : FindObjectsWithTag(targetTag)) {
      const float d = glm::length(o->transform().Position() - here);
      if (d < best) {
        best = d;
        tagged = &o->transform();
      }
    }
    tagged_ = tagged;
  }
  return tagged;
}

// A step reads as its phases: stand the car up if it lies on its side, move on along the
// waypoints, aim at the destination, slow and steer for what is ahead, then pedals, unless it is
// stuck and backing off.
void AiCarController::OnPhysicsStep() {
  VehicleController* c = car_.Get();
  if (!c || !c->isActiveAndEnabled()) return;
  const float dt = Time::FixedDeltaTime();
  Transform& ct = c->transform();
  // Where the car stood as the step began; a reset below does not move what it aims from.
  const Pose pose{ct.Position(), ct.Forward(), ct.Up()};

  UprightIfFlipped(*c, pose, dt);
  Transform* dest = AdvanceWaypoints(Destination(), pose);
  Plan plan = Aim(*c, pose, dest);
  LookAhead(*c, pose, plan);
  DriveInput in = Pedals(*c, plan);
  Recover(in, plan, c->ForwardSpeed(), dt);
  c->SetInput(in);
}

// On its side or roof: wait a moment, then stand it up.
void AiCarController::UprightIfFlipped(VehicleController& c, const Pose& pose, float dt) {
  flippedFor_ = pose.up.y < 0.3f ? flippedFor_ + dt : 0.0f;
  if (flippedFor_ > flippedTime) {
    flippedFor_ = 0;
    c.ManualReset();
  }
}

// A waypoint reached hands over to the next; the last one of an open route is where it stops.
Transform* AiCarController::AdvanceWaypoints(Transform* dest, const Pose& pose) {
  if (driveMode != AiDriveMode::FollowWaypoints || !dest) return dest;
  glm::vec3 flat = dest->Position() - pose.pos;
  flat.y = 0;
  if (glm::length(flat) >= waypointRadius) return dest;
  const int next = currentWaypoint + 1;
  if (next < static_cast<int>(waypoints.size())) currentWaypoint = next;
  else if (loopWaypoints) currentWaypoint = 0;
  else return nullptr;  // the last one reached: stop there
  return Destination();
}

AiCarController::Plan AiCarController::Aim(VehicleController& c, const Pose& pose, Transform* dest) const {
  Plan plan;
  plan.wantedSpeed = dest ? targetSpeed : 0.0f;
  if (dest) {
    const glm::vec3 local = c.transform().InverseTransformDirection(dest->Position() - pose.pos);
    const float bearing = std::atan2(local.x, local.z);  // + to the right
    const float lock = glm::radians(std::max(c.Handling().steerAngleLow, 1.0f));
    plan.steer = std::clamp(bearing / lock, -1.0f, 1.0f);
    // Slow for sharp turns so it can make them.
    plan.wantedSpeed *= std::clamp(1.2f - std::fabs(bearing) / 1.5f, 0.35f, 1.0f);
  }
  plan.freeSpeed = plan.wantedSpeed;
  return plan;
}

// Look ahead: straight, and to either side of the nose; slow for what is there and steer away
// from the nearer side.
void AiCarController::LookAhead(VehicleController& c, const Pose& pose, Plan& plan) {
  const float look =
      std::max(obstacleDistance * std::clamp(c.speed / std::max(targetSpeed, 1.0f), 0.4f, 1.5f), stopDistance + 2);
  const glm::vec3 origin = pose.pos + pose.fwd * 2.2f + pose.up * 0.5f;
  const glm::vec3 rightDir = c.transform().Right();
  float* hits = lookHits_;
  const glm::vec3 dirs[3] = {pose.fwd, glm::normalize(pose.fwd - rightDir * 0.4f),
                             glm::normalize(pose.fwd + rightDir * 0.4f)};
  static unsigned nextPhase = [] {
    RegisterStaticReset([] { nextPhase = 0; });  // repeatable runs start the stagger afresh
    return 0u;
  }();
  if (lookPhase_ == 0) lookPhase_ = 1 + (nextPhase++ & 1u);  // 0 is "not yet staggered"
  const bool lookSideways = (++lookPhase_ & 1u) != 0;
  for (int i = lookSideways ? 1 : 0; i < (lookSideways ? 3 : 1); ++i) {
    RaycastHit hit;
    hits[i] = -1;
    const float reach = i == 0 ? look : look * 0.6f;
    if (Physics::Raycast(origin, dirs[i], reach, obstacleMask, hit, QueryTriggers::Ignore, &c.gameObject())) {
      if (hit.normal.y < 0.7f) hits[i] = hit.distance;  // the road ahead rising is no obstacle
    }
  }
  obstacleAhead = hits[0];
  float nearest = hits[0] >= 0 ? hits[0] : std::numeric_limits<float>::max();
  if (hits[1] >= 0) nearest = std::min(nearest, hits[1] * 1.3f);
  if (hits[2] >= 0) nearest = std::min(nearest, hits[2] * 1.3f);
  if (nearest < look) {
    plan.wantedSpeed *= std::clamp((nearest - stopDistance) / std::max(look - stopDistance, 0.1f), 0.0f, 1.0f);
    if (hits[1] >= 0 && (hits[2] < 0 || hits[1] < hits[2])) plan.steer += 0.5f;
    else if (hits[2] >= 0) plan.steer -= 0.5f;
  }
}

// Speed: throttle toward the wanted speed, brake when well above it.
DriveInput AiCarController::Pedals(VehicleController& c, const Plan& plan) const {
  DriveInput in;
  const float error = plan.wantedSpeed - c.ForwardSpeed();
  if (error > 0) in.throttle = std::clamp(error / 10.0f, 0.0f, 1.0f);
  else if (error < -5) in.brake = std::clamp(-error / 15.0f, 0.0f, 1.0f);
  in.steer = std::clamp(plan.steer, -1.0f, 1.0f);
  return in;
}

// Stuck: wanting to go but making no headway. Back off with the wheels turned the other way.
void AiCarController::Recover(DriveInput& in, const Plan& plan, float speedNow, float dt) {
  if (recovering) {
    recoverFor_ -= dt;
    if (releasePedal_) {
      in = DriveInput{};  // let the brake up once, so the next press reverses
      releasePedal_ = false;
    } else {
      in.throttle = 0;
      in.brake = 1;
      in.steer = -in.steer;
    }
    if (recoverFor_ <= 0) recovering = false;
    return;
  }
  // Held up by something ahead counts too, at half the pace: it may move off by itself.
  const bool noHeadway = plan.freeSpeed > 5 && std::fabs(speedNow) < 3;
  stuckFor_ = noHeadway ? stuckFor_ + (plan.wantedSpeed > 5 ? dt : 0.5f * dt) : 0.0f;
  if (stuckFor_ > stuckTime) {
    stuckFor_ = 0;
    recovering = true;
    recoverFor_ = recoverTime;
    releasePedal_ = true;
  }
}

TARVELO_ENUM(AiDriveMode, "FollowWaypoints", "ChaseTarget");

TARVELO_REGISTER(AiCarController) {
  TARVELO_FIELDS(driveMode, waypoints, loopWaypoints, waypointRadius, target, targetTag, targetSpeed,
                 obstacleDistance, stopDistance, obstacleMask, stuckTime, recoverTime, flippedTime);
  TARVELO_OPERATIONS(SetTarget, SetTargetSpeed);
}

}  // namespace tarvelo
