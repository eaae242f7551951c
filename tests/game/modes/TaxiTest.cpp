// Taxi rides on a small hand-built world: a handful of points, the passenger with two looks,
// and the open-world controller holding the player's car. Stops are handed to the car's
// trigger hook as the physics hands them, one call per step.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Image.h"
#include "game/modes/CarTaxiCtrl.h"
#include "game/modes/PassengerNPC.h"
#include "game/modes/TaxiMissionController.h"
#include "game/openworld/GameController.h"
#include "game/state/GlobalValue.h"

namespace tarvelo {
namespace {

constexpr double kDt = 1.0 / 50.0;

void Frames(int n) {
  for (int i = 0; i < n; ++i) Runtime::Frame(kDt);
}

void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }

// A point: the zone (tagged), its standing spot first.
GameObject* Point(const std::string& name, const std::string& tag, glm::vec3 at) {
  GameObject* p = CreateObject(name);
  p->tag = tag;
  p->transform().SetPosition(at);
  p->AddComponent<BoxCollider>()->isTrigger = true;
  GameObject* stand = CreateObject("Stand", &p->transform());
  stand->transform().SetLocalPosition({2, 0, 0});
  p->SetActive(false);
  return p;
}

std::vector<Handle<Transform>> Nodes(std::initializer_list<glm::vec3> at) {
  std::vector<Handle<Transform>> out;
  int n = 0;
  for (const glm::vec3& p : at) {
    GameObject* o = CreateObject("P" + std::to_string(n++));
    o->transform().SetPosition(p);
    out.emplace_back(&o->transform());
  }
  return out;
}

std::vector<std::string> Names(const std::vector<Handle<Transform>>& list) {
  std::vector<std::string> out;
  for (const auto& h : list) out.push_back(h->gameObject().name);
  return out;
}

TEST(TaxiPointChoice, NearPointsArePreferredTheNearestOtherwise) {
  Runtime::NewScene("Test", 0);
  struct Case {
    const char* what;
    std::vector<glm::vec3> points;  // named P0, P1, ... in this order
    float radius;
    const char* chosen;
    std::vector<std::string> left;  // what stays available, nearest first
  };
  const Case cases[] = {
      // A point exactly at the radius is out of range, so the nearest is taken as when none is.
      {"at the radius", {{0, 0, 20}, {10, 0, 0}}, 10, "P1", {"P0"}},
      // Equal distances, none in range: the earlier in the list, whatever its direction.
      {"tie", {{30, 0, 0}, {0, 0, 30}, {0, 0, -30}}, 5, "P0", {"P1", "P2"}},
      {"tie, other order", {{0, 0, -30}, {30, 0, 0}, {0, 0, 30}}, 5, "P0", {"P1", "P2"}},
      // One inside: that one, although another is listed first.
      {"one in range", {{0, 0, 50}, {0, 0, 3}}, 10, "P1", {"P0"}},
      // None in range: the nearest, sorted to the front.
      {"none in range", {{0, 0, 90}, {0, 0, 40}, {0, 0, 60}}, 10, "P1", {"P2", "P0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Handle<Transform>> available;
    for (size_t i = 0; i < c.points.size(); ++i) {
      GameObject* o = CreateObject("P" + std::to_string(i));
      o->transform().SetPosition(c.points[i]);
      available.emplace_back(&o->transform());
    }
    std::vector<Handle<Transform>> ranged;
    Transform* chosen = TaxiMissionController::ChoosePoint(available, ranged, glm::vec3(0), c.radius);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->gameObject().name, c.chosen);
    EXPECT_EQ(Names(available), c.left);
    EXPECT_TRUE(ranged.empty());
    for (auto& h : available) DestroyImmediate(&h->gameObject());
    DestroyImmediate(&chosen->gameObject());
  }
}

TEST(TaxiPointChoice, RangedPointsAreDrawnAndEachTakenOnce) {
  Runtime::NewScene("Test", 0);
  Random::Seed(3);
  auto available = Nodes({{0, 0, 5}, {0, 0, 6}, {0, 0, 7}, {0, 0, 80}});
  std::vector<Handle<Transform>> ranged;
  std::set<std::string> taken;
  for (int i = 0; i < 4; ++i) {
    Transform* t = TaxiMissionController::ChoosePoint(available, ranged, glm::vec3(0), 10);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(taken.insert(t->gameObject().name).second) << t->gameObject().name << " taken twice";
    // The far one only once the near ones are used up.
    if (i < 3) {
      EXPECT_NE(t->gameObject().name, "P3");
    }
  }
  EXPECT_TRUE(available.empty());
  EXPECT_EQ(TaxiMissionController::ChoosePoint(available, ranged, glm::vec3(0), 10), nullptr);
}

// The world of a taxi mission: an open-world controller with a car, points, the passenger.
class Taxi : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::DeleteAll();
    Runtime::NewScene("Test", 0);
    Random::Seed(1);
    world = CreateObject("World")->AddComponent<GameController>();
    car = NewCar("Car", {0, 0, 0});
    world->currentPlayer = car;
    GameObject* stop = CreateObject("Stop");
    fill = CreateObject("Fill", &stop->transform())->AddComponent<Image>();
    stop->SetActive(false);
    npc = CreateObject("Passenger");
    anim = npc->AddComponent<Animator>();
    anim->controller = &seats;
    auto* looks = npc->AddComponent<PassengerNPC>();
    for (const char* name : {"LookA", "LookB"}) {
      GameObject* look = CreateObject(name, &npc->transform());
      looks->npcs.push_back(NPC{look, &look->transform(), Gender::Male});
    }
    npc->SetActive(false);
    GameObject* arrowObject = CreateObject("Arrow");
    arrowObject->SetActive(false);

    taxi = CreateObject("Taxi")->AddComponent<TaxiMissionController>();
    taxi->taxiLevels = {Level{1, 100, 150, {}}, Level{2, 100, 150, {}}, Level{3, 100, 150, {}}};
    for (int i = 0; i < 4; ++i) {
      taxi->pickPoints.emplace_back(&Point("Pick" + std::to_string(i), "Pick", {10.0f * (i + 1), 0, 0})->transform());
      taxi->dropPoints.emplace_back(&Point("Drop" + std::to_string(i), "Drop", {0, 0, 10.0f * (i + 1)})->transform());
    }
    taxi->npcPassenger = npc;
    taxi->imgParking = stop;
    taxi->imgParkFill = fill;
    taxi->arrow = arrowObject;
    Frames(2);
  }

