// The real player car templates against the world's triggers that look for "Player": a crate
// that breaks, a tag-filtered event trigger and a wheel trigger must all see each car, whichever
// of its colliders touches them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/openworld/CarList.h"
#include "game/openworld/ExplodeNow.h"
#include "game/openworld/TriggerEventHandler.h"
#include "game/openworld/WheelTrigger.h"
#include "kits/audio/Audio.h"
#include "kits/destruction/DestructionController.h"

namespace tarvelo {
namespace {

class PlayerCarTriggers : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("TARVELO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    SetContentDir(std::string(source) + "/content");
    // The audio library up before the first frame, as the game starts it: the wheel trigger's
    // sound must not be what brings it up in the middle of a physics step.
    Audio::SetMasterVolume(1);
    Runtime::NewScene("Test", 0);
    Time::SetFixedFrameTime(1.0f / 60.0f);
  }
  void TearDown() override { Runtime::Reset(); }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Frame(1.0 / 60.0);
  }
};

TEST_F(PlayerCarTriggers, EveryCarIsSeenByTheTriggersThatLookForThePlayer) {
  const CarList* list = LoadResource<CarList>("CarList");
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(list->Cars.empty());
  GameObject* ground = CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
  CreateObject("Destruction")->AddComponent<DestructionController>();

  for (const Handle<GameObject>& carTemplate : list->Cars) {
    ASSERT_TRUE(carTemplate);
    SCOPED_TRACE(carTemplate->name);
    // Whichever collider of the car touches a trigger, its object carries the tag.
    for (Collider* c : carTemplate->GetComponentsInChildren<Collider>(true)) {
      // Two triggers never meet, so a trigger of the car (the zone by its door, tagged for the
      // walker) is not what the triggers that look for the player see.
      if (c->isTrigger) {
        EXPECT_TRUE(c->gameObject().CompareTag("CarEnter")) << c->gameObject().Path() << " is a trigger of no use";
        continue;
      }
      EXPECT_TRUE(c->gameObject().CompareTag("Player")) << c->gameObject().Path() << " has a collider but no tag";
    }

    GameObject* crate = CreateObject("Crate");
    crate->transform().SetPosition({0, 1, 20});
    crate->AddComponent<BoxCollider>()->isTrigger = true;
    crate->GetComponent<BoxCollider>()->size = {3, 2, 3};
    crate->AddComponent<ExplodeNow>();
    GameObject* gate = CreateObject("Gate");
    gate->transform().SetPosition({0, 1, -20});
    gate->AddComponent<BoxCollider>()->isTrigger = true;
    gate->GetComponent<BoxCollider>()->size = {4, 2, 4};
    int entered = 0;
    gate->AddComponent<TriggerEventHandler>()->Enter.AddListener([&entered] { ++entered; });
    GameObject* sparkle = CreateObject("Sparkle");
    sparkle->SetActive(false);
    auto* wheel = gate->AddComponent<WheelTrigger>();
    wheel->tagToCompare = "Player";
    wheel->spawnFx = sparkle;

    GameObject* car = Instantiate(*carTemplate, glm::vec3(0, 0.8f, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(car, nullptr);
    car->SetActive(true);
    Frames(5);
    Physics::Teleport(*car, {0, 0.8f, 20});
    Frames(5);
    EXPECT_FALSE(crate->activeSelf()) << "the crate did not break";
    Physics::Teleport(*car, {0, 0.8f, -20});
    Frames(5);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(sparkle->activeSelf());

    DestroyImmediate(car);
    DestroyImmediate(crate);
    DestroyImmediate(gate);
    DestroyImmediate(sparkle);
  }
}

}  // namespace
}  // namespace tarvelo
