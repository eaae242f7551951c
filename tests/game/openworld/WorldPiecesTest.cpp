/*
 * Builds small scenes by hand to check the direction arrow, the cash pickups and the timed hide
 * and removal components without the full world. Each case creates its objects, sets the
 * component's fields, and then runs frames so that the start and update hooks act on them. The
 * pickup cases seed the random generator first, and the timer cases count frames of 0.1 s, so the
 * results can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/openworld/DestroyAble.h"
#include "game/openworld/DirectionArrow.h"
#include "game/openworld/DisableObject.h"
#include "game/openworld/PickUpController.h"
#include "game/openworld/PickupCash.h"

namespace tarvelo {
namespace {

// With the default step, 10 frames are one second; the timer checks use 11 to be clearly past a
// limit.
void Frames(int n, double dt = 0.1) {
  for (int i = 0; i < n; ++i) Runtime::Frame(dt);
}

class WorldPieces : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::NewScene("Test", 0); }
};

// The expected angle is the signed bearing of the goal minus 180, with right counted as positive:
// ahead 0 gives -180, right 90 gives -90, behind 180 gives 0, left -90 gives -270.
TEST_F(WorldPieces, ArrowPointsAtTheDestinationRelativeToTheSource) {
  struct Case {
    glm::vec3 destination;
    float rot;
  };
  // Source at the origin facing +Z; +X is to its right.
  const Case cases[] = {{{0, 0, 10}, -180}, {{10, 0, 0}, -90}, {{0, 0, -10}, 0}, {{-10, 0, 0}, -270}};
  for (const Case& c : cases) {
    GameObject* car = CreateObject("Car");
    GameObject* goal = CreateObject("Goal");
    GameObject* ui = CreateObject("Arrow");
    ui->AddComponent<Image>();
    auto* text = CreateObject("Dist")->AddComponent<Text>();
    auto* arrow = ui->AddComponent<DirectionArrow>();
    goal->transform().SetPosition(c.destination);
    arrow->source = &car->transform();
    arrow->arrowDistFrom = &car->transform();
    arrow->destination = &goal->transform();
    arrow->distance = true;
    arrow->txtDist = text;
    Frames(2);
    SCOPED_TRACE(c.rot);
    EXPECT_NEAR(arrow->Rotation(), c.rot, 1e-3);
    const glm::vec3 e = ui->transform().LocalEulerAngles();
    // Compare as directions: an Euler triple has several spellings.
    const glm::quat want = Transform::FromEuler({0, 180, c.rot});
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(ui->transform().LocalRotation(), want)), 1.0f, 1e-4) << e.x << " " << e.y << " " << e.z;
    EXPECT_EQ(text->text, "10");
    DestroyImmediate(car);
    DestroyImmediate(goal);
    DestroyImmediate(ui);
  }
}

// The arrow takes the Image from its own object. The shared instance stays with the first arrow
// when a second one is added, and without a goal the 30 degrees set by hand survive the updates.
TEST_F(WorldPieces, ArrowWithoutDestinationKeepsItsRotationAndTheFirstArrowIsPublished) {
  GameObject* ui = CreateObject("Arrow");
  auto* image = ui->AddComponent<Image>();
  auto* arrow = ui->AddComponent<DirectionArrow>();
  auto* second = CreateObject("Second")->AddComponent<DirectionArrow>();
  ui->transform().SetLocalEulerAngles({0, 0, 30});
  Frames(2);
  EXPECT_EQ(DirectionArrow::ins.Get(), arrow);
  EXPECT_NE(DirectionArrow::ins.Get(), second);
  EXPECT_EQ(arrow->arrow.Get(), image);
  EXPECT_NEAR(ui->transform().LocalEulerAngles().z, 30, 1e-3);
}

TEST_F(WorldPieces, CashPickupDrawsOneOfItsAmountsEachTimeItAppears) {
  Random::Seed(7);
  GameObject* o = CreateObject("Cash");
  // Switched off before the component is added, so that each activation in the loop counts as an
  // appearance.
  o->SetActive(false);
  auto* cash = o->AddComponent<PickupCash>();
  cash->cashAmounts = {10, 20, 50};
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    o->SetActive(true);
    // Read with no frame in between, so the draw has to happen during activation.
    seen.insert(cash->cashToCollect);
    o->SetActive(false);
  }
  EXPECT_EQ(seen, (std::set<int>{10, 20, 50}));
}

TEST_F(WorldPieces, PickupControllerShowsADistinctRandomSubset) {
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    Random::Seed(seed);
    auto* controller = CreateObject("Pickups")->AddComponent<PickUpController>();
    std::vector<GameObject*> items;
    for (int i = 0; i < 20; ++i) {
      items.push_back(CreateObject("Item" + std::to_string(i)));
      controller->pickItems.push_back(items.back());
    }
    Frames(1);
    const auto shown = std::count_if(items.begin(), items.end(), [](GameObject* g) { return g->activeSelf(); });
    EXPECT_GE(shown, 8);
    EXPECT_LE(shown, 14);
    // finishedList holds the chosen indices, and a set of equal size proves that none repeats.
    // Those not chosen stay in uniqueNumbers, so with 12 shown, 8 are left and the two add up to
    // 20.
    std::set<int> distinct(controller->finishedList.begin(), controller->finishedList.end());
    EXPECT_EQ(distinct.size(), controller->finishedList.size());
    EXPECT_EQ(static_cast<long>(distinct.size()), shown);
    EXPECT_EQ(controller->uniqueNumbers.size() + distinct.size(), items.size());
  }
}

// Three items are fewer than the smallest subset of 8, so the draw has to stop when the list runs
// out.
TEST_F(WorldPieces, PickupControllerWithTooFewItemsShowsThemAll) {
  auto* controller = CreateObject("Pickups")->AddComponent<PickUpController>();
  for (int i = 0; i < 3; ++i) controller->pickItems.push_back(CreateObject("Item"));
  Frames(1);
  EXPECT_EQ(controller->finishedList.size(), 3u);
  for (auto& item : controller->pickItems) EXPECT_TRUE(item->activeSelf());
}

TEST_F(WorldPieces, TimedHidesAndRemovalsRunInGameTime) {
  GameObject* flash = CreateObject("Flash");
  flash->SetActive(false);
  flash->AddComponent<DisableObject>()->wait = 1;
  GameObject* box = CreateObject("Box");
  auto* loose = box->AddComponent<DestroyAble>();
  loose->timeOut = 2;
  Handle<GameObject> boxHandle = box;

  flash->SetActive(true);
  loose->PhysX();
  loose->PhysX();  // a second hit does not restart the count
  Time::SetTimeScale(0);
  // Three seconds of frames, longer than both limits, pass at time scale 0 and must not count.
  Frames(30);
  EXPECT_TRUE(flash->activeSelf());
  EXPECT_TRUE(boxHandle);
  Time::SetTimeScale(1);
  // 1.1 s of game time passes the 1 s hide but not the 2 s removal; ten more frames reach 2.1 s
  // and the box goes.
  Frames(11);
  EXPECT_FALSE(flash->activeSelf());
  EXPECT_TRUE(boxHandle);
  Frames(10);
  EXPECT_FALSE(boxHandle);
  // Shown again, it hides again.
  flash->SetActive(true);
  Frames(11);
  EXPECT_FALSE(flash->activeSelf());
}

}  // namespace
}  // namespace tarvelo
