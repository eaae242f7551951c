// Bodies: fixed steps from scaled time, interpolated drawing, freeze constraints, sleeping,
// several colliders under one body, layers that ignore each other.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace tarvelo {
namespace {

using namespace test;

// One row of the step table: the clock settings, the real length of each frame in seconds, and the
// number of physics steps all those frames together must run. A fixedDt of 0 keeps the default
// step, while a timeScale of 0 is a real value and pauses the simulation.
struct StepCase {
  const char* name;
  float fixedDt;
  float timeScale;
  std::vector<double> frames;
  int steps;
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, StepsFollowScaledTimeAndAreBoundedPerFrame) {
  const StepCase& c = GetParam();
  // Zero marks a row that keeps the default, so it must not reach the setter as a step length.
  if (c.fixedDt > 0) Time::SetFixedDeltaTime(c.fixedDt);
  Time::SetTimeScale(c.timeScale);
  int steps = 0;
  std::vector<float> sizes;
  // The listener holds references to steps and sizes, so both must outlive the frames run below.
  PhysicsWorld::Get().AddStepListener([&](float dt) {
    ++steps;
    sizes.push_back(dt);
  });
  // Frames run one at a time because the remainder of one carries into the next. In "Leftover",
  // 0.03 s runs one 0.02 s step and leaves 0.01, the next frame makes 0.04 and runs two, and the
  // last runs one: 4 in total.
  for (double f : c.frames) Runtime::Frame(f);
  EXPECT_EQ(steps, c.steps);
  // Scaled time changes how many steps run, not how long each one is; a "HalfSpeed" step is still
  // a full 0.02 s.
  for (float dt : sizes) EXPECT_FLOAT_EQ(dt, Time::FixedDeltaTime());
}

// HalfSpeed turns 0.08 s into 0.04 s of scaled time, hence 2 steps. Bounded needs its second frame
// of 0.01 s: with the backlog dropped it adds 1 step to the first 8, whereas a kept backlog would
// make it run more and miss the expected 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedSteps,
    ::testing::Values(StepCase{"DefaultStep", 0, 1, {0.1}, 5},            // 0.02 s
                      StepCase{"Settable", 0.05f, 1, {0.1, 0.1}, 4},
                      StepCase{"Leftover", 0, 1, {0.03, 0.03, 0.03}, 4},  // 0.09 s
                      StepCase{"HalfSpeed", 0, 0.5f, {0.08}, 2},
                      StepCase{"Paused", 0, 0, {0.1, 0.1}, 0},
                      // 0.3 s would be 30 steps: 8 run, the backlog is dropped.
                      StepCase{"Bounded", 0.01f, 1, {0.3, 0.01}, 9}),
    [](const auto& p) { return std::string(p.param.name); });

// Gravity is off and both bodies move at 1 m/s, so each simulated x is known exactly. The
// interpolated body is drawn between its last two step poses, and the other one is drawn at its
// latest step pose.
TEST(Bodies, DrawnPoseIsInterpolatedBetweenTheLastTwoSteps) {
  GameObject* smooth = MakeBox("Smooth", {0, 0, 0}, glm::vec3(1));
  Rigidbody* a = AddBody(smooth, 1, false);
  GameObject* plain = MakeBox("Plain", {0, 0, 5}, glm::vec3(1));
  Rigidbody* b = AddBody(plain, 1, false);
  b->interpolate = false;
  a->SetVelocity({1, 0, 0});
  b->SetVelocity({1, 0, 0});
  const float v = 1, dt = Time::FixedDeltaTime();
  // One step (alpha 0.5), two (0.25), none (0.8), two (0.15).
  for (double frame : {0.03, 0.035, 0.011, 0.027}) {
    // The time left after the steps, divided by the step length, gives alpha: 0.03 s runs one step
    // and leaves 0.01, so 0.5; adding 0.035 gives 0.045, which runs two and leaves 0.005, so 0.25.
    Runtime::Frame(frame);
    const float alpha = Time::PhysicsAlpha();
    const float simulated = a->position().x;
    // The drawn pose trails the simulated one by the part of a step not yet covered. After the
    // first frame the body is simulated at 0.02 and alpha is 0.5, so it is drawn at 0.02 - 0.5 *
    // 0.02 = 0.01.
    EXPECT_NEAR(smooth->transform().Position().x, simulated - (1 - alpha) * v * dt, 1e-4f) << "alpha " << alpha;
    EXPECT_NEAR(plain->transform().Position().x, b->position().x, 1e-6f);
  }
}

// A constraint set and which of the three observed motions it must still allow: sliding along x,
// falling along y, and turning.
struct FreezeCase {
  const char* name;
  RigidbodyConstraints constraints;
  bool movesX, movesY, turns;
};

