// Parking courses on a small hand-built world: course templates with a start, an intermediate
// bay and a second course, the counter and panels, and the open world holding a car.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/frontend/ModeHandler.h"
#include "game/modes/ParkingMissionController.h"
#include "game/modes/SingleLevelData.h"
#include "game/openworld/GameController.h"
#include "game/state/GlobalValue.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {
namespace {

constexpr double kDt = 1.0 / 50.0;

void Seconds(double s) {
  for (int i = 0; i < static_cast<int>(s / kDt + 0.5); ++i) Runtime::Frame(kDt);
}

// Holds three course templates and a car with a body, a collider and a vehicle controller. Cases
// call the parking controller's methods directly, as bays and obstacles would, so no driving is
// needed.
class Parking : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::DeleteAll();
    Runtime::NewScene("Test", 0);
    world = CreateObject("World")->AddComponent<GameController>();
    car = CreateObject("Car");
    car->AddComponent<Rigidbody>();
    car->AddComponent<BoxCollider>();
    kit = car->AddComponent<VehicleController>();
    world->currentPlayer = car;
    counter = CreateObject("Counter");
    counterText = counter->AddComponent<Text>();
    panel = CreateObject("NextPanel");
    reverse = CreateObject("Reverse");
    // Hidden before the controller gets them, so a panel found active later was switched on by the
    // course.
    for (GameObject* o : {counter, panel, reverse}) o->SetActive(false);

    parking = CreateObject("Parking")->AddComponent<ParkingMissionController>();
    for (int n = 0; n < 3; ++n) parking->levelPrefabs.emplace_back(Course(n));
    parking->parkingCollide = counter;
    parking->txtParkingCollide = counterText;
    parking->nextParkingSpotPanel = panel;
    parking->reverseLevelInstruction = reverse;
    Seconds(3.1);  // hits in the first seconds after loading are inside the grace period
  }

  // Course 0 plain, 1 reversed with an intermediate stop, 2 without its level data.
  GameObject* Course(int n) {
    GameObject* root = CreateObject("Course" + std::to_string(n));
    GameObject* start = CreateObject("Start", &root->transform());
    // The position identifies the course: course 2 starts at x = 20, so the car's x shows which
    // one was really played.
    start->transform().SetPosition({10.0f * n, 0.7f, 5});
    if (n < 2) {
      auto* data = root->AddComponent<SingleLevelData>();
      data->isReverse = n == 1;
      if (n == 1) {
        data->parkingStay = CreateObject("Stay", &root->transform());
        data->nextParking = CreateObject("NextCourse", &root->transform());
        data->nextParking->SetActive(false);
      }
    }
    // The template itself stays hidden; cases reach the course being played through CurrentLevel.
    root->SetActive(false);
    return root;
  }

  // The stored level must be written before InitLevel, which picks the course from it. The 55
  // frames afterwards let the course settle before a case looks at it.
  void Start(int stored) {
    GlobalValue::SetParkingLevel(stored);
    parking->InitLevel();
    Seconds(1.1);
  }

  std::string Shown() const { return counterText->text; }

  GameController* world = nullptr;
  GameObject* car = nullptr;
  VehicleController* kit = nullptr;
  GameObject* counter = nullptr;
  Text* counterText = nullptr;
  GameObject* panel = nullptr;
  GameObject* reverse = nullptr;
  ParkingMissionController* parking = nullptr;
};

TEST_F(Parking, OneHitCountsPerThreeSecondsAndTheFifthFailsOnce) {
  Start(0);
  EXPECT_EQ(Shown(), "0 / 5");
  EXPECT_TRUE(counter->activeSelf());
  struct Hit {
    double after;  // seconds since the last hit
    const char* shown;
    bool failed;
  };
  // The three seconds run from the last hit that counted. The second row comes 1 s after it and is
  // ignored; the third comes 2.1 s later, 3.1 s after the counted one, and scores. Measured from
  // the ignored hit it would still be too early. The last row hits again after the failure and
  // must leave 5 / 5.
  const Hit hits[] = {{0, "1 / 5", false},   {1, "1 / 5", false},  {2.1, "2 / 5", false},
                      {3.1, "3 / 5", false}, {3.1, "4 / 5", false}, {3.1, "5 / 5", true},
                      {3.1, "5 / 5", true}};
  const int coins = Prefs::GetInt("Coins");
  for (const Hit& h : hits) {
    Seconds(h.after);
    parking->CarCollisionWithHurdle();
    EXPECT_EQ(Shown(), h.shown) << "after " << h.after << " s";
    EXPECT_EQ(parking->IsComplete(), h.failed);
  }
  // One failure reached the open world: one fail screen's payment, not two.
  Seconds(4);
  EXPECT_TRUE(world->levelFail);
  // A payment is at least 100, so two would bring 200 or more. The upper bound of 150 therefore
  // separates one payment from two without fixing the exact sum.
  EXPECT_GE(Prefs::GetInt("Coins") - coins, 100);
  EXPECT_LT(Prefs::GetInt("Coins") - coins, 150);
  // Parking after failing wins nothing.
  world->levelup = false;
  parking->Parked();
  EXPECT_EQ(parking->LevelIndex(), 0);
}

