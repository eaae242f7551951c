/*
 * Pins down the conventions of the transform maths and of the random numbers. Angles are in
 * degrees, a yaw of 90 takes forward from +Z to +X, and world values follow from the parent's
 * scale, rotation and position. Vectors are compared within a tolerance, since rotations leave
 * small float errors.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace tarvelo {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps))) << a.x << "," << a.y << "," << a.z << " vs " << b.x << ","
                                                      << b.y << "," << b.z;
}

TEST(Transform, YawTurnsForwardToTheRight) {
  GameObject* o = CreateObject("O");
  o->transform().SetEulerAngles({0, 90, 0});
  ExpectNear(o->transform().Forward(), {1, 0, 0});
  ExpectNear(o->transform().Right(), {0, 0, -1});
}

TEST(Transform, EulerRoundTrips) {
  // ToEuler is compared component by component, so an angle must come back in the same turn: 350
  // has to return as 350, not as the equal angle -10.
  const glm::vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {30, 180, 90}};
  for (const glm::vec3& e : cases) {
    const glm::quat q = Transform::FromEuler(e);
    ExpectNear(Transform::ToEuler(q), e, 1e-2f);
  }
}

TEST(Transform, ChildFollowsParentAndReparentingKeepsWorldPlacement) {
  GameObject* parent = CreateObject("P");
  GameObject* child = CreateObject("C", &parent->transform());
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  child->transform().SetLocalPosition({0, 0, 1});
  // The local point (0,0,1) is scaled to (0,0,2), turned by the yaw to (2,0,0), then moved by the
  // parent's position to (12,0,0).
  ExpectNear(child->transform().Position(), {12, 0, 0});
  child->transform().SetParent(nullptr);
  ExpectNear(child->transform().Position(), {12, 0, 0});
  ExpectNear(child->transform().LossyScale(), {2, 2, 2});
  child->transform().SetParent(&parent->transform());
  ExpectNear(child->transform().LocalPosition(), {0, 0, 1});
  ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  EXPECT_EQ(parent->transform().Find("C"), &child->transform());
  EXPECT_EQ(child->Path(), "P/C");
}

TEST(Random, RangesAndSeeding) {
  Random::Seed(7);
  std::vector<int> first;
  bool sawMin = false;
  bool sawTop = false;
  for (int i = 0; i < 2000; ++i) {
    // For integers the upper bound is excluded, so 27 is the highest draw.
    const int v = Random::Range(18, 28);
    ASSERT_GE(v, 18);
    ASSERT_LT(v, 28);
    sawMin |= v == 18;
    sawTop |= v == 27;
    const float f = Random::Range(0.5f, 1.5f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
  }
  EXPECT_TRUE(sawMin && sawTop);
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::Seed(7);
  for (int i = 0; i < 10; ++i) first.push_back(Random::Range(18, 28));
  Random::Seed(7);
  for (int v : first) EXPECT_EQ(Random::Range(18, 28), v);
}

}  // namespace
}  // namespace tarvelo