class Freeze : public ::testing::TestWithParam<FreezeCase> {};

TEST_P(Freeze, FrozenAxesHoldAgainstGravityForcesAndTorques) {
  const FreezeCase& c = GetParam();
  GameObject* o = MakeBox("Box", {0, 5, 0}, glm::vec3(1));
  Rigidbody* rb = AddBody(o);
  rb->constraints = c.constraints;
  // Force and torque are given again before each step, so a frozen axis has to resist a lasting
  // push and not one impulse. At the default step the 25 rounds last 0.5 s, in which a free fall
  // covers over a metre, far beyond the 0.1 m threshold.
  for (int i = 0; i < 25; ++i) {
    rb->AddForce({10, 0, 0});
    rb->AddTorque({0, 0, 5});
    Steps(1);
  }
  const glm::vec3 p = o->transform().Position();
  // Comparing the threshold test with the flag checks both directions: a frozen axis must stay put
  // and a free one must really move.
  EXPECT_EQ(std::abs(p.x) > 0.1f, c.movesX) << p.x;
  EXPECT_EQ(std::abs(p.y - 5) > 0.1f, c.movesY) << p.y;
  const float angle = glm::angle(o->transform().Rotation());
  EXPECT_EQ(angle > 0.05f, c.turns) << angle;
}

