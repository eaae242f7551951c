// Drift runs on a small hand-built world: cones, a rival template and its starts, and the open
// world with a drift record and the score panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/modes/DriftCtrl.h"
#include "game/openworld/CarController.h"
#include "game/openworld/DirectionArrow.h"
#include "game/openworld/GameController.h"

namespace tarvelo {
namespace {

constexpr double kDt = 1.0 / 50.0;

// Adding 0.5 before the cast rounds to the nearest frame: 1.1 s is 55 frames and 0.1 s is 5.
void Seconds(double s) {
  for (int i = 0; i < static_cast<int>(s / kDt + 0.5); ++i) Runtime::Frame(kDt);
}

// Wires the world, the car, the arrow, the score panel and the drift controller by hand, where a
// game scene would do so from content. Cases then call the controller directly and need no driving
// or collisions.
class Drift : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::DeleteAll();
    Runtime::NewScene("Test", 0);
    // A fixed seed makes the random draws repeat from case to case, so a failure can be
    // reproduced.
    Random::Seed(2);
    world = CreateObject("World")->AddComponent<GameController>();
    GameObject* car = CreateObject("Car");
    car->AddComponent<CarController>();
    world->currentPlayer = car;
    GameObject* arrowObject = CreateObject("Arrow");
    arrowObject->AddComponent<Image>();
    world->dirArrow = arrowObject->AddComponent<DirectionArrow>();
    GameObject* panel = CreateObject("DriftScore");
    world->DrifftScorePanel = panel->AddComponent<Image>();
    world->drifftScore_txt = CreateObject("Score", &panel->transform())->AddComponent<Text>();
    Missions record;
    record.missionType = MissionType::earnWithDrift;
    record.driftPointsToEarn = 3;
    // The only record has index 0, so both the triggered mission and the car's active mission
    // below must be 0. Its three points are what the win and the score text are measured against.
    world->missions = {record};
    world->trigMission = 0;
    car->GetComponent<CarController>()->actvMission = 0;

    drift = CreateObject("Drift")->AddComponent<DriftCtrl>();
    GameObject* rival = CreateObject("Rival");
    rival->SetActive(false);
    drift->aiCars = {rival};
    GameObject* start = CreateObject("FirstStart");
    drift->carPos = {&start->transform()};
    drift->secondCarPos = &CreateObject("SecondStart")->transform();
    Cones(4);
    Seconds(0.1);
  }

  // Replaces the controller's list but leaves earlier cones in the scene; Lit looks only at the
  // list, so they do not count. New cones are active, so starting a run has to put out all but
  // one.
  void Cones(int n) {
    drift->driftCones.clear();
    for (int i = 0; i < n; ++i) {
      GameObject* cone = CreateObject("Cone" + std::to_string(i));
      cone->tag = "Cone";
      drift->driftCones.emplace_back(cone);
    }
  }

  // Returns null if no cone is lit. A second lit cone is reported as a failure without stopping
  // the case, and the last one found is returned.
  GameObject* Lit() const {
    GameObject* lit = nullptr;
    for (const auto& c : drift->driftCones) {
      if (c->activeSelf()) {
        EXPECT_EQ(lit, nullptr) << "two cones lit";
        lit = c.Get();
      }
    }
    return lit;
  }

  // Rivals standing in the scene: copies of the template, which stays hidden.
  static int RivalsInScene() {
    // Copies are recognised by a name beginning with Rival. Those awaiting destruction are left
    // out, since they may linger in the scene for a moment.
    int n = 0;
    for (const auto& o : SceneManager::ActiveScene()->Objects()) {
      if (o->name.starts_with("Rival") && o->activeSelf() && !o->IsBeingDestroyed()) ++n;
    }
    return n;
  }

  GameController* world = nullptr;
  DriftCtrl* drift = nullptr;
};

TEST_F(Drift, ConesNeverLightTwiceInARowAndASingleConeLightsAgain) {
  for (int count : {2, 3, 1}) {
    SCOPED_TRACE(count);
    // The run is ended before its cones are replaced. On the first pass no run has started, so
    // ending one must also work when there is nothing to end.
    drift->EndDriftRun();
    Cones(count);
    // Waits out the second in which a repeated start is ignored; otherwise the second and third
    // counts would never get a run.
    Seconds(1.1);
    drift->StartDriftMission();
    GameObject* lit = Lit();
    ASSERT_NE(lit, nullptr);
    for (int i = 0; i < 6; ++i) {
      // Picked by a rival, so nothing is scored. Six picks by the player would win at the third
      // and end the run.
      drift->ConePicked(lit, false);
      GameObject* next = Lit();
      ASSERT_NE(next, nullptr);
      if (count > 1) {
        EXPECT_NE(next, lit);
      }
      EXPECT_EQ(world->dirArrow->destination.Get(), &next->transform());
      lit = next;
    }
  }
}

