// The kit's settings (control scheme, input controller type, handling preset) and the chase
// camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/DrivingControls.h"
#include "engine/input/Input.h"
#include "kits/vehicle/ChaseCamera.h"
#include "tests/kits/vehicle/CarRig.h"

namespace tarvelo::test {
namespace {

// ---- Control schemes and the input controller type ----

TEST(ControlScheme, ShowsTheChosenGroupAndTellsTheDrivingInput) {
  GameObject* controls = CreateObject("DriveControls");
  // The array order is the kit's numbering, buttons 0, tilt 1 and wheel 2, so the loop below can
  // compare a group's index directly with the expected kit number.
  GameObject* groups[3] = {CreateObject("Buttons", &controls->transform()), CreateObject("Tilt", &controls->transform()),
                           CreateObject("Wheel", &controls->transform())};
  auto* dc = controls->AddComponent<DrivingControls>();
  dc->buttonControls = groups[0];
  dc->tiltControls = groups[1];
  dc->wheelControls = groups[2];
  struct Case {
    ControlScheme scheme;
    int kitNumber;
    int gameNumber;
  };
  // The kit numbers the schemes 0 buttons, 1 tilt, 2 wheel; the game 0, 2, 1.
  for (Case c : {Case{ControlScheme::SteeringWheel, 2, 1}, Case{ControlScheme::Tilt, 1, 2}, Case{ControlScheme::Buttons, 0, 0}}) {
    EXPECT_EQ(DrivingInput::KitSchemeFromGame(c.gameNumber), c.kitNumber);
    // The cast relies on the enum's values being the kit's numbers. A game number has to go
    // through the conversion first, or 1 and 2 would pick each other's scheme.
    VehicleSettings::SetControlScheme(static_cast<ControlScheme>(DrivingInput::KitSchemeFromGame(c.gameNumber)));
    EXPECT_EQ(VehicleSettings::Get().controlScheme, c.scheme);
    EXPECT_EQ(DrivingInput::Scheme(), c.scheme);
    // Exactly one group may be showing. No frame runs in between, so the switch has to happen
    // within the call that sets the scheme.
    for (int g = 0; g < 3; ++g) EXPECT_EQ(groups[g]->activeSelf(), g == c.kitNumber) << "group " << g;
  }
}

// One way of driving the player's car: the controller type, what is held down, and whether the car
// should move off and turn right as a result.
struct InputCase {
  const char* name;
  InputControllerType type;
  bool onScreenThrottle;
  const char* key;  // held key, or empty
  bool moves;
  bool turnsRight;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class PlayerInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(PlayerInput, DrivesFromTheDevicesOfItsType) {
  const InputCase& c = GetParam();
  Rig rig;
  Rig::Ground();
  VehicleController* car = rig.Car();
  // The scene data builds the car for outside input, so it has to be switched to the player before
  // the devices count.
  car->inputSource = VehicleInputSource::Player;
  VehicleSettings::SetInputControllerType(c.type);
  Steps(StepsFor(1));
  if (c.onScreenThrottle) DrivingInput::Press(DriveAction::Throttle);
  if (*c.key) Input::SetKey(c.key, true);
  Steps(StepsFor(3));
  // Compares two truth values, so a row that expects no movement fails if the car drives off, just
  // as the others fail if it stays.
  EXPECT_EQ(car->ForwardSpeed() > 10, c.moves) << car->ForwardSpeed();
  EXPECT_EQ(Pos(*car).x > 1, c.turnsRight) << Pos(*car).x;  // a right turn carries it to +x
  // Pedals and keys are held in shared input state, not in the car, so they are let go here or the
  // next case would start with them pressed.
  if (c.onScreenThrottle) DrivingInput::Release(DriveAction::Throttle);
  if (*c.key) Input::SetKey(c.key, false);
}

// The rows pair both controller types with the on-screen pedal and with keys. One combines the
// pedal with a steering key, to show that two devices can drive the same car together.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerInput,
    ::testing::Values(InputCase{"MobileTakesTheOnScreenPedal", InputControllerType::Mobile, true, "", true, false},
                      InputCase{"MobileTakesKeysToo", InputControllerType::Mobile, false, "w", true, false},
                      InputCase{"KeysSteerBesideTheOnScreenPedal", InputControllerType::Mobile, true, "d", true, true},
                      InputCase{"KeyboardIgnoresTheOnScreenPedal", InputControllerType::Keyboard, true, "", false, false},
                      InputCase{"KeyboardTakesKeys", InputControllerType::Keyboard, false, "up", true, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HandlingPresetChoice, CarsFollowTheKitUnlessTheyNameTheirOwn) {
  Rig rig;
  Rig::Ground();
  // Built with the default preset of -1, which means follow the kit, while the second car names
  // preset 2.
  VehicleController* follower = rig.Car({0, 0, 0});
  VehicleController* own = rig.Car({10, 0, 0}, 0, 0, 2);
  EXPECT_EQ(&follower->Handling(), &HandlingPreset::Get(3)) << "the kit starts on road grip";
  VehicleSettings::SetHandlingPreset(4);
  // Compares addresses, so the car must use the kit's very preset and not a copy. No step has run
  // since the change, so it reaches a car that already exists at once.
  EXPECT_EQ(&follower->Handling(), &HandlingPreset::Get(4));
  EXPECT_EQ(&own->Handling(), &HandlingPreset::Get(2));
  VehicleSettings::SetHandlingPreset(6);
  // On a car -1 means follow the kit, but as the kit's own choice it is refused like 6, and the
  // earlier 4 stays.
  VehicleSettings::SetHandlingPreset(-1);
  EXPECT_EQ(VehicleSettings::Get().handlingPreset, 4) << "numbers outside 0..5 change nothing";
  // The presets differ where it shows: grip, slip, lock by speed and help.
  const HandlingPreset& grip = HandlingPreset::Get(3);
  const HandlingPreset& drift = HandlingPreset::Get(4);
  // Only the relations between the two presets are fixed, so their values can be tuned as long as
  // road grip holds better and the drift preset helps sliding more.
  EXPECT_GT(grip.rearGrip, drift.rearGrip);
  EXPECT_GT(grip.stabilityHelp, drift.stabilityHelp);
  EXPECT_GT(drift.driftHelp, grip.driftHelp);
  EXPECT_NE(grip.steerAngleHigh, drift.steerAngleHigh);
}

// ---- Chase camera ----

struct CameraRig {
  // Declared first so that it is built first: the car is copied from the template which the rig's
  // constructor loads.
  Rig rig;
  VehicleController* car;
  ChaseCamera* cam;
  CameraRig() {
    Rig::Ground();
    car = rig.Car();
    cam = CreateObject("MainCamera")->AddComponent<ChaseCamera>();
    // Given directly, so these tests do not depend on the camera's own search for a car.
    cam->playerCar = car;
  }
  glm::vec3 CamPos() const { return cam->transform().Position(); }
  // Where the camera should sit behind the car at rest.
  glm::vec3 Behind() const {
    const Transform& t = car->transform();
    glm::vec3 f = t.Forward();
    // Flattened and normalised again, so a pitched body neither shortens the distance nor moves
    // the height. For a car at the origin facing +z and riding at 0.7, a distance of 7 and a
    // height of 2.5 give (0, 3.2, -7).
    f.y = 0;
    return t.Position() - glm::normalize(f) * cam->tpsDistance + glm::vec3(0, cam->tpsHeight, 0);
  }
};

TEST(ChaseCamera, SitsBehindAtItsDistanceAndHeightLookingAtTheCar) {
  CameraRig r;
  r.cam->tpsDistance = 7;
  r.cam->tpsHeight = 2.5f;
  Steps(StepsFor(2));
  EXPECT_LT(glm::length(r.CamPos() - r.Behind()), 0.05f);
  const glm::vec3 toCar = glm::normalize(r.car->transform().Position() + glm::vec3(0, r.cam->tpsLookHeight, 0) - r.CamPos());
  // A dot product of 0.999 allows the view to be about 2.6 degrees off the look point above the
  // car.
  EXPECT_GT(glm::dot(r.cam->transform().Forward(), toCar), 0.999f);
}

// Frames of 1/60 s over steps of 1/50 s: the camera must move with the car as drawn, or the
// car shakes on screen.
TEST(ChaseCamera, MovesSmoothlyWithTheDrawnCarBetweenSteps) {
  CameraRig r;
  Steps(StepsFor(1));
  // Physics keeps its 0.02 s step, so 60 frames share 50 steps and about one frame in six has
  // none. The next Rig sets the frame time back.
  Time::SetFixedFrameTime(1.0f / 60);
  r.car->SetInput(Pedals(1));
  for (int i = 0; i < 180; ++i) Runtime::Frame(1.0 / 60);  // up to speed
  // A light throttle, so that the camera's distance is not still changing through hard
  // acceleration while the shake is measured.
  r.car->SetInput(Pedals(0.3f));
  glm::vec3 lastOffset = r.CamPos() - r.car->transform().Position();
  float worst = 0;
  for (int i = 0; i < 120; ++i) {
    Runtime::Frame(1.0 / 60);
    const glm::vec3 offset = r.CamPos() - r.car->transform().Position();
    // Keeps the largest jump from one frame to the next, not the distance itself. At 50 km/h the
    // car covers about 0.23 m a frame, so a camera out of time with the drawn car would go far
    // past the 0.02 limit.
    worst = std::max(worst, glm::length(offset - lastOffset));
    lastOffset = offset;
  }
  ASSERT_GT(r.car->speed, 50);
  EXPECT_LT(worst, 0.02f) << "largest change of the camera's offset from the car in one frame";
  EXPECT_NEAR(glm::length(lastOffset), std::hypot(r.cam->tpsDistance, r.cam->tpsHeight), 2.0f);
}

TEST(ChaseCamera, StaysOutOfAWallBehindTheCar) {
  CameraRig r;
  // The car's tail reaches z = -2.1, which leaves about 0.9 m between it and the wall.
  Rig::Wall({0, 2, -3.25f}, {10, 6, 0.5f});  // front face at z = -3
  Steps(StepsFor(2));
  EXPECT_GT(r.CamPos().z, -3.0f) << "on the car's side of the wall";
  EXPECT_LT(glm::length(r.CamPos() - r.car->transform().Position()), 4);
}

TEST(ChaseCamera, CinematicModeCirclesTheCarAndThirdPersonComesBack) {
  CameraRig r;
  Steps(StepsFor(1));
  r.cam->SetMode(ChaseCameraMode::Cinematic);
  Steps(StepsFor(3));
  // Degrees around the car, 0 toward +z and 90 toward +x.
  auto bearing = [&] {
    const glm::vec3 d = r.CamPos() - r.car->transform().Position();
    return glm::degrees(std::atan2(d.x, d.z));
  };
  const float before = bearing();
  const glm::vec3 d = r.CamPos() - r.car->transform().Position();
  EXPECT_NEAR(std::hypot(d.x, d.z), r.cam->cinematicDistance, 0.5f);
  Steps(StepsFor(1));
  float turned = bearing() - before;
  // The bearing jumps from 180 to -180: going from 170 to -170 gives -340, and adding 360 makes it
  // the true 20. Only a growing bearing is handled.
  if (turned < -180) turned += 360;
  EXPECT_NEAR(turned, r.cam->cinematicOrbitSpeed, 3) << "degrees in a second";
  r.cam->SetMode(ChaseCameraMode::ThirdPerson);
  Steps(StepsFor(3));
  EXPECT_LT(glm::length(r.CamPos() - r.Behind()), 0.1f);
}

TEST(ChaseCamera, FindsThePlayersCarAndTheNextOne) {
  Rig rig;
  Rig::Ground();
  // Created before the player's car, so a camera that simply took the first car it found would
  // fail.
  VehicleController* ai = rig.Car({-10, 0, 0});  // driven from outside: not the player's
  VehicleController* first = rig.Car({0, 0, 0});
  first->inputSource = VehicleInputSource::Player;
  auto* cam = CreateObject("MainCamera")->AddComponent<ChaseCamera>();
  Steps(3);
  EXPECT_EQ(cam->playerCar.Get(), first);
  // The car still exists but is inactive, and the camera has to let go of it and look for another.
  first->gameObject().SetActive(false);
  VehicleController* second = rig.Car({20, 0, 0});
  second->inputSource = VehicleInputSource::Player;
  Steps(StepsFor(1));
  EXPECT_EQ(cam->playerCar.Get(), second);
  EXPECT_NE(cam->playerCar.Get(), ai);
  // An explicit target wins over the search, even for a car the player does not drive.
  cam->SetTarget(&ai->gameObject());
  Steps(2);
  EXPECT_EQ(cam->playerCar.Get(), ai) << "told which car to follow";
}

}  // namespace
}  // namespace tarvelo::test
