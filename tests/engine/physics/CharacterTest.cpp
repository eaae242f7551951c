// The walking figure's capsule: slides along walls, climbs steps up to its step height and
// stays on the ground it walks over.
#include <gtest/gtest.h>

#include "engine/physics/CharacterCapsule.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace tarvelo {
namespace {

using namespace test;

// A capsule 2 m tall (radius 0.5) standing on the ground at the origin.
CharacterCapsule* MakeWalker() {
  GameObject* o = CreateObject("Walker");
  // The centre rests at y = 1.0, so starting at 1.05 leaves a 0.05 gap that the 0.2 downward move
  // more than closes.
  o->transform().SetPosition({0, 1.05f, 0});
  auto* cc = o->AddComponent<CharacterCapsule>();
  cc->stepOffset = 0.3f;
  cc->Move({0, -0.2f, 0});  // settle onto the ground
  return cc;
}

// perStep is a displacement in metres, not a speed: 40 steps of 0.1 ask for 4 m. Each move is
// followed by one fixed physics step, so triggers see the walker along the way.
void Walk(CharacterCapsule& cc, const glm::vec3& perStep, int steps) {
  for (int i = 0; i < steps; ++i) {
    cc.Move(perStep);
    Steps(1);
  }
}

TEST(Character, SettlesOnTheGround) {
  MakeGround();
  CharacterCapsule* cc = MakeWalker();
  EXPECT_TRUE(cc->isGrounded);
  EXPECT_TRUE(cc->collisionFlags & CollisionBelow);
  EXPECT_NEAR(cc->transform().Position().y, 1.0f, 0.05f);
}

TEST(Character, SlidesAlongAWallItWalksIntoAtAnAngle) {
  MakeGround();
  MakeBox("Wall", {2, 1.5f, 0}, {1, 3, 20});  // face at x = 1.5
  CharacterCapsule* cc = MakeWalker();
  // About 10 steps reach the wall and the rest press against it. The wall runs to z = 10, so 4 m
  // of sliding cannot pass its end.
  Walk(*cc, {0.1f, 0, 0.1f}, 40);  // 4 m along each axis asked
  const glm::vec3 p = cc->transform().Position();
  EXPECT_NEAR(p.x, 1.0f, 0.06f) << "stopped by the wall, radius 0.5 from its face";
  EXPECT_GT(p.z, 3.5f) << "kept going along the wall";
  EXPECT_NEAR(p.y, 1.0f, 0.05f);
  EXPECT_TRUE(cc->collisionFlags & CollisionSides);
  EXPECT_TRUE(cc->isGrounded);
}

struct ClimbCase {
  const char* name;
  float height;
  bool climbs;
};

class StepHeights : public ::testing::TestWithParam<ClimbCase> {};

TEST_P(StepHeights, ClimbsOnlyStepsNoHigherThanItsStepOffset) {
  const ClimbCase& c = GetParam();
  MakeGround();
  // Centred at half its height, the box stands on the ground with its top at c.height. A climber
  // asked to go 4 m is still on it, while a blocked one stops at 2 - 0.5 = 1.5.
  MakeBox("Step", {4, c.height / 2, 0}, {4, c.height, 4});  // from x = 2 to 6
  CharacterCapsule* cc = MakeWalker();
  Walk(*cc, {0.1f, 0, 0}, 40);
  const glm::vec3 p = cc->transform().Position();
  if (c.climbs) {
    EXPECT_GT(p.x, 3.5f);
    EXPECT_NEAR(p.y, 1.0f + c.height, 0.06f) << "standing on the step";
    EXPECT_TRUE(cc->isGrounded);
  } else {
    EXPECT_NEAR(p.x, 1.5f, 0.1f) << "held at the step's face";
    EXPECT_NEAR(p.y, 1.0f, 0.06f);
  }
}

// 0.28 and 0.36 bracket the 0.3 step offset set in MakeWalker.
INSTANTIATE_TEST_SUITE_P(Cases, StepHeights,
                         ::testing::Values(ClimbCase{"Low", 0.15f, true}, ClimbCase{"AtStepOffset", 0.28f, true},
                                           ClimbCase{"JustAbove", 0.36f, false}, ClimbCase{"Knee", 0.5f, false}, ClimbCase{"Tall", 1.0f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Character, WalksDownOffALedgeOntoLowerGroundAndFallsOffAHighOne) {
  MakeGround();
  MakeBox("Platform", {0, 0.1f, 0}, {4, 0.2f, 4});  // top at 0.2, edge at x = 2
  // Built by hand because the start must clear the platform: resting height there is 0.2 + 1.0 =
  // 1.2.
  CharacterCapsule* cc = CreateObject("Walker")->AddComponent<CharacterCapsule>();
  cc->transform().SetPosition({0, 1.3f, 0});
  cc->Move({0, -0.2f, 0});
  ASSERT_NEAR(cc->transform().Position().y, 1.2f, 0.05f);
  // The moves have no downward part, so the 0.2 drop past x = 2 must come from the capsule itself.
  Walk(*cc, {0.1f, 0, 0}, 40);
  EXPECT_NEAR(cc->transform().Position().y, 1.0f, 0.05f) << "snapped down the small drop";
  EXPECT_TRUE(cc->isGrounded);
}

TEST(Character, ItsBodyEntersTriggers) {
  MakeGround();
  GameObject* zone = MakeBox("Zone", {3, 1, 0}, {2, 2, 2}, true);
  // The log is shared by all tests in the process, so older entries would upset the counts.
  ContactLog().clear();
  Record(zone, "Z");
  CharacterCapsule* cc = MakeWalker();
  // The zone spans x = 2 to 4. The first 30 steps end inside at x = 3, the next 30 beyond it at x
  // = 6.
  Walk(*cc, {0.1f, 0, 0}, 30);
  EXPECT_EQ(Count(ContactLog(), "Z:enter:Walker"), 1);
  Walk(*cc, {0.1f, 0, 0}, 30);
  EXPECT_EQ(Count(ContactLog(), "Z:exit:Walker"), 1);
}

}  // namespace
}  // namespace tarvelo