  GameObject* NewCar(const std::string& name, glm::vec3 at) {
    GameObject* c = CreateObject(name);
    c->transform().SetPosition(at);
    auto* ctrl = c->AddComponent<CarTaxiCtrl>();
    GameObject* seat = CreateObject("Seat", &c->transform());
    ctrl->passengerSitPos = &seat->transform();
    return c;
  }

  GameObject* Lit(const std::vector<Handle<Transform>>& points) {
    for (const auto& p : points) {
      if (p->gameObject().activeSelf()) return &p->gameObject();
    }
    return nullptr;
  }

  // The car stands in the lit zone of that kind until the stop completes.
  void StopAt(const std::vector<Handle<Transform>>& points) {
    GameObject* zone = Lit(points);
    ASSERT_NE(zone, nullptr);
    car->transform().SetPosition(zone->transform().Position());
    auto* taxiCar = car->GetComponent<CarTaxiCtrl>();
    for (int step = 0; step < 30 && zone->activeSelf(); ++step) taxiCar->OnTriggerStay(*zone->GetComponent<Collider>());
    ASSERT_FALSE(zone->activeSelf()) << "the stop did not complete";
  }

  GameController* world = nullptr;
  GameObject* car = nullptr;
  Image* fill = nullptr;
  GameObject* npc = nullptr;
  Animator* anim = nullptr;
  // The passenger's controller as far as the taxi uses it: the "sit" switch.
  AnimatorController seats{{AnimParameter{"sit", AnimParameterType::Bool, 0}}, {}, {}};
  TaxiMissionController* taxi = nullptr;
};

