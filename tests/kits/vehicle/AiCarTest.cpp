// The AI car controller: waypoints, a tagged target, obstacles ahead, getting unstuck.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "kits/vehicle/AiCarController.h"
#include "tests/kits/vehicle/CarRig.h"

namespace tarvelo::test {
namespace {

// Lays the ground, puts a car on it and adds the AI controller to the same object. Tests then set
// the controller's fields and step the physics.
struct AiRig {
  Rig rig;
  VehicleController* car;
  AiCarController* ai;
  explicit AiRig(const glm::vec3& at = {0, 0, 0}, float yaw = 0) {
    Rig::Ground();
    car = rig.Car(at, yaw);
    ai = car->gameObject().AddComponent<AiCarController>();
  }
  static Transform* Marker(const glm::vec3& p, const char* tag = "Untagged") {
    GameObject* o = CreateObject("Marker");
    o->transform().SetPosition(p);
    o->tag = tag;
    return &o->transform();
  }
  // Measured in the ground plane, so a difference in height between car and marker does not count.
  float DistanceTo(const Transform* t) const {
    const glm::vec3 d = t->Position() - Pos(*car);
    return std::hypot(d.x, d.z);
  }
};

TEST(AiCar, DrivesRoundItsWaypointsAtItsSpeed) {
  AiRig r;
  const glm::vec3 corners[4] = {{0, 0, 50}, {50, 0, 50}, {50, 0, 0}, {0, 0, 0}};
  for (const glm::vec3& c : corners) r.ai->waypoints.push_back(AiRig::Marker(c));
  r.ai->targetSpeed = 40;
  std::set<int> visited;
  float fastest = 0;
  bool looped = false;
  for (int i = 0; i < StepsFor(60) && !looped; ++i) {
    Steps(1);
    visited.insert(r.ai->currentWaypoint);
    fastest = std::max(fastest, r.car->speed);
    // Waypoint 0 counts only once all four indices have been seen; otherwise the first leg could
    // pass for a full round.
    looped = visited.size() == 4 && r.ai->currentWaypoint == 0;
  }
  EXPECT_TRUE(looped) << "went round all four and started again";
  EXPECT_EQ(r.car->inputSource, VehicleInputSource::External);
  EXPECT_GT(fastest, 30);
  EXPECT_LT(fastest, 48) << "keeps near its set speed";
}

TEST(AiCar, ChasesTheActiveObjectWithItsTargetTag) {
  AiRig r;
  // This marker is the nearer of the two, about 31.6 away against 47.2 for the lit one, so a
  // search that took inactive objects would send the car the wrong way.
  Transform* hidden = AiRig::Marker({-30, 0, 10}, "Cone");
  hidden->gameObject().SetActive(false);
  Transform* lit = AiRig::Marker({25, 0, 40}, "Cone");
  r.ai->driveMode = AiDriveMode::ChaseTarget;
  r.ai->targetTag = "Cone";
  r.ai->targetSpeed = 35;
  float closest = 1e9f;
  for (int i = 0; i < StepsFor(15); ++i) {
    Steps(1);
    closest = std::min(closest, r.DistanceTo(lit));
  }
  EXPECT_LT(closest, 3) << "reached the lit cone";
  // A target set directly wins over the tag.
  Transform* other = AiRig::Marker({-40, 0, -20});
  r.ai->SetTarget(&other->gameObject());
  // Reset, so that the closest approach to the cone does not carry over to the new target.
  closest = 1e9f;
  for (int i = 0; i < StepsFor(20); ++i) {
    Steps(1);
    closest = std::min(closest, r.DistanceTo(other));
  }
  EXPECT_LT(closest, 3);
}

TEST(AiCar, SlowsForWhatIsAheadAndStopsShortOfIt) {
  AiRig r;
  Rig::Wall({0, 1, 60}, {12, 2, 1});  // across the way, near face at z = 59.5
  r.ai->driveMode = AiDriveMode::ChaseTarget;
  // The target lies beyond the wall, so the car has a reason to keep driving and it is the
  // obstacle that holds it back.
  r.ai->target = AiRig::Marker({0, 0, 120});
  r.ai->targetSpeed = 60;
  r.ai->stuckTime = 100;  // no backing off in this test
  float fastest = 0;
  for (int i = 0; i < StepsFor(20); ++i) {
    Steps(1);
    fastest = std::max(fastest, r.car->speed);
  }
  EXPECT_GT(fastest, 50);
  EXPECT_LT(r.car->speed, 2) << "stopped";
  EXPECT_EQ(r.car->damage, 0) << "never touched the wall";
  // Tests a point 2.1 ahead of the car's position against the near face, so the position itself
  // must stay below 57.4.
  EXPECT_LT(Pos(*r.car).z + 2.1f, 59.5f);
  EXPECT_GT(r.ai->obstacleAhead, 0);
}

TEST(AiCar, BacksOffWhenItMakesNoHeadway) {
  AiRig r({0, 0, 0});
  Rig::Wall({0, 1, 4}, {6, 2, 1});  // right at its nose
  r.ai->driveMode = AiDriveMode::ChaseTarget;
  r.ai->target = AiRig::Marker({0, 0, 60});
  r.ai->targetSpeed = 30;
  // One second stuck and two seconds recovering fit well within the 8 s that are run.
  r.ai->stuckTime = 1;
  r.ai->recoverTime = 2;
  const float startZ = Pos(*r.car).z;
  bool recovered = false;
  float leastZ = startZ;
  for (int i = 0; i < StepsFor(8); ++i) {
    Steps(1);
    // Recovering can end again before the loop does, so it is noted at each step; the least z is
    // kept for the same reason, as the car may drive forward again.
    recovered = recovered || r.ai->recovering;
    leastZ = std::min(leastZ, Pos(*r.car).z);
  }
  EXPECT_TRUE(recovered);
  EXPECT_LT(leastZ, startZ - 1.5f) << "backed away from the wall";
}

TEST(AiCar, SetsItselfUprightAfterAFlip) {
  AiRig r;
  r.ai->driveMode = AiDriveMode::ChaseTarget;
  r.ai->target = AiRig::Marker({0, 0, 50});
  r.ai->flippedTime = 2;
  Steps(2);
  // Half a turn about the z axis puts the car on its roof, raised to a height of 1.5.
  Physics::Teleport(r.car->gameObject(), {0, 1.5f, 0}, glm::angleAxis(3.14159f, glm::vec3(0, 0, 1)));
  // 1.5 s is less than the flippedTime of 2, so the car must still be upside down.
  Steps(StepsFor(1.5f));
  EXPECT_LT(Up(*r.car).y, 0);
  // 3.5 s after the flip, well past flippedTime, it has to be upright again; an up vector with y
  // above 0.95 allows a slight tilt.
  Steps(StepsFor(2));
  EXPECT_GT(Up(*r.car).y, 0.95f);
}

}  // namespace
}  // namespace tarvelo::test
