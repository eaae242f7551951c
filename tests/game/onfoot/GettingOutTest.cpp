// Getting out and back in through the open world's controller: free roam only, the walker put
// by the driver's door standing upright, the traffic watching whoever the player is, and a
// pause on foot that leaves the car parked.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/openworld/CarController.h"
#include "game/openworld/GameController.h"
#include "kits/character/ThirdPersonWalker.h"
#include "kits/traffic/TrafficSystem.h"

namespace tarvelo {
namespace {

// Builds a small scene with a leaning car, a hidden walker, the driving controls and a traffic
// system, then calls the controller's exit, enter and pause methods and checks who the player is
// afterwards. NewCity sets the controller's fields by hand and adds listeners that count both
// events and switch the walker on and off, so a test can read the counts as well as the state of
// the scene. Both tests begin in the car and get out before anything on foot is checked.
struct City {
  GameController* world = nullptr;
  GameObject* car = nullptr;
  GameObject* walker = nullptr;
  GameObject* controls = nullptr;
  TrafficSystem* traffic = nullptr;
  int exits = 0, entries = 0;
};

City NewCity() {
  Prefs::DeleteAll();
  Runtime::NewScene("Test", 0);
  City c;
  c.world = CreateObject("World")->AddComponent<GameController>();
  c.car = CreateObject("Car");
  c.car->transform().SetPositionAndRotation({10, 1, 0}, Transform::FromEuler({0, 0, 30}));  // on its side a bit
  c.car->AddComponent<BoxCollider>();
  c.car->AddComponent<Rigidbody>()->useGravity = false;
  auto* contacts = c.car->AddComponent<CarController>();
  GameObject* door = CreateObject("PlayerPos", &c.car->transform());
  // With the car rolled 30 degrees, this local point lies at about (8.27, 0, 0) in the world: 2 m
  // along the car's own left, which is 1.73 m sideways and 1 m down from (10, 1, 0).
  door->transform().SetLocalPosition({-2, 0, 0});
  contacts->PlayerPos = &door->transform();
  c.walker = CreateObject("Walker");
  c.walker->AddComponent<CharacterCapsule>();
  c.walker->AddComponent<ThirdPersonWalker>();
  c.walker->SetActive(false);
  c.controls = CreateObject("DriveControls");
  c.traffic = CreateObject("Traffic")->AddComponent<TrafficSystem>();
  c.world->currentPlayer = c.car;
  c.world->vPlayer = c.walker;
  c.world->drive_controlls = c.controls;
  c.world->trafficComponent = c.traffic;
  c.world->PauseCanvas = CreateObject("Pause");
  c.world->PauseCanvas->SetActive(false);
  c.world->OnCarExitEvent.AddListener([w = c.world, walker = c.walker, n = &c.exits] {
    ++*n;
    // Hiding the driving controls goes through the controller here, before the walker is shown.
    w->Controlls(false);
    walker->SetActive(true);
  });
  c.world->OnCarEnterEvent.AddListener([walker = c.walker, n = &c.entries] {
    ++*n;
    walker->SetActive(false);
  });
  return c;
}

TEST(GettingOut, OnlyInFreeRoamAndThenBesideTheDoorUprightWithTheTrafficWatchingTheWalker) {
  City c = NewCity();
  // One entry, so that mission 0 in the cases below is a real index.
  c.world->missions.resize(1);
  struct Case {
    const char* what;
    int mission;
    bool paused;
  };
  // Each case breaks a single condition and leaves the other as it should be. The exit count is
  // not cleared between them, so it must still be 0 after both.
  for (const Case& k : {Case{"a mission on", 0, false}, Case{"the pause menu up", -1, true}}) {
    c.world->trigMission = k.mission;
    c.world->PauseCanvas->SetActive(k.paused);
    c.world->OncarExit();
    EXPECT_EQ(c.exits, 0) << k.what;
    EXPECT_FALSE(c.world->OnFoot()) << k.what;
  }
  c.world->trigMission = -1;
  c.world->PauseCanvas->SetActive(false);
  c.world->OncarExit();
  EXPECT_EQ(c.exits, 1);
  EXPECT_TRUE(c.world->OnFoot());
  // The expected point is worked out through the car's transform, so it takes in the lean; a plain
  // world offset of 2 m would miss it.
  EXPECT_NEAR(glm::distance(c.walker->transform().Position(), c.car->transform().TransformPoint({-2, 0, 0})), 0, 1e-4);
  EXPECT_NEAR(c.walker->transform().Up().y, 1, 1e-5) << "standing, though the car leans";
  EXPECT_EQ(c.traffic->player.Get(), &c.walker->transform());
  EXPECT_EQ(c.traffic->alsoStopFor.Get(), &c.car->transform()) << "and for the car left in the street";
  c.world->OncarExit();
  EXPECT_EQ(c.exits, 1) << "out once";

  c.world->OnCarEnter();
  EXPECT_EQ(c.entries, 1);
  EXPECT_FALSE(c.world->OnFoot());
  EXPECT_EQ(c.traffic->player.Get(), &c.car->transform());
  // The handle must be emptied as well, since the car is the player again and no longer a second
  // thing to stop for.
  EXPECT_FALSE(c.traffic->alsoStopFor);
}

TEST(GettingOut, PausingOnFootStopsTheWalkerAndResumingLeavesTheCarParked) {
  City c = NewCity();
  c.world->OncarExit();
  ASSERT_TRUE(c.world->OnFoot());
  auto* body = c.car->GetComponent<Rigidbody>();
  auto* walk = c.walker->GetComponent<ThirdPersonWalker>();
  EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
  c.world->Pause_Resume(true);
  // Pausing switches off the walking component, not the walker's object, so the figure stays in
  // view.
  EXPECT_FALSE(walk->enabled());
  EXPECT_TRUE(c.world->PauseCanvas->activeSelf());
  c.world->Pause_Resume(false);
  EXPECT_TRUE(walk->enabled());
  EXPECT_FALSE(c.controls->activeSelf()) << "the driving controls stay hidden";
  EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll) << "the car stays parked";
  // Whatever else asks for the driving controls on foot (a dealer's NO THANKS) leaves them so.
  c.world->Controlls(true);
  EXPECT_FALSE(c.controls->activeSelf());
  // Once the player is back in the car, the same call that was refused on foot shows the controls
  // and lets the body move.
  c.world->OnCarEnter();
  c.world->Controlls(true);
  EXPECT_TRUE(c.controls->activeSelf());
  EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
}

}  // namespace
}  // namespace tarvelo