TEST_F(Taxi, TheStopFillsTwiceTheStepTimePerStepAndEmptiesOnLeaving) {
  GlobalValue::SetTaxiLevel(0);
  taxi->PreLevelStart();
  GameObject* zone = Lit(taxi->pickPoints);
  ASSERT_NE(zone, nullptr);
  auto* taxiCar = car->GetComponent<CarTaxiCtrl>();
  Collider& collider = *zone->GetComponent<Collider>();
  const float step = 2 * Time::FixedDeltaTime();
  for (int i = 0; i < 10; ++i) taxiCar->OnTriggerStay(collider);
  EXPECT_NEAR(taxiCar->fillAmount, 10 * step, 1e-5);
  EXPECT_NEAR(fill->fillAmount, 10 * step, 1e-5);
  EXPECT_TRUE(taxi->imgParking->activeSelf());
  // Left early: back to nothing, and a new stop starts from nothing.
  taxiCar->OnTriggerExit(collider);
  EXPECT_EQ(taxiCar->fillAmount, 0);
  EXPECT_FALSE(taxi->imgParking->activeSelf());
  const int full = static_cast<int>(std::ceil(1 / step - 1e-4));
  for (int i = 0; i < full; ++i) taxiCar->OnTriggerStay(collider);
  EXPECT_TRUE(zone->activeSelf()) << "full, but the stop completes at the next step";
  taxiCar->OnTriggerStay(collider);
  EXPECT_FALSE(zone->activeSelf());
  EXPECT_FALSE(taxi->imgParking->activeSelf());
  EXPECT_EQ(taxiCar->fillAmount, 0);
  // The passenger's drop-off is lit.
  EXPECT_NE(Lit(taxi->dropPoints), nullptr);
}

TEST_F(Taxi, LevelsWrapAndAStoredLevelOutsideTheListStartsTheFirst) {
  struct Case {
    int stored;
    int rides;
    int next;
  };
  for (const Case c : {Case{0, 1, 1}, Case{1, 2, 2}, Case{2, 3, 0}, Case{7, 1, 1}, Case{-2, 1, 1}}) {
    SCOPED_TRACE(c.stored);
    GlobalValue::SetTaxiLevel(c.stored);
    taxi->InitLevel();
    Seconds(1.1);  // past the guard against a second start
    taxi->PreLevelStart();
    for (int r = 0; r < c.rides; ++r) {
      StopAt(taxi->pickPoints);
      StopAt(taxi->dropPoints);
    }
    EXPECT_EQ(GlobalValue::TaxiLevel(), c.next);
    EXPECT_FALSE(taxi->arrow->activeSelf());
  }
}

TEST_F(Taxi, EveryPointOnceARunAndAllAgainAfterAnAbort) {
  GlobalValue::SetTaxiLevel(2);  // three rides
  taxi->InitLevel();
  taxi->PreLevelStart();
  std::set<GameObject*> picks, drops;
  for (int r = 0; r < 3; ++r) {
    picks.insert(Lit(taxi->pickPoints));
    StopAt(taxi->pickPoints);
    drops.insert(Lit(taxi->dropPoints));
    if (r < 2) StopAt(taxi->dropPoints);
  }
  EXPECT_EQ(picks.size(), 3u);
  EXPECT_EQ(drops.size(), 3u);
  taxi->MissionAbort();
  EXPECT_EQ(Lit(taxi->pickPoints), nullptr);
  EXPECT_EQ(Lit(taxi->dropPoints), nullptr);
  EXPECT_FALSE(npc->activeSelf());
  EXPECT_EQ(taxi->pickPointsLevel.size(), 4u);
  EXPECT_EQ(taxi->dropPointsLevel.size(), 4u);
  EXPECT_EQ(GlobalValue::TaxiLevel(), 2);
  // The new run begins at the nearest point of the full list again (the car is at the last drop).
  Seconds(1.1);
  car->transform().SetPosition({0, 0, 0});
  taxi->taxiLevels[2].pickDist = 1;
  taxi->PreLevelStart();
  EXPECT_EQ(Lit(taxi->pickPoints), &taxi->pickPoints[0]->gameObject());
}