TEST_F(Drift, RivalsMoveTheConeOnAndThePlayersThirdConeWinsAndClearsTheRun) {
  drift->StartDriftMission();
  ASSERT_EQ(drift->Rivals().size(), 1u);
  GameObject* rival = drift->Rivals()[0].Get();
  ASSERT_NE(rival, nullptr);
  EXPECT_TRUE(rival->activeSelf());
  EXPECT_EQ(world->currentBhvr, 5);
  GameObject* lit = Lit();
  // A rival's pick leaves 0 / 3, two by the player give 2 / 3, and the third reaches the target,
  // which ends the run and puts the score back to 0. Lit is asked again each time because every
  // pick moves the light.
  drift->ConePicked(lit, false);
  EXPECT_EQ(drift->DriftScore(), 0);
  EXPECT_EQ(world->drifftScore_txt->text, "0 / 3");
  drift->ConePicked(Lit(), true);
  drift->ConePicked(Lit(), true);
  EXPECT_EQ(world->drifftScore_txt->text, "2 / 3");
  EXPECT_TRUE(drift->Running());
  drift->ConePicked(Lit(), true);
  EXPECT_FALSE(drift->Running());
  EXPECT_EQ(drift->DriftScore(), 0);
  EXPECT_EQ(world->currentBhvr, 3);
  EXPECT_TRUE(drift->Rivals().empty());
  // The controller's list is empty at once, but the copies need some frames to leave the scene.
  Seconds(0.1);
  EXPECT_EQ(RivalsInScene(), 0);
  EXPECT_EQ(Lit(), nullptr) << "a cone left lit in free roam";
}

TEST_F(Drift, AFailedOrAbandonedRunTakesItsRivalsAndConeAndScoresNoMore) {
  drift->StartDriftMission();
  drift->ConePicked(Lit(), true);
  // The failure is raised on the world, not on the controller, to show that it reaches the drift
  // run from there.
  world->LevelFail(true);
  EXPECT_FALSE(drift->Running());
  EXPECT_FALSE(world->dirArrow->gameObject().activeSelf());
  EXPECT_TRUE(drift->Rivals().empty());
  EXPECT_EQ(Lit(), nullptr);
  // A rival or the player still in a cone's zone scores nothing now.
  drift->ConePicked(drift->driftCones[0].Get(), true);
  EXPECT_EQ(Lit(), nullptr);
  EXPECT_EQ(drift->DriftScore(), 0);

  // The next run starts from nothing, and one start never adds to another's rivals.
  Seconds(1.1);
  drift->StartDriftMission();
  EXPECT_EQ(drift->DriftScore(), 0);
  // The first run is still going when the second start is accepted, so its rival must be replaced:
  // one in total, not two.
  Seconds(1.1);
  drift->StartDriftMission();
  EXPECT_EQ(drift->Rivals().size(), 1u);
  Seconds(0.1);
  EXPECT_EQ(RivalsInScene(), 1);
}

TEST_F(Drift, ASecondRivalIsAddedOnce) {
  drift->AddSecondAICar();
  EXPECT_EQ(drift->carPos.size(), 2u);
  drift->AddSecondAICar();
  EXPECT_EQ(drift->carPos.size(), 2u);
  // The number of rivals follows the start positions, not the templates: two positions give two
  // rivals from the single template.
  drift->StartDriftMission();
  EXPECT_EQ(drift->Rivals().size(), 2u);
  EXPECT_EQ(drift->Rivals()[1]->transform().Position(), drift->secondCarPos->Position());
}

TEST_F(Drift, ASecondStartWithinASecondIsIgnored) {
  drift->StartDriftMission();
  GameObject* lit = Lit();
  // No frame passes between the two starts. The lit cone must stay the same as well, since a
  // restart could choose another.
  drift->StartDriftMission();
  EXPECT_EQ(drift->Rivals().size(), 1u);
  EXPECT_EQ(Lit(), lit);
}

}  // namespace
}  // namespace tarvelo