TEST_F(Parking, TheStoredCourseAdvancesOnlyOnContinueAndTestingOverridesIt) {
  struct Case {
    bool testing;
    int testingIndex;
    int stored;
    bool park;
    int played;
    int storedAfter;
  };
  // With three courses, parking on 2 stores 0. A stored 9 plays course 0 and then stores 1. The
  // testing rows show that the stored value follows the course played, not the one stored before:
  // testing course 1 with 0 stored and giving up leaves 1.
  const Case cases[] = {
      {false, 0, 0, true, 0, 1}, {false, 0, 2, true, 2, 0},  // the last course wraps
      {false, 0, 1, false, 1, 1},                            // failed or given up: the same again
      {false, 0, 9, true, 0, 1},                             // a stored course outside the list
      {true, 2, 0, true, 2, 0},  {true, 1, 0, false, 1, 1},
  };
  // All rows run on one controller, so each also checks that continuing clears the previous course
  // well enough for the next to start.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << (c.testing ? " testing" : ""));
    parking->isTesting = c.testing;
    parking->testingLevelIndex = c.testingIndex;
    Start(c.stored);
    EXPECT_EQ(parking->LevelIndex(), c.played);
    ASSERT_NE(parking->CurrentLevel(), nullptr);
    // Exact comparison is sound here, as small multiples of ten have exact float values.
    EXPECT_EQ(car->transform().Position().x, 10.0f * c.played);
    if (c.park) parking->Parked();
    EXPECT_EQ(GlobalValue::ParkingLevel(), c.stored) << "stored before continuing";
    parking->ContinueOnMissionComplete();
    EXPECT_EQ(GlobalValue::ParkingLevel(), c.storedAfter);
    EXPECT_EQ(parking->CurrentLevel(), nullptr);
  }
}

TEST_F(Parking, TheIntermediateStopHoldsTheCarUntilTheNextBayOrTheEndOfTheCourse) {
  Start(1);
  EXPECT_TRUE(reverse->activeSelf());
  // Taken from the course being played and not from the template, since the stay zone and next bay
  // checked below belong to that course.
  SingleLevelData* data = parking->CurrentLevel()->GetComponent<SingleLevelData>();
  Collider& zone = *car->GetComponent<Collider>();
  // Holding takes two things: control is switched off and the body is frozen, so a car still
  // rolling stops too. Release has to undo both.
  parking->Stay(zone);
  EXPECT_FALSE(kit->canControl);
  EXPECT_EQ(car->GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(data->parkingStay->activeSelf());
  parking->GoToNextParkingSpot();
  EXPECT_TRUE(kit->canControl);
  EXPECT_EQ(car->GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::None);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(data->nextParking->activeSelf());

  // Held again, then the course ends without the button (given up, in the water): the car is
  // let go and nothing of the course stays on screen.
  parking->Stay(zone);
  parking->ContinueOnMissionComplete();
  EXPECT_TRUE(kit->canControl);
  EXPECT_EQ(car->GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::None);
  for (GameObject* o : {panel, counter, reverse}) EXPECT_FALSE(o->activeSelf()) << o->name;
}

TEST_F(Parking, ACourseWithoutLevelDataStillHoldsAndFreesTheCar) {
  Start(2);
  // This course has no stay zone or next bay to switch, so holding and releasing must depend on
  // the car alone.
  parking->Stay(*car->GetComponent<Collider>());
  EXPECT_FALSE(kit->canControl);
  parking->GoToNextParkingSpot();
  EXPECT_TRUE(kit->canControl);
  parking->Parked();
  // Parking on the last course wraps the index from 2 to 0 straight away, before anyone continues.
  EXPECT_EQ(parking->LevelIndex(), 0);
}

TEST_F(Parking, TheCourseMovesTheCarTheOpenWorldDrivesNow) {
  GameObject* bought = CreateObject("Bought");
  bought->AddComponent<Rigidbody>();
  // Changed after the controller was set up but before the course starts, so the controller must
  // ask the world for its car at the start. The new car has a body but no vehicle controller or
  // collider, and placing it must work without them.
  world->currentPlayer = bought;
  Start(0);
  EXPECT_EQ(bought->transform().Position().z, 5);
  EXPECT_NE(car->transform().Position().z, 5);
}

}  // namespace
}  // namespace tarvelo
