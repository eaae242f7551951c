// Ray and sphere casts: what they return, and what the mask, the length, triggers and the
// ignored object leave out.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace tarvelo {
namespace {

using namespace test;

// Ground on layer 0 (top at y = 0), a crate on layer 8 (top at y = 2), a trigger on layer 0
// above it (from y = 4 to 6).
struct CastScene {
  GameObject* ground = MakeGround();
  GameObject* crate = MakeBox("Crate", {0, 1, 0}, glm::vec3(2));
  GameObject* zone = MakeBox("Zone", {0, 5, 0}, glm::vec3(2), true);
  CastScene() { crate->layer = 8; }
};

struct RayCase {
  const char* name;
  float maxDistance;
  uint32_t mask;
  QueryTriggers triggers;
  const char* hitName;  // null: no hit
  float distance;
  glm::vec3 normal;
};

class Rays : public ::testing::TestWithParam<RayCase> {};

TEST_P(Rays, ClosestHitWithinLengthAndMask) {
  CastScene scene;
  const RayCase& c = GetParam();
  RaycastHit hit;
  const glm::vec3 origin(0.5f, 10, 0.25f);
  const bool got = Physics::Raycast(origin, {0, -2, 0}, c.maxDistance, c.mask, hit, c.triggers);
  ASSERT_EQ(got, c.hitName != nullptr);
  EXPECT_EQ(Physics::Raycast(origin, {0, -1, 0}, c.maxDistance, c.mask), got) << "short form agrees";
  if (!got) return;
  ASSERT_NE(hit.gameObject, nullptr);
  EXPECT_EQ(hit.gameObject->name, c.hitName);
  EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.point, origin + glm::vec3(0, -c.distance, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-4f);
}

constexpr uint32_t kAll = Physics::kAllLayers;
constexpr uint32_t kNoCrate = ~(1u << 8);

INSTANTIATE_TEST_SUITE_P(
    Cases, Rays,
    ::testing::Values(RayCase{"Nearest", 20, kAll, QueryTriggers::Ignore, "Crate", 8, {0, 1, 0}},
                      RayCase{"MaskSkipsCrate", 20, kNoCrate, QueryTriggers::Ignore, "Ground", 10, {0, 1, 0}},
                      RayCase{"OnlyCrateLayer", 20, 1u << 8, QueryTriggers::Ignore, "Crate", 8, {0, 1, 0}},
                      RayCase{"TooShort", 7.9f, kAll, QueryTriggers::Ignore, nullptr, 0, {}},
                      RayCase{"JustLongEnough", 8.01f, kAll, QueryTriggers::Ignore, "Crate", 8, {0, 1, 0}},
                      RayCase{"TriggersWhenAsked", 20, kAll, QueryTriggers::Collide, "Zone", 4, {0, 1, 0}},
                      RayCase{"EmptyMask", 20, 0, QueryTriggers::Collide, nullptr, 0, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Rays, HitsABodyOnItsChildAndCanIgnoreAnObjectTree) {
  MakeGround();
  GameObject* car = CreateObject("Car");
  car->transform().SetPosition({0, 1, 0});
  Rigidbody* rb = AddBody(car);
  rb->isKinematic = true;
  GameObject* side = CreateObject("Side", &car->transform());
  side->transform().SetLocalPosition({2, 0, 0});
  side->AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 1, 0}, {-1, 0, 0}, 20, kAll, hit));
  EXPECT_EQ(hit.gameObject, car);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_EQ(hit.collider, side->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, 1.0f, 1e-4f);
  // Cast from inside the car, as its own sensors do: the car is ignored, the ground found.
  ASSERT_TRUE(Physics::Raycast({2, 1, 0}, {0, -1, 0}, 20, kAll, hit, QueryTriggers::Ignore, car));
  EXPECT_EQ(hit.gameObject->name, "Ground");
  EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
  // A moved body is found where it now is, before any step.
  car->transform().SetPosition({0, 1, 5});
  EXPECT_FALSE(Physics::Raycast({10, 1, 0}, {-1, 0, 0}, 20, kAll, hit));
  ASSERT_TRUE(Physics::Raycast({10, 1, 5}, {-1, 0, 0}, 20, kAll, hit));
  EXPECT_EQ(hit.gameObject, car);
  // Its trigger parts follow too, and are seen only when asked for.
  GameObject* sensor = CreateObject("Sensor", &car->transform());
  sensor->transform().SetLocalPosition({0, 0, 2});
  sensor->AddComponent<BoxCollider>()->isTrigger = true;
  Steps(1);
  car->transform().SetPosition({0, 1, -5});
  ASSERT_TRUE(Physics::Raycast({0, 10, -3}, {0, -1, 0}, 20, kAll, hit, QueryTriggers::Collide));
  EXPECT_EQ(hit.collider, sensor->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.gameObject, car);
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 10, -3}, {0, -1, 0}, 20, kAll, hit));
  EXPECT_EQ(hit.gameObject->name, "Ground");
}

TEST(Rays, DegenerateRaysHitNothing) {
  CastScene scene;
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}, 20, kAll, hit));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 0, kAll, hit));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, -5, kAll, hit));
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, Physics::kInfinity, kAll, hit));
}

TEST(Rays, SphereCastReportsHowFarTheCentreTravels) {
  CastScene scene;
  RaycastHit hit;
  // Beside the crate (whose side is at x = 1) a thin ray reaches the ground; a fat sphere
  // catches the crate's top edge region.
  ASSERT_TRUE(Physics::SphereCast({1.3f, 10, 0}, 0.5f, {0, -1, 0}, 20, kAll, hit));
  EXPECT_EQ(hit.gameObject, scene.crate);
  ASSERT_TRUE(Physics::Raycast({1.3f, 10, 0}, {0, -1, 0}, 20, kAll, hit));
  EXPECT_EQ(hit.gameObject, scene.ground);
  ASSERT_TRUE(Physics::SphereCast({0, 10, 0}, 0.5f, {0, -1, 0}, 20, kAll, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 0.02f);
  EXPECT_NEAR(hit.point.y, 2.0f, 0.02f);
  EXPECT_FALSE(Physics::SphereCast({0, 10, 0}, 0.5f, {0, -1, 0}, 7.4f, kAll, hit));
  ASSERT_TRUE(Physics::SphereCast({0, 10, 0}, 0.5f, {0, -1, 0}, 20, kNoCrate, hit));
  EXPECT_EQ(hit.gameObject, scene.ground);
}

}  // namespace
}  // namespace tarvelo
