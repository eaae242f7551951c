// The touch-driven views: the orbit camera, the swipe turners and the steady spin.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/onfoot/RotateObjectWithSwipe.h"
#include "game/onfoot/SmoothFreeLookCamera.h"
#include "game/onfoot/SwipeRotator.h"
#include "game/onfoot/objRotation.h"

namespace tarvelo {
namespace {

// Tests the view components by two routes. The orbit camera is given hand-made touches through its
// Step method, so neither the input state nor the frame loop plays a part, while the turners read
// the engine's Input as Runtime::Frame steps them. Camera tests look at the orbit angles and
// distance after single steps and at the eased pose after many; turner tests compare yaws across
// the wrap at 360 degrees. The last test writes a real log file and limits its size.
Touch Finger(int id, glm::vec2 at, glm::vec2 moved, TouchPhase phase = TouchPhase::Moved) {
  Touch t;
  t.fingerId = id;
  t.position = at;
  t.deltaPosition = moved;
  t.phase = phase;
  return t;
}

struct Orbit {
  Transform* target = nullptr;
  SmoothFreeLookCamera* cam = nullptr;
};

// A podium turned 30 degrees, the camera 5 m off.
Orbit NewOrbit() {
  Runtime::NewScene("Test", 0);
  Orbit o;
  o.target = &CreateObject("Podium")->transform();
  o.target->SetRotation(Transform::FromEuler({0, 30, 0}));
  GameObject* camera = CreateObject("Camera");
  // The object stays inactive until the target is set, because the tests read the start angles
  // right after this without running a frame: they are taken on activation.
  camera->SetActive(false);
  o.cam = camera->AddComponent<SmoothFreeLookCamera>();
  o.cam->target = o.target;
  camera->SetActive(true);
  return o;
}

float Yaw(const Transform& t) { return t.EulerAngles().y; }
// How far a yaw is from another, the short way round.
float Off(float yaw, float wanted) { return std::remainder(yaw - wanted, 360.0f); }

TEST(SmoothFreeLookCamera, StartsFromTheTargetsAxesOrbitsWithinItsPitchAndPinchZoomsClampedAtOnce) {
  Orbit o = NewOrbit();
  EXPECT_NEAR(o.cam->xDeg, 30, 1e-3) << "the angle between the world's right and the target's";
  EXPECT_NEAR(o.cam->yDeg, 0, 1e-3);
  EXPECT_EQ(o.cam->desiredDistance, 5);

  // The sideways 100 gives 100 * 5 * 0.002 = 1 degree, so the yaw goes from 30 to 31. The vertical
  // part is far too large on purpose, to run into the limit.
  const Touch drag = Finger(1, {300, 300}, {100, -50000});
  o.cam->Step(0.02f, &drag, nullptr, 1, 0);
  EXPECT_NEAR(o.cam->xDeg, 30 + 100 * 5 * 0.002f, 1e-3);
  EXPECT_EQ(o.cam->yDeg, 80) << "stops at the pitch limit";
  EXPECT_EQ(o.cam->rotChange, 0);

  struct Case {
    const char* what;
    glm::vec2 a, b, movedA, movedB;
    float distance;  // desired, after the step
  };
  // The gap before the step is found by taking each finger's movement off its position. In the
  // second case the fingers were 100 apart and are now 200, so the distance drops by 0.25 to 4.75.
  // The third opens by 4000, which would give -5 and stops at 0.6; the last closes by 20000, which
  // would give 55 and stops at 20.
  const Case cases[] = {
      {"both fingers still", {100, 100}, {300, 100}, {0, 0}, {0, 0}, 5},
      {"apart: in", {100, 100}, {300, 100}, {-50, 0}, {50, 0}, 5 - 100 * 0.02f * 10 * 0.0025f * 5},
      {"far apart: at the nearest", {0, 100}, {4000, 100}, {-2000, 0}, {2000, 0}, 0.6f},
      {"together, hard: at the farthest", {100, 100}, {101, 100}, {10000, 0}, {-10000, 0}, 20},
  };
  for (const Case& c : cases) {
    // Both values are set anew for each case, so the steps do not add up.
    o.cam->desiredDistance = 5;
    o.cam->rotChange = 1;
    const Touch a = Finger(1, c.a, c.movedA), b = Finger(2, c.b, c.movedB);
    o.cam->Step(0.02f, &a, &b, 2, 0);
    EXPECT_NEAR(o.cam->desiredDistance, c.distance, 1e-4) << c.what;
    EXPECT_NEAR(o.cam->rotChange, 1.02f, 1e-5) << c.what << ": a pinch does not put off the reset";
  }
  // The wheel: a notch away comes in by a tenth.
  o.cam->desiredDistance = 5;
  o.cam->Step(0.02f, nullptr, nullptr, 0, 1);
  EXPECT_NEAR(o.cam->desiredDistance, 4.5f, 1e-4);
}

TEST(SmoothFreeLookCamera, IdleItEasesBehindTheTargetAndFollowsItsHeadingKeepingTheOrbitAngles) {
  Orbit o = NewOrbit();
  const Touch drag = Finger(1, {300, 300}, {50, 20});
  o.cam->Step(0.02f, &drag, nullptr, 1, 0);
  const float x = o.cam->xDeg, y = o.cam->yDeg;
  for (int i = 0; i < 400; ++i) o.cam->Step(0.02f, nullptr, nullptr, 0, 0);  // 8 s idle
  EXPECT_NEAR(o.cam->transform().EulerAngles().x, 17, 0.1);
  EXPECT_NEAR(Yaw(o.cam->transform()), 30, 0.1);
  // The idle easing moves only the camera's pose. The drag further down depends on these angles
  // being untouched.
  EXPECT_EQ(o.cam->xDeg, x);
  EXPECT_EQ(o.cam->yDeg, y);
  // Looking at the target from the distance it eased to.
  EXPECT_NEAR(glm::distance(o.cam->transform().Position(), o.target->Position()), 5, 1e-3);

  // The target turns: the idle camera follows, every frame.
  o.target->SetRotation(Transform::FromEuler({0, 90, 0}));
  for (int i = 0; i < 200; ++i) o.cam->Step(0.02f, nullptr, nullptr, 0, 0);
  EXPECT_NEAR(Yaw(o.cam->transform()), 90, 0.1);

  // A new drag goes on from the angles held before the reset.
  o.cam->Step(0.02f, &drag, nullptr, 1, 0);
  // Another half degree on the 30.5 held since the first drag, not on the heading of 90 the camera
  // had eased to.
  EXPECT_NEAR(o.cam->xDeg, x + 50 * 5 * 0.002f, 1e-4);
  // These 2 s are enough to ease onto the orbit yaw of 31 degrees. Had the idle reset taken over
  // by then, the camera would be heading back to 90.
  for (int i = 0; i < 100; ++i) o.cam->Step(0.02f, nullptr, nullptr, 0, 0);
  EXPECT_NEAR(Yaw(o.cam->transform()), o.cam->xDeg, 0.1);
}

TEST(SwipeRotatorAndFriends, TurnBySwipeAxisAndFingerAndSpinSteadily) {
  Runtime::NewScene("Test", 0);
  auto* swipe = CreateObject("Turntable")->AddComponent<SwipeRotator>();
  // The component fills in its own transform as the object to rotate during this first frame.
  Runtime::Frame(0.02);
  EXPECT_EQ(swipe->objToRotate.Get(), &swipe->transform());
  Input::AddMouseMotion({300, 0});  // the mouse passing by, no button: no turn
  Runtime::Frame(0.02);
  EXPECT_NEAR(Yaw(swipe->transform()), 0, 1e-4);
  Input::SetVirtualAxis("Mouse X", 0);
  Runtime::Frame(0.1);
  EXPECT_NEAR(Yaw(swipe->transform()), 0, 1e-4) << "the axis at 0";
  Input::SetVirtualAxis("Mouse X", 2);
  Runtime::Frame(0.1);
  // The turn is -30 degrees, which may be read back as 330; Off makes the two equal.
  EXPECT_NEAR(Off(Yaw(swipe->transform()), -150 * 2 * 0.1f), 0, 1e-2);
  Input::ClearVirtualAxis("Mouse X");

  // A finger resting after a swipe keeps the object turning at the swipe's rate.
  GameObject* avatar = CreateObject("Avatar");
  auto* turn = CreateObject("Turner")->AddComponent<RotateObjectWithSwipe>();
  turn->ObjectToRotate = &avatar->transform();
  Input::TouchDown(1, {100, 100});
  Runtime::Frame(0.02);
  Input::TouchMove(1, {103, 100});
  Runtime::Frame(0.02);
  EXPECT_EQ(turn->h, 3);
  const float afterSwipe = Yaw(avatar->transform());
  for (int i = 0; i < 5; ++i) Runtime::Frame(0.02);  // resting
  // The 3 pixels of the swipe stay in h while the finger rests, and each step turns by that many
  // degrees: 5 steps make 15.
  EXPECT_NEAR(Off(Yaw(avatar->transform()), afterSwipe - 15), 0, 1e-3);
  Input::TouchUp(1, {103, 100});
  Runtime::Frame(0.02);
  Runtime::Frame(0.02);
  EXPECT_EQ(turn->h, 0);

  auto* spin = CreateObject("Spinner")->AddComponent<objRotation>();
  for (int i = 0; i < 10; ++i) Runtime::Frame(0.02);
  // Ten steps make 10 degrees, so one degree for each step of 0.02 s.
  EXPECT_NEAR(Off(Yaw(spin->transform()), 10), 0, 1e-3);
}

TEST(SwipeRotatorAndFriends, ALongRunOfTheirEveryStepLinesKeepsTheLogSmall) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "tarvelo-views-test.log";
  std::filesystem::remove(file);
  ASSERT_TRUE(Log::OpenFile(file.string()));
  Runtime::NewScene("Test", 0);
  auto* turn = CreateObject("Turner")->AddComponent<RotateObjectWithSwipe>();
  turn->ObjectToRotate = &CreateObject("Avatar")->transform();
  for (int i = 0; i < 30000; ++i) Runtime::Frame(0.02);  // ten minutes of steps
  Input::TouchDown(1, {100, 100});                         // and one with a finger resting
  for (int i = 0; i < 30000; ++i) Runtime::Frame(0.02);
  Input::TouchUp(1, {100, 100});
  // Lines still held in memory would not count towards the file's size.
  Log::Flush();
  const auto size = std::filesystem::file_size(file);
  Log::OpenFile("");
  std::filesystem::remove(file);
  // Over 60000 steps this leaves about one byte for every 30, so even a one-character line per
  // step would go far past it.
  EXPECT_LT(size, 2000u);
}

}  // namespace
}  // namespace tarvelo