TEST_F(Taxi, ALevelOutOfPointsTakesThemAgainButThoseInUse) {
  taxi->taxiLevels = {Level{6, 100, 150, {}}};
  GlobalValue::SetTaxiLevel(0);
  taxi->InitLevel();
  taxi->PreLevelStart();
  for (int r = 0; r < 5; ++r) {
    StopAt(taxi->pickPoints);
    StopAt(taxi->dropPoints);
  }
  StopAt(taxi->pickPoints);
  EXPECT_NE(Lit(taxi->dropPoints), nullptr);
}

TEST_F(Taxi, TheSeatIsTakenAfterASecondOfRealTimeInTheCarDrivenNow) {
  GlobalValue::SetTaxiLevel(1);
  taxi->InitLevel();
  taxi->PreLevelStart();
  // A dealer sale: the open world drives another car now.
  GameObject* bought = NewCar("Bought", {5, 0, 5});
  world->currentPlayer = bought;
  car = bought;
  StopAt(taxi->pickPoints);
  Time::SetTimeScale(0);  // real time runs on
  Seconds(0.9);
  EXPECT_NE(npc->transform().Parent(), bought->transform().Find("Seat"));
  Seconds(0.2);
  EXPECT_EQ(npc->transform().Parent(), bought->transform().Find("Seat"));
  EXPECT_TRUE(anim->GetBool("sit"));
  Time::SetTimeScale(1);
}

TEST_F(Taxi, ThePassengersPendingMovesBelongToTheirRide) {
  GlobalValue::SetTaxiLevel(1);  // two rides
  taxi->InitLevel();
  taxi->PreLevelStart();
  Seconds(1.1);
  StopAt(taxi->pickPoints);
  Seconds(1.1);
  StopAt(taxi->dropPoints);
  // The next passenger walks to their point in 10 s, with a new look; a quick pickup does both
  // at once and is not undone by them later.
  GameObject* second = Lit(taxi->pickPoints);
  ASSERT_NE(second, nullptr);
  const glm::vec3 stand = second->transform().Child(0)->Position();
  auto* looks = npc->GetComponent<PassengerNPC>();
  StopAt(taxi->pickPoints);
  EXPECT_EQ(npc->transform().Position(), stand) << "not placed at once";
  Seconds(1.1);
  ASSERT_EQ(npc->transform().Parent(), car->transform().Find("Seat"));
  const int look = looks->Look();
  Seconds(10);
  EXPECT_EQ(npc->transform().Parent(), car->transform().Find("Seat")) << "pulled out onto the old point";
  EXPECT_EQ(looks->Look(), look) << "restyled during the ride";

  // The last ride: the passenger stands at the drop-off and would leave in 10 s; a new mission
  // in the meantime keeps its own passenger.
  StopAt(taxi->dropPoints);
  Seconds(2);
  taxi->PreLevelStart();
  Seconds(9);
  EXPECT_TRUE(npc->activeSelf()) << "the last mission's hide hid this mission's passenger";

  // An abort drops what was waiting: nothing moves or shows the passenger afterwards.
  taxi->MissionAbort();
  EXPECT_FALSE(taxi->HasPendingMoves());
  const glm::vec3 at = npc->transform().Position();
  Seconds(11);
  EXPECT_FALSE(npc->activeSelf());
  EXPECT_EQ(npc->transform().Position(), at);
}

TEST_F(Taxi, ASecondStartWithinASecondIsIgnored) {
  GlobalValue::SetTaxiLevel(0);
  taxi->InitLevel();
  taxi->PreLevelStart();
  GameObject* first = Lit(taxi->pickPoints);
  Seconds(0.5);
  taxi->PreLevelStart();
  EXPECT_EQ(Lit(taxi->pickPoints), first);
  EXPECT_EQ(taxi->pickPointsLevel.size(), 3u);
}

}  // namespace
}  // namespace tarvelo
