// Handling goals, simulated at the game's fixed step on flat ground and on slopes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tests/kits/vehicle/CarRig.h"

namespace tarvelo::test {
namespace {

// ---- Driving goals: one manoeuvre each, one measured figure against its bound ----

struct Goal {
  const char* name;
  int preset;
  const char* figure;  // what is measured, for the message
  std::function<float(Rig&, VehicleController&)> measure;
  float low, high;  // the figure must lie in [low, high]
};

void PrintTo(const Goal& g, std::ostream* os) { *os << g.name; }

class DrivingGoal : public ::testing::TestWithParam<Goal> {};

TEST_P(DrivingGoal, MeetsItsBound) {
  const Goal& goal = GetParam();
  Rig rig;
  Rig::Ground();
  VehicleController* car = rig.Car({0, 0, 0}, 0, 0, goal.preset);
  Steps(StepsFor(1.0f));  // settle on the springs
  const float value = goal.measure(rig, *car);
  std::printf("%s: %s = %.3f\n", goal.name, goal.figure, value);
  EXPECT_GE(value, goal.low) << goal.figure;
  EXPECT_LE(value, goal.high) << goal.figure;
}

float TimeToHundred(Rig&, VehicleController& car) {
  const int steps = DriveUntil(car, Pedals(1), 20, [&] { return car.ForwardSpeed() >= 100; });
  return car.ForwardSpeed() >= 100 ? Seconds(steps) : 1e9f;
}

// Full throttle to 100 km/h, then full brake: metres from the moment the brake goes on.
float StopFromHundred(Rig&, VehicleController& car) {
  DriveUntil(car, Pedals(1), 20, [&] { return car.ForwardSpeed() >= 100; });
  const glm::vec3 start = Pos(car);
  DriveUntil(car, Pedals(0, 1), 20, [&] { return car.ForwardSpeed() <= 0.5f; });
  return glm::length(Pos(car) - start);
}

// Up to 50 km/h, then both pedals let go: seconds until the car stands (below 0.5 km/h). It
// must come to rest by itself, and not as if the brake were pressed.
float CoastFromFifty(Rig&, VehicleController& car) {
  DriveUntil(car, Pedals(1), 20, [&] { return car.ForwardSpeed() >= 50; });
  const glm::vec3 start = Pos(car);
  const int steps = DriveUntil(car, Pedals(0), 30, [&] { return car.speed < 0.5f; });
  std::printf("  rolled %.1f m\n", glm::length(Pos(car) - start));
  return car.speed < 0.5f ? Seconds(steps) : 1e9f;
}

// Fifteen seconds flat out with the wheel straight: the sideways drift from the line, metres.
float StraightAtFullSpeed(Rig&, VehicleController& car) {
  float worst = 0;
  DriveUntil(car, Pedals(1), 15, [&] {
    worst = std::max({worst, std::fabs(Pos(car).x), std::fabs(HeadingDeg(car)) * 0.1f});
    return false;
  });
  EXPECT_GT(car.ForwardSpeed(), 150) << "flat out means near top speed";
  return worst;
}

// Up to 60 km/h, then full lock and throttle held for 8 s: the least the body's up axis kept of
// vertical (1 upright, 0 on its side).
float FullLockAtSixty(Rig&, VehicleController& car) {
  DriveUntil(car, Pedals(1), 20, [&] { return car.ForwardSpeed() >= 60; });
  float leastUp = 1;
  float heading = 0, lastHeading = HeadingDeg(car);
  DriveUntil(car, Pedals(0.6f, 0, 1), 8, [&] {
    leastUp = std::min(leastUp, Up(car).y);
    const float h = HeadingDeg(car);
    float d = h - lastHeading;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    heading += d;
    lastHeading = h;
    return false;
  });
  EXPECT_GT(heading, 360) << "the car turned right round at least once";
  EXPECT_EQ(car.GroundedWheels(), 4);
  return leastUp;
}

// Up to 60 km/h, then a flick of the handbrake into a right-hand turn at 0.6 lock and full
// throttle: seconds of the next six spent sliding 12 degrees or more. A slide that spins past
// 80 degrees or bogs down below 20 km/h counts as none.
float DriftSeconds(Rig&, VehicleController& car) {
  DriveUntil(car, Pedals(1), 20, [&] { return car.ForwardSpeed() >= 60; });
  DriveUntil(car, Pedals(1, 0, 0.6f, true), 0.3f, [] { return false; });
  int sliding = 0;
  float worst = 0, slowest = 1e9f, rearSideways = 0;
  DriveUntil(car, Pedals(1, 0, 0.6f), 6, [&] {
    sliding += std::fabs(car.slipAngle) >= 12 ? 1 : 0;
    if (std::fabs(car.slipAngle) >= 12) rearSideways = std::max(rearSideways, std::fabs(car.RearLeftWheel().sideSlip));
    worst = std::max(worst, std::fabs(car.slipAngle));
    slowest = std::min(slowest, car.speed);
    return false;
  });
  std::printf("  worst slip %.1f deg, slowest %.1f km/h\n", worst, slowest);
  if (sliding > 0) {
    EXPECT_GT(rearSideways, 2) << "a slide shows as the rear tyres moving sideways, m/s";
  }
  if (worst > 80 || slowest < 20) return 0;
  return Seconds(sliding);
}

INSTANTIATE_TEST_SUITE_P(
    Goals, DrivingGoal,
    ::testing::Values(Goal{"ReachesHundredWithinTenSeconds", 3, "seconds to 100 km/h", TimeToHundred, 0, 10},
                      Goal{"StopsFromHundredWithinFiftyMetres", 3, "braking distance m", StopFromHundred, 1, 50},
                      Goal{"CoastsToRestFromFiftyWithinSeconds", 3, "seconds to rest", CoastFromFifty, 2, 8},
                      Goal{"RunsStraightWithNoSteering", 3, "drift off the line m", StraightAtFullSpeed, 0, 0.2f},
                      Goal{"StaysUprightAtFullLockAtSixty", 3, "least up.y", FullLockAtSixty, 0.9f, 1},
                      Goal{"HoldsASustainedDriftOnDriftHandling", 4, "seconds sliding", DriftSeconds, 4.5f, 6},
                      Goal{"HoldsASustainedDriftOnDriftChaseHandling", 5, "seconds sliding", DriftSeconds, 4.5f, 6},
                      Goal{"GripsThroughTheSameFlickOnRoadGrip", 3, "seconds sliding", DriftSeconds, 0, 0.5f}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- Standing still: no creep with the brake held, no jitter at rest ----

struct Standing {
  const char* name;
  float slopePercent;
  float yawDeg;  // 0 faces up the slope, 180 down it, 90 across
  bool brake;
};

void PrintTo(const Standing& s, std::ostream* os) { *os << s.name; }

class StandsStill : public ::testing::TestWithParam<Standing> {};

TEST_P(StandsStill, NoCreepAndNoJitter) {
  const Standing& c = GetParam();
  Rig rig;
  Rig::Ground(c.slopePercent);
  VehicleController* car = rig.Car({0, 0, 0}, c.yawDeg, c.slopePercent, 3);
  const DriveInput held = Pedals(0, c.brake ? 1.0f : 0.0f);
  DriveUntil(*car, held, 2, [] { return false; });  // settle

  std::vector<const Transform*> parts{&car->transform()};
  for (VehicleWheel& w : car->wheels) parts.push_back(w.wheelModel.Get());
  std::vector<glm::vec3> last;
  for (const Transform* t : parts) last.push_back(t->Position());
  const glm::vec3 start = Pos(*car);
  float jitter = 0;
  DriveUntil(*car, held, 8, [&] {
    for (size_t i = 0; i < parts.size(); ++i) {
      const glm::vec3 p = parts[i]->Position();
      jitter = std::max(jitter, glm::length(p - last[i]));
      last[i] = p;
    }
    return false;
  });
  const float creep = glm::length(Pos(*car) - start);
  std::printf("%s: creep %.4f m over 8 s, largest step %.5f m\n", c.name, creep, jitter);
  EXPECT_LT(creep, 0.02f) << "moved over 8 s at rest";
  EXPECT_LT(jitter, 0.01f) << "largest move of body or wheel in one step";
  EXPECT_EQ(car->GroundedWheels(), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandsStill,
                         ::testing::Values(Standing{"FlatGround", 0, 0, false},
                                           Standing{"FlatGroundBraked", 0, 0, true},
                                           Standing{"TenPercentFacingUp", 10, 0, true},
                                           Standing{"TenPercentFacingDown", 10, 180, true},
                                           Standing{"TenPercentAcross", 10, 90, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Without the brake the same slope is not a parking place: the car rolls down it.
TEST(StandsStill, RollsDownASlopeWithoutTheBrake) {
  Rig rig;
  Rig::Ground(10);
  VehicleController* car = rig.Car({0, 0, 0}, 0, 10, 3);
  const glm::vec3 start = Pos(*car);
  DriveUntil(*car, Pedals(0), 5, [] { return false; });
  EXPECT_LT(Pos(*car).z - start.z, -2.0f) << "rolled back down the hill";
}

// ---- Determinism ----

// Six hundred steps of a fixed input schedule on two cars; the hash of every body and wheel.
uint64_t RunSchedule(float steerBias) {
  Runtime::Reset();
  Rig rig;
  Rig::Ground();
  Rig::Wall({10, 1, 40}, {2, 2, 10});
  VehicleController* a = rig.Car({0, 0, 0}, 0, 0, 4);
  VehicleController* b = rig.Car({6, 0, 0}, 10, 0, 3);
  std::vector<const Transform*> parts;
  for (VehicleController* c : {a, b}) {
    parts.push_back(&c->transform());
    for (VehicleWheel& w : c->wheels) parts.push_back(w.wheelModel.Get());
  }
  for (int i = 0; i < 600; ++i) {
    const float t = Seconds(i);
    a->SetInput(Pedals(1, 0, std::sin(t) + steerBias, t > 5 && t < 5.5f));
    b->SetInput(Pedals(t < 8 ? 0.8f : 0, t >= 8 ? 1.0f : 0, 0.3f * std::cos(2 * t)));
    Steps(1);
  }
  return HashTransforms(parts);
}

TEST(Determinism, SameInputsGiveTheSameTransformsEveryRun) {
  const uint64_t first = RunSchedule(0);
  EXPECT_EQ(RunSchedule(0), first);
  EXPECT_EQ(RunSchedule(0), first);
  EXPECT_NE(RunSchedule(0.01f), first) << "the hash sees a small change of input";
}

}  // namespace
}  // namespace tarvelo::test