// The torque is about z alone, so freezing rotation on z is enough for the last row to expect no
// turning. That row also shows that flags combined with | act together.
INSTANTIATE_TEST_SUITE_P(
    Cases, Freeze,
    ::testing::Values(FreezeCase{"None", RigidbodyConstraints::None, true, true, true},
                      FreezeCase{"FreezeAll", RigidbodyConstraints::FreezeAll, false, false, false},
                      FreezeCase{"FreezePositionY", RigidbodyConstraints::FreezePositionY, true, false, true},
                      FreezeCase{"FreezeRotation", RigidbodyConstraints::FreezeRotation, true, true, false},
                      FreezeCase{"FreezePositionXRotationZ",
                                 RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationZ, false,
                                 true, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Bodies, FreezingStopsAMovingBodyAndReleasingLetsItGo) {
  GameObject* o = MakeBox("Car", {0, 5, 0}, glm::vec3(1));
  Rigidbody* rb = AddBody(o, 1, false);
  rb->SetVelocity({3, 0, 0});
  Steps(5);
  rb->constraints = RigidbodyConstraints::FreezeAll;
  // The constraint is set between steps, so one step runs before the held position is sampled.
  Steps(1);
  const float held = o->transform().Position().x;
  Steps(150);  // long enough to fall asleep while frozen
  EXPECT_NEAR(o->transform().Position().x, held, 1e-4f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 1e-5f);
  // The body was made without gravity. Turning it on gives the release a visible effect without
  // any explicit wake call: ten steps are 0.2 s, a drop of about 0.2 m, which takes y from 5 below
  // 4.9.
  rb->useGravity = true;
  rb->constraints = RigidbodyConstraints::None;
  Steps(10);
  EXPECT_LT(o->transform().Position().y, 4.9f) << "released, it falls";
}

TEST(Bodies, ARestingBodySleepsAndAForceWakesIt) {
  MakeGround();
  GameObject* o = MakeBox("Box", {0, 0.6f, 0}, glm::vec3(1));
  Rigidbody* rb = AddBody(o);
  // The box starts with its bottom 0.1 m above the ground, so it first has to land and settle. At
  // rest its centre is half its height, 0.5, above the surface.
  Steps(200);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_NEAR(o->transform().Position().y, 0.5f, 0.02f);
  rb->AddForce({0, 0, 500});
  // Checked before any step runs: the force itself must wake the body, not the next step.
  EXPECT_FALSE(rb->IsSleeping());
  Steps(5);
  EXPECT_GT(o->transform().Position().z, 0.05f);
  // The box has just been pushed, so this covers putting a body to sleep on request instead of
  // waiting for it to settle.
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
}

TEST(Bodies, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  MakeGround();
  GameObject* pusher = MakeBox("Pusher", {-2, 0.5f, 0}, glm::vec3(1));
  Rigidbody* k = AddBody(pusher);
  k->isKinematic = true;
  GameObject* box = MakeBox("Box", {0, 0.5f, 0}, glm::vec3(1));
  AddBody(box, 1);
  // Each round moves the transform first and then steps, so the step sees a move of 0.05 m. The
  // first 20 rounds only close the 1 m gap between the two boxes.
  for (int i = 0; i < 60; ++i) {
    pusher->transform().SetPosition({-2 + 0.05f * static_cast<float>(i + 1), 0.5f, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform().Position().x, 1.0f, 1e-5f) << "gravity does not move it";
  EXPECT_NEAR(pusher->transform().Position().y, 0.5f, 1e-5f);
  // The pusher ends at x = 1 with its front face at 1.5, so a box pushed ahead has its centre at
  // about 2 or beyond; 1.8 leaves some slack.
  EXPECT_GT(box->transform().Position().x, 1.8f) << "pushed ahead";
  // 0.05 m in a 0.02 s step is 2.5 m/s.
  EXPECT_NEAR(k->velocity().x, 2.5f, 0.3f) << "its velocity is what its moves make";
}

TEST(Bodies, SwitchingKinematicOnHoldsTheBodyAndOffLetsItFall) {
  GameObject* o = MakeBox("Box", {0, 10, 0}, glm::vec3(1));
  Rigidbody* rb = AddBody(o);
  Steps(10);
  rb->isKinematic = true;
  Steps(2);  // noticed at the next step, held from then on
  const float held = o->transform().Position().y;
  Steps(20);
  // Compared exactly, not within a tolerance: a held body must not drift at all.
  EXPECT_EQ(o->transform().Position().y, held);
  rb->AddForce({0, 1000, 0});  // ignored while kinematic
  rb->isKinematic = false;
  Steps(20);
  // Twenty steps are 0.4 s, a fall of about 0.8 m at a final speed near 3.9 m/s. Had the upward
  // force been stored and applied after the switch, these bounds would not hold.
  EXPECT_LT(o->transform().Position().y, held - 0.3f);
  EXPECT_LT(rb->velocity().y, -3.0f);
  // Switching to kinematic and back must not leave a second body in the world.
  EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 1u);
}

TEST(Bodies, SeveralCollidersOnChildrenFormOneBody) {
  MakeGround();
  GameObject* car = CreateObject("Car");
  car->transform().SetPosition({0, 3, 0});
  Rigidbody* rb = AddBody(car, 10);
  car->AddComponent<BoxCollider>()->size = {2, 0.5f, 4};
  GameObject* wheel = CreateObject("Wheel", &car->transform());
  // The wheel's centre is 1 m below the car's and its radius is 0.5, so the car comes to rest at y
  // = 1.5. The box reaches only 0.25 m down and stays clear of the ground.
  wheel->transform().SetLocalPosition({0, -1, 0});
  auto* sphere = wheel->AddComponent<SphereCollider>();
  sphere->radius = 0.5f;
  GameObject* roof = CreateObject("Roof", &car->transform());
  auto* cap = roof->AddComponent<CapsuleCollider>();
  cap->center = {0, 0.75f, 0};
  // The capsule lies flat here, so its top is 0.75 + 0.25 = 1 m above the car's centre. The
  // downward ray below depends on that height.
  cap->direction = 2;
  cap->radius = 0.25f;
  cap->height = 2;
  rb->constraints = RigidbodyConstraints::FreezeRotation;  // stays upright on its one wheel
  Steps(120);
  EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 2u) << "ground and car";
  EXPECT_NEAR(car->transform().Position().y, 1.5f, 0.03f) << "rests on the wheel, 1.5 m below its centre";
  EXPECT_EQ(sphere->attachedRigidbody(), rb);
  EXPECT_EQ(cap->attachedRigidbody(), rb);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider, cap);
  EXPECT_EQ(hit.gameObject, car) << "the body's object, not the child";
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.point.y, 1.5f + 1.0f, 0.03f);
  // A collider added later joins the same body.
  GameObject* bumper = CreateObject("Bumper", &car->transform());
  bumper->transform().SetLocalPosition({0, 0, 2.5f});
  bumper->AddComponent<BoxCollider>()->size = glm::vec3(0.5f);
  // No step runs between adding the bumper and this query, so the new collider must already be
  // visible to it. The bumper's front is at z = 2.75, ahead of the car box's front at z = 2, so
  // the ray meets it first.
  ASSERT_TRUE(Physics::Raycast({0, 1.5f, 10}, {0, 0, -1}, 20, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider, bumper->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.gameObject, car);
  EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 2u);
}

TEST(Bodies, StaticMeshIsSolidGround) {
  GameObject* floor = CreateObject("Floor");
  auto* mesh = floor->AddComponent<MeshCollider>();
  // Two triangles sharing the diagonal from corner 0 to corner 2, wound so that their normals
  // point up (+y). The floor has no Rigidbody, which makes it static.
  mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  mesh->indices = {0, 2, 1, 0, 3, 2};
  GameObject* ball = CreateObject("Ball");
  // x = z puts the ball right above the shared diagonal, so it also checks that the seam between
  // the triangles holds.
  ball->transform().SetPosition({1, 2, 1});
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  AddBody(ball);
  Steps(100);
  EXPECT_NEAR(ball->transform().Position().y, 0.5f, 0.03f);
}

