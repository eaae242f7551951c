// What the game asks of the car controller: engine, control switch, fuel, damage and repair,
// the manual reset, wheels, customisation setters, ground contact, the steering-wheel node,
// and the bounds measure.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "kits/vehicle/Bounds.h"
#include "kits/vehicle/SkidMarks.h"
#include "tests/kits/vehicle/CarRig.h"

namespace tarvelo::test {
namespace {

// Runs a table of named checks against a freshly built test car, then measures drawn bounds and
// skid marks with objects of their own. The fixture builds the rig and a flat ground, places a car
// that names handling preset 3, lets it settle for a second, and hands rig and car to the function
// in the table row. The checks drive mostly through Hold, which sends the same pedals before each
// fixed step, and then read the controller's public fields. Most thresholds are wide bounds, so
// they pin behaviour and not exact tuning.
struct Behaviour {
  const char* name;
  std::function<void(Rig&, VehicleController&)> check;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name when a
// case fails, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const Behaviour& b, std::ostream* os) { *os << b.name; }

class CarBehaviour : public ::testing::TestWithParam<Behaviour> {};

TEST_P(CarBehaviour, Holds) {
  Rig rig;
  Rig::Ground();
  VehicleController* car = rig.Car({0, 0, 0}, 0, 0, 3);
  // One second is 50 steps of 0.02 s, time for the springs to settle, because several checks take
  // their rest height or position from this moment.
  Steps(StepsFor(1));
  GetParam().check(rig, *car);
}

// The stop condition is never true, so the full time is driven: 3 seconds means 150 steps, with
// the input sent again before each one.
void Hold(VehicleController& car, const DriveInput& in, float seconds) {
  DriveUntil(car, in, seconds, [] { return false; });
}

void EngineStopAndStart(Rig&, VehicleController& car) {
  car.StopEngine();
  Hold(car, Pedals(1), 3);
  EXPECT_LT(car.speed, 1) << "no drive with the engine off";
  // The same pedal for the same three seconds follows, so the engine's state is what makes the
  // difference between standing still and passing 30.
  car.StartEngine();
  Hold(car, Pedals(1), 3);
  EXPECT_GT(car.ForwardSpeed(), 30);
}

void ControlSwitch(Rig&, VehicleController& car) {
  car.SetCanControl(false);
  Hold(car, Pedals(1, 0, 1), 3);
  EXPECT_LT(car.speed, 1) << "input ignored while control is off";
  // Hold has just sent full throttle at each step, so a zero here shows that the controller's own
  // input is held at rest, not merely left unused.
  EXPECT_EQ(car.input.throttle, 0);
  car.SetCanControl(true);
  Hold(car, Pedals(1), 4);
  // Rolling to a stop proves nothing unless the car was moving first, so the check ends here if it
  // never got up to speed.
  ASSERT_GT(car.ForwardSpeed(), 40);
  car.SetCanControl(false);
  Hold(car, Pedals(1), 10);
  EXPECT_LT(car.speed, 2) << "a car out of control rolls to a stop";
}

void FuelUseGrowsWithThrottle(Rig&, VehicleController& car) {
  car.SetUseFuelConsumption(true);
  car.fuelTank = 20;
  Hold(car, Pedals(0), 5);
  const float idle = 20 - car.fuelTank;
  Hold(car, Pedals(1), 5);
  // Takes the idle share off the total: with 0.1 burnt idling and 19.0 left in the tank, 20 - 0.1
  // - 19.0 gives 0.9 for the second stretch. Both stretches last five seconds, so the amounts
  // compare directly.
  const float flatOut = 20 - idle - car.fuelTank;
  EXPECT_GT(idle, 0) << "a running engine burns a little";
  EXPECT_GT(flatOut, 5 * idle) << "full throttle burns much more";
  car.SetUseFuelConsumption(false);
  const float before = car.fuelTank;
  Hold(car, Pedals(1), 2);
  EXPECT_EQ(car.fuelTank, before) << "fuel use switched off";
}

void EmptyTankStopsTheEngine(Rig&, VehicleController& car) {
  car.SetUseFuelConsumption(true);
  // Little enough to run dry within the three seconds of full throttle that follow.
  car.fuelTank = 0.1f;
  Hold(car, Pedals(1), 3);
  // Exact equality: the level must stop at zero and not go below it on the step that uses up the
  // last of the fuel.
  EXPECT_EQ(car.fuelTank, 0);
  EXPECT_FALSE(car.engineRunning);
  car.StartEngine();
  EXPECT_FALSE(car.engineRunning) << "no start on an empty tank";
  car.FillFuelTank();
  EXPECT_EQ(car.fuelTank, car.fuelTankCapacity);
  car.StartEngine();
  EXPECT_TRUE(car.engineRunning);
}

void KnockAndRepair(Rig&, VehicleController& car) {
  // The near face is at z = 29.5 and the car's nose starts at z = 2.1, which leaves a run of about
  // 27.4 m.
  Rig::Wall({0, 1, 30}, {10, 2, 1});
  Transform* body = car.transform().Find("Body");
  // Taken before the hit, since the repair must bring the part back to exactly this position.
  const glm::vec3 rest = body->LocalPosition();
  Hold(car, Pedals(1), 4);  // into the wall at some 60 km/h
  Hold(car, Pedals(0, 1), 1);
  EXPECT_GT(car.damage, 10);
  EXPECT_FALSE(car.repaired);
  EXPECT_GT(glm::length(body->LocalPosition() - rest), 0.01f) << "the body is dented";
  const float damage = car.damage;
  car.Repair();
  EXPECT_EQ(car.damage, damage) << "no repair without its request";
  // Repair acts only on a pending request and uses it up, so the flag must be set before each
  // repair that is meant to work.
  car.repairNow = true;
  car.Repair();
  EXPECT_EQ(car.damage, 0);
  EXPECT_TRUE(car.repaired);
  EXPECT_FALSE(car.repairNow);
  EXPECT_EQ(body->LocalPosition(), rest);
}

void ManualResetStandsItUp(Rig&, VehicleController& car) {
  // The right-hand factor applies first: half a turn about z puts the car on its roof and leaves
  // its forward axis alone, then the yaw swings that axis 30 degrees from +z toward +x.
  const glm::quat onRoof = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) * glm::angleAxis(3.14159f, glm::vec3(0, 0, 1));
  Physics::Teleport(car.gameObject(), {5, 1.5f, 7}, onRoof);
  Hold(car, Pedals(0), 2);
  ASSERT_LT(Up(car).y, -0.9f) << "lying on its roof";
  EXPECT_FALSE(car.IsGrounded());
  // Read after the car has dropped and settled, because it may slide a little on its roof before
  // the reset.
  const glm::vec3 where = Pos(car);
  car.ManualReset();
  Hold(car, Pedals(0), 3);
  EXPECT_GT(Up(car).y, 0.99f);
  EXPECT_EQ(car.GroundedWheels(), 4);
  // Height is left out of the distance, since the body rises when it goes from its roof back onto
  // its wheels.
  EXPECT_LT(glm::length(glm::vec2(Pos(car).x - where.x, Pos(car).z - where.z)), 0.5f) << "where it stood";
  EXPECT_NEAR(HeadingDeg(car), 30, 1) << "facing the way it faced";
  EXPECT_LT(car.speed, 1);
}

void WheelsInOrder(Rig&, VehicleController& car) {
  ASSERT_EQ(car.wheels.size(), 4u);
  // Matches the order of the wheel list in the scene data. The named accessors and the checks by
  // index both depend on it.
  const char* names[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(car.wheels[i].name, names[i]);
  EXPECT_EQ(&car.FrontRightWheel(), &car.wheels[1]);
  EXPECT_EQ(&car.RearRightWheel(), &car.wheels[3]);
  // The front wheels steer, the rear ones only roll: compare the axles (a rolling wheel's
  // forward turns with it).
  Hold(car, Pedals(0.5f, 0, 1), 1);
  // A wheel's local x axis is its axle, so rolling does not change this angle while steering does.
  // The clamp keeps rounding from pushing the dot product past 1, where acos gives NaN. The sign
  // of the turn is lost, so this tells how far and not which way.
  auto angleToBody = [&](const VehicleWheel& w) {
    const glm::vec3 axle = w.wheelModel->Rotation() * glm::vec3(1, 0, 0);
    return glm::degrees(std::acos(glm::clamp(glm::dot(axle, car.transform().Right()), -1.0f, 1.0f)));
  };
  EXPECT_GT(angleToBody(car.wheels[0]), 10);
  EXPECT_GT(angleToBody(car.wheels[1]), 10);
  EXPECT_LT(angleToBody(car.wheels[2]), 0.5f);
  EXPECT_LT(angleToBody(car.wheels[3]), 0.5f);
  EXPECT_GT(std::fabs(car.wheels[2].spin), 1) << "the rear wheels rolled";
}

void AxleSetters(Rig&, VehicleController& car) {
  // Points on the body above the two axles, 1.35 m ahead of and behind the origin, so a change at
  // one end shows apart from the other.
  const float frontHeight = car.transform().TransformPoint({0, 0, 1.35f}).y;
  const float rearHeight = car.transform().TransformPoint({0, 0, -1.35f}).y;
  car.SetFrontSuspensionDistances(0.3f);
  car.SetRearCambers(-6);
  EXPECT_EQ(car.FrontLeftWheel().suspensionDistance, 0.3f);
  EXPECT_EQ(car.FrontRightWheel().suspensionDistance, 0.3f);
  // The scene gives each wheel 0.2 of travel, so this shows that the front setter left the rear
  // axle alone.
  EXPECT_EQ(car.RearRightWheel().suspensionDistance, 0.2f);
  EXPECT_EQ(car.RearLeftWheel().camber, -6);
  EXPECT_EQ(car.RearRightWheel().camber, -6);
  EXPECT_EQ(car.FrontRightWheel().camber, 0);
  Hold(car, Pedals(0), 2);
  // Travel goes from 0.2 to 0.3, so the nose should rise by about 0.1 while the tail stays at its
  // old height.
  EXPECT_NEAR(car.transform().TransformPoint({0, 0, 1.35f}).y - frontHeight, 0.1f, 0.03f) << "longer travel lifts the nose";
  EXPECT_NEAR(car.transform().TransformPoint({0, 0, -1.35f}).y, rearHeight, 0.03f);
  // Negative camber leans the tops of the rear wheels in, toward the middle of the car.
  const glm::vec3 leftUp = car.transform().InverseTransformDirection(car.RearLeftWheel().wheelModel->Up());
  const glm::vec3 rightUp = car.transform().InverseTransformDirection(car.RearRightWheel().wheelModel->Up());
  // In the car's own space a lean of 6 degrees gives an up vector with x = sin 6, about 0.105. The
  // left wheel sits at negative x, so leaning inward is positive for it and negative for the right
  // wheel.
  EXPECT_NEAR(glm::degrees(std::asin(leftUp.x)), 6, 0.5f);
  EXPECT_NEAR(glm::degrees(std::asin(rightUp.x)), -6, 0.5f);
  car.SetRearSuspensionDistances(0.1f);
  car.SetFrontCambers(2);
  EXPECT_EQ(car.RearLeftWheel().suspensionDistance, 0.1f);
  EXPECT_EQ(car.FrontLeftWheel().camber, 2);
}

void GroundContact(Rig&, VehicleController& car) {
  EXPECT_TRUE(car.IsGrounded());
  Physics::Teleport(car.gameObject(), {0, 6, 0});
  // Two steps are enough for the wheels to lose contact, while the car is still well above the
  // ground.
  Steps(2);
  EXPECT_FALSE(car.IsGrounded());
  // Long enough for the fall from 6 m and for the springs to calm down, so that all four wheels
  // are touching at the end.
  Hold(car, Pedals(0), 3);
  EXPECT_TRUE(car.IsGrounded());
  EXPECT_EQ(car.GroundedWheels(), 4);
}

void SteeringWheelTurns(Rig&, VehicleController& car) {
  Transform* wheel = car.steeringWheel.Get();
  ASSERT_NE(wheel, nullptr);
  Hold(car, Pedals(0, 0, 1), 1);
  // This is the quaternion's z component, not an angle. It is at most the sine of half the turn,
  // so a value above 0.5 needs more than 60 degrees.
  const float right = wheel->LocalRotation().z;
  Hold(car, Pedals(0, 0, -1), 1);
  const float left = wheel->LocalRotation().z;
  Hold(car, Pedals(0, 0, 0), 1);
  EXPECT_GT(right, 0.5f) << "turned well round to the right";
  EXPECT_LT(left, -0.5f);
  EXPECT_NEAR(wheel->LocalRotation().z, 0, 1e-4f) << "centred with the steering";
}

void ReverseOnASecondPress(Rig&, VehicleController& car) {
  Hold(car, Pedals(1), 2);
  Hold(car, Pedals(0, 1), 4);  // brake to a stop and keep it held
  EXPECT_GT(car.ForwardSpeed(), -0.5f) << "held from rolling, the brake does not reverse";
  // The release has to be seen as a gap between two presses: ten steps without the brake, after
  // which the same pedal means reverse.
  Hold(car, Pedals(0), 0.2f);
  Hold(car, Pedals(0, 1), 2);
  EXPECT_LT(car.ForwardSpeed(), -10) << "pressed again once stopped, it reverses";
  // Forward speed is negative in reverse, so the limit is a lower bound, with 1 to spare.
  EXPECT_GE(car.ForwardSpeed(), -car.reverseSpeed - 1);
}

void FrozenCarStaysPut(Rig&, VehicleController& car) {
  const glm::vec3 start = Pos(car);
  car.body()->constraints = RigidbodyConstraints::FreezeAll;
  // Full throttle and full steering together, so neither drive nor turning may move the frozen
  // body by even a millimetre.
  Hold(car, Pedals(1, 0, 1), 2);
  EXPECT_LT(glm::length(Pos(car) - start), 1e-3f);
  car.body()->constraints = RigidbodyConstraints::None;
  Hold(car, Pedals(1), 2);
  EXPECT_GT(car.ForwardSpeed(), 20);
}

// A check runs only if it has a row here. The row's name becomes the last part of the test's name,
// so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CarBehaviour,
                         ::testing::Values(Behaviour{"EngineStopAndStart", EngineStopAndStart},
                                           Behaviour{"ControlSwitch", ControlSwitch},
                                           Behaviour{"FuelUseGrowsWithThrottle", FuelUseGrowsWithThrottle},
                                           Behaviour{"EmptyTankStopsTheEngine", EmptyTankStopsTheEngine},
                                           Behaviour{"KnockAndRepair", KnockAndRepair},
                                           Behaviour{"ManualResetStandsItUp", ManualResetStandsItUp},
                                           Behaviour{"WheelsInOrder", WheelsInOrder},
                                           Behaviour{"AxleSetters", AxleSetters},
                                           Behaviour{"GroundContact", GroundContact},
                                           Behaviour{"SteeringWheelTurns", SteeringWheelTurns},
                                           Behaviour{"ReverseOnASecondPress", ReverseOnASecondPress},
                                           Behaviour{"FrozenCarStaysPut", FrozenCarStaysPut}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- The bounds measure ----

TEST(BoundsMeasure, LargestHalfSizeOfEverythingDrawn) {
  GameObject* root = CreateObject("Wheel");
  root->transform().SetLocalScale({2, 1, 0.5f});
  root->AddComponent<MeshRenderer>()->mesh = MeshKind::Box;  // x -1..1
  EXPECT_FLOAT_EQ(MaxBoundsExtent(*root), 1.0f);

  GameObject* child = CreateObject("Hub", &root->transform());
  child->transform().SetPosition({3, 0, 0});
  auto* hub = child->AddComponent<MeshRenderer>();
  hub->mesh = MeshKind::Sphere;  // scaled with its parent: x 2..4 in the world
  // The boxes are joined before measuring: x runs from -1 to 4, and half of that 5 is 2.5.
  EXPECT_FLOAT_EQ(MaxBoundsExtent(*root), 2.5f);
  hub->SetEnabled(false);
  EXPECT_FLOAT_EQ(MaxBoundsExtent(*root), 2.5f) << "a renderer switched off still counts";
  child->SetActive(false);
  EXPECT_FLOAT_EQ(MaxBoundsExtent(*root), 1.0f) << "an inactive child does not";

  GameObject* tyre = CreateObject("Tyre");
  tyre->transform().SetLocalScale(glm::vec3(0.7f));
  tyre->AddComponent<MeshRenderer>()->mesh = MeshKind::Wheel;
  EXPECT_NEAR(MaxBoundsExtent(*tyre), 0.35f, 1e-3f) << "a wheel model gives its radius";
  // A box fitted along the world's axes changes size as the wheel turns inside it, so the measure
  // must not depend on the rotation.
  tyre->transform().SetRotation(glm::quat(glm::radians(glm::vec3(40, -62, 0))));
  EXPECT_NEAR(MaxBoundsExtent(*tyre), 0.35f, 1e-3f) << "rolled on a car that has turned, still its radius";
  EXPECT_EQ(MaxBoundsExtent(*CreateObject("Empty")), 0);
}

// ---- Skid marks follow the kit's setting ----

TEST(SkidMarks, LaidWhileSlidingUnlessTheSettingTurnsThemOff) {
  for (bool off : {true, false}) {
    Runtime::Reset();
    Rig rig;
    Rig::Ground();
    VehicleController* car = rig.Car({0, 0, 0}, 0, 0, 4);
    auto* marks = car->gameObject().AddComponent<SkidMarks>();
    // A small ring, so that a few seconds of drifting lay more marks than it holds and strips have
    // to be reused.
    marks->maxMarks = 10;
    VehicleSettings::Get().skidMarksOff = off;
    DriveUntil(*car, Pedals(1), 10, [&] { return car->ForwardSpeed() >= 60; });
    EXPECT_EQ(marks->LaidCount(), 0) << "no marks while the tyres grip";
    // Fifteen steps of handbrake break the tail loose, then throttle and steering keep it sliding
    // for three seconds.
    DriveUntil(*car, Pedals(1, 0, 0.6f, true), 0.3f, [] { return false; });
    DriveUntil(*car, Pedals(1, 0, 0.6f), 3, [] { return false; });
    if (off) {
      EXPECT_EQ(marks->LaidCount(), 0);
    } else {
      EXPECT_GT(marks->LaidCount(), 10) << "a drift lays a track";
      GameObject* holder = FindObject("Car skid marks");
      ASSERT_NE(holder, nullptr);
      // The laid count goes on growing past 10 while the number of strip objects stays at the
      // ring's size.
      EXPECT_EQ(holder->transform().ChildCount(), 10u) << "strips are reused past the ring's size";
      EXPECT_NEAR(holder->transform().Child(0)->Position().y, 0.02f, 0.01f) << "on the ground";
    }
  }
}

}  // namespace
}  // namespace tarvelo::test
