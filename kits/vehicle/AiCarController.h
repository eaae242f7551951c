#pragma once
// Drives the car of its object (or its nearest ancestor with one): along waypoints, or toward a
// target (a given node, or the nearest active object with `targetTag`), at `targetSpeed`.
// Three rays ahead slow it for what is in the way and steer it round; when it makes no
// headway it backs off and tries again, and a car left on its side or roof is set upright.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace tarvelo {

class VehicleController;
struct DriveInput;

enum class AiDriveMode { FollowWaypoints = 0, ChaseTarget = 1 };

class AiCarController : public Component {
  TARVELO_COMPONENT(AiCarController)

 public:
  AiDriveMode driveMode = AiDriveMode::FollowWaypoints;
  std::vector<Handle<Transform>> waypoints;
  bool loopWaypoints = true;
  float waypointRadius = 6;
  Handle<Transform> target;
  std::string targetTag;
  float targetSpeed = 50;        // km/h
  float obstacleDistance = 18;   // metres looked ahead at full speed
  float stopDistance = 4;        // stands off what is ahead by this much
  uint32_t obstacleMask = 0xFFFFFFFFu;
  float stuckTime = 2.5f;        // seconds without headway before backing off
  float recoverTime = 1.5f;      // seconds spent backing off
  float flippedTime = 3;         // seconds on its side before it is set upright

  // ---- Read ----
  int currentWaypoint = 0;
  bool recovering = false;
  float obstacleAhead = -1;      // distance to what the rays hit, -1 when clear

  VehicleController* car() const { return car_.Get(); }
  void SetTarget(GameObject* t) { target = t ? &t->transform() : nullptr; }
  void SetTargetSpeed(float kmh) { targetSpeed = kmh; }

  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  struct Pose {
    glm::vec3 pos, fwd, up;
  };
  struct Plan {
    float wantedSpeed = 0;
    float freeSpeed = 0;  // what it would want with nothing in the way
    float steer = 0;
  };

  Transform* Destination();
  void UprightIfFlipped(VehicleController& c, const Pose& pose, float dt);
  Transform* AdvanceWaypoints(Transform* dest, const Pose& pose);
  Plan Aim(VehicleController& c, const Pose& pose, Transform* dest) const;
  void LookAhead(VehicleController& c, const Pose& pose, Plan& plan);
  DriveInput Pedals(VehicleController& c, const Plan& plan) const;
  void Recover(DriveInput& in, const Plan& plan, float speedNow, float dt);

  Handle<VehicleController> car_;
  Handle<Transform> tagged_;
  float tagSearchWait_ = 0;
  float stuckFor_ = 0;
  float recoverFor_ = 0;
  float flippedFor_ = 0;
  // The straight ray and the two side feelers look on alternate steps, half the cars one way
  // round; in between each keeps what it last saw (straight, left, right; -1 clear).
  unsigned lookPhase_ = 0;
  float lookHits_[3] = {-1, -1, -1};
  bool releasePedal_ = false;
};

}  // namespace tarvelo