// The layers of the box and the ground, whether the pair 8 and 9 is set to be ignored, and whether
// the box must come to rest on the ground.
struct LayerCase {
  const char* name;
  int bodyLayer, groundLayer;
  bool ignore;
  bool lands;
};

class Layers : public ::testing::TestWithParam<LayerCase> {};

TEST_P(Layers, IgnoredLayerPairsPassThroughEachOther) {
  const LayerCase& c = GetParam();
  Physics::IgnoreLayerCollision(8, 9, c.ignore);
  MakeGround(c.groundLayer);
  GameObject* box = MakeBox("Box", {0, 1, 0}, glm::vec3(1));
  box->layer = c.bodyLayer;
  AddBody(box);
  // The trigger spans y = -4 to -2, below the ground. In 60 steps a box that passes through the
  // ground falls about 7 m, so it crosses the whole zone and would be logged if the layers
  // interacted.
  GameObject* zone = MakeBox("Zone", {0, -3, 0}, {4, 2, 4}, true);
  zone->layer = c.groundLayer;
  ContactLog().clear();
  Record(zone, "Z");
  Steps(60);
  const float y = box->transform().Position().y;
  if (c.lands) {
    EXPECT_NEAR(y, 0.5f, 0.03f);
  } else {
    EXPECT_LT(y, -1.0f);
    // The trigger on the ignored layer does not see it either.
    EXPECT_EQ(Count(ContactLog(), "Z:enter:Box"), 0);
  }
  // The pair is set once as (8, 9) but must read the same in either order.
  EXPECT_EQ(Physics::GetIgnoreLayerCollision(8, 9), c.ignore);
  EXPECT_EQ(Physics::GetIgnoreLayerCollision(9, 8), c.ignore);
}

// The ignored pair is 8 and 9 in each row. OtherLayer and SameLayer keep that setting on but use
// 10 with 9 and 8 with 8, so the box must land: ignoring one pair must not spill over to others.
INSTANTIATE_TEST_SUITE_P(Cases, Layers,
                         ::testing::Values(LayerCase{"Ignored", 8, 9, true, false},
                                           LayerCase{"IgnoredOtherWay", 9, 8, true, false},
                                           LayerCase{"NotIgnored", 8, 9, false, true},
                                           LayerCase{"OtherLayer", 10, 9, true, true},
                                           LayerCase{"SameLayer", 8, 8, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Bodies, LayerChangedAtRunTimeTakesEffect) {
  Physics::IgnoreLayerCollision(8, 9);
  MakeGround(9);
  GameObject* box = MakeBox("Box", {0, 1, 0}, glm::vec3(1));
  AddBody(box);
  Steps(60);
  EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.03f);
  // The box is already resting on the ground, so the change has to end an existing contact, not
  // just prevent a new one.
  box->layer = 8;
  Steps(30);
  EXPECT_LT(box->transform().Position().y, 0.0f);
}

TEST(Bodies, TeleportMovesAtOnceAndClearsVelocity) {
  GameObject* box = MakeBox("Box", {0, 10, 0}, glm::vec3(1));
  Rigidbody* rb = AddBody(box);
  // Spin is added so that the teleport has an angular velocity to clear as well as the falling
  // speed.
  rb->SetAngularVelocity({0, 3, 0});
  Steps(20);
  ASSERT_LT(rb->velocity().y, -1.0f);
  Physics::Teleport(*box, {5, 20, 5});
  // Both the transform and the body are read before any step or frame, so the teleport must have
  // updated the two together.
  EXPECT_EQ(box->transform().Position(), glm::vec3(5, 20, 5));
  EXPECT_EQ(rb->position(), glm::vec3(5, 20, 5));
  EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-6f);
  Runtime::Frame(0.01);  // no step: the drawn pose does not smear back toward the old place
  EXPECT_EQ(box->transform().Position(), glm::vec3(5, 20, 5));
  Steps(1);
  EXPECT_NEAR(box->transform().Position().x, 5.0f, 1e-4f);
  EXPECT_GT(box->transform().Position().y, 19.9f) << "falls from rest";
  // Moved by hand instead, it keeps its velocity; its pose reads where it was put at once.
  Steps(10);
  const float vy = rb->velocity().y;
  box->transform().SetPosition({-5, 30, 0});
  EXPECT_EQ(rb->position(), glm::vec3(-5, 30, 0));
  Steps(1);
  // The velocity from before the move carries on and gains one step of gravity: 9.81 * 0.02, about
  // 0.2 m/s more downward.
  EXPECT_NEAR(rb->velocity().y, vy - 9.81f * Time::FixedDeltaTime(), 1e-3f);
  EXPECT_NEAR(rb->position().x, -5.0f, 1e-4f);
}

}  // namespace
}  // namespace tarvelo
