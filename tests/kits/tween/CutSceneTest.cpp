/*
 * Checks a timed camera route that is loaded from JSON text and played frame by frame. The fixture
 * loads the scene for each test and keeps pointers to the sequence, the camera and the car. Tests
 * then either sample the route directly at a given time or activate the sequence and step 0.1 s
 * frames. The car starts inactive, so finding it active is the sign that the finished event ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "kits/tween/CutScene.h"
#include "tests/kits/tween/Frames.h"

namespace tarvelo {
namespace {

// A camera flying over a route, then the finished event switching it off and the car on,
// written as scene data.
constexpr const char* kScene = R"({"objects": [
  {"name": "Intro", "active": false, "components": [{"type": "CutScene", "fields": {
    "target": "Camera", "ease": "Linear",
    "poses": [{"time": 0.5, "position": [0, 10, 0], "rotation": [0, 0, 0]},
              {"time": 1.5, "position": [20, 10, 0], "rotation": [0, 90, 0]},
              {"time": 2.5, "position": [20, 10, 40], "rotation": [0, 90, 0]}],
    "onFinished": [{"target": "Camera", "component": "GameObject", "operation": "SetActive", "argument": false},
                   {"target": "Car", "component": "GameObject", "operation": "SetActive", "argument": true}]}}]},
  {"name": "Camera"},
  {"name": "Car", "active": false}
]})";

class CutSceneRun : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register("Intro", 0, [this](Scene& scene, std::vector<std::string>& errors) {
      return LoadSceneText(content, "Intro.json", kScene, scene, errors);
    });
    // The request only takes effect while a frame runs, so the objects can be looked up only after
    // the Frames(1) below.
    ASSERT_TRUE(SceneManager::LoadScene("Intro"));
    Frames(1);
    ASSERT_TRUE(SceneManager::LastErrors().empty()) << SceneManager::LastErrors().front();
    // Intro and Car start inactive, so their lookups pass true to include inactive objects; Camera
    // is active and needs no flag.
    intro = FindObject("Intro", true)->GetComponent<CutScene>();
    camera = FindObject("Camera");
    car = FindObject("Car", true);
    ASSERT_TRUE(intro && camera && car);
    Time::SetFixedFrameTime(static_cast<float>(kFrame));
  }

  // The registered loader reaches this through the captured fixture pointer, so it must live as
  // long as a load can run.
  ContentLibrary content{"."};
  CutScene* intro = nullptr;
  GameObject* camera = nullptr;
  GameObject* car = nullptr;
};

TEST_F(CutSceneRun, SamplesBetweenPosesAndHoldsAtTheEnds) {
  struct Case {
    float t;
    glm::vec3 position;
    float yaw;
  };
  // Times before 0.5 or after 2.5 hold the end poses. At t = 1, halfway from 0.5 to 1.5, x is 10
  // and yaw is 45.
  const Case cases[] = {{0, {0, 10, 0}, 0},      {0.5f, {0, 10, 0}, 0},     {1, {10, 10, 0}, 45},
                        {1.5f, {20, 10, 0}, 90}, {2, {20, 10, 20}, 90},     {9, {20, 10, 40}, 90}};
  for (const Case& c : cases) {
    const CutScenePose p = intro->Sample(c.t);
    EXPECT_NEAR(glm::distance(p.position, c.position), 0, 1e-4f) << c.t;
    EXPECT_NEAR(Transform::ToEuler(p.rotation).y, c.yaw, 1e-3f) << c.t;
  }
  intro->ease = Ease::InOutQuad;
  // 0.75 is a quarter of the way through the first leg; InOutQuad turns 0.25 into 0.125, so x is
  // 2.5.
  EXPECT_NEAR(intro->Sample(0.75f).position.x, 20 * Evaluate(Ease::InOutQuad, 0.25f), 1e-4f);
  EXPECT_FLOAT_EQ(intro->Duration(), 2.5f);
}

TEST_F(CutSceneRun, PlaysWhenActivatedInGameTimeAndFinishesOnce) {
  // Away from the first pose, so the jump on activation can be seen.
  camera->transform().SetPosition({5, 5, 5});
  Frames(3);
  EXPECT_FALSE(intro->IsPlaying()) << "waits for its object to be shown";
  FindObject("Intro", true)->SetActive(true);
  EXPECT_TRUE(intro->IsPlaying());
  EXPECT_NEAR(glm::distance(camera->transform().Position(), {0, 10, 0}), 0, 1e-4f) << "at the first pose at once";
  Frames(10);  // 1 s
  EXPECT_NEAR(camera->transform().Position().x, 10, 1e-3f);
  // Time stopped stops it too.
  Time::SetTimeScale(0);
  Frames(10);
  EXPECT_NEAR(camera->transform().Position().x, 10, 1e-3f);
  Time::SetTimeScale(1);
  // The stopped frames added nothing, so these bring the clock from 1 s to 2.4 s, one frame short
  // of the end.
  Frames(14);
  EXPECT_TRUE(intro->IsPlaying());
  EXPECT_FALSE(car->activeSelf());
  Frames(1);  // 2.5 s
  EXPECT_FALSE(intro->IsPlaying());
  EXPECT_FALSE(camera->activeSelf());
  EXPECT_TRUE(car->activeSelf());
  EXPECT_NEAR(glm::distance(camera->transform().Position(), {20, 10, 40}), 0, 1e-4f);
  // Shown again, it plays again from the start.
  camera->SetActive(true);
  car->SetActive(false);
  FindObject("Intro", true)->SetActive(false);
  FindObject("Intro", true)->SetActive(true);
  // 2.6 s, one frame more than the route needs.
  Frames(26);
  EXPECT_TRUE(car->activeSelf());
}

TEST_F(CutSceneRun, SkipEndsAtTheLastPoseAndStopEndsWithoutTheEvent) {
  FindObject("Intro", true)->SetActive(true);
  Frames(4);
  // Only 0.4 s has played, before even the first pose's time; the jump and the event both happen
  // inside this call.
  intro->Skip();
  EXPECT_FALSE(intro->IsPlaying());
  EXPECT_TRUE(car->activeSelf());
  EXPECT_NEAR(glm::distance(camera->transform().Position(), {20, 10, 40}), 0, 1e-4f);
  car->SetActive(false);
  intro->Skip();  // not playing: nothing more
  EXPECT_FALSE(car->activeSelf());
  intro->Play();
  intro->Stop();
  // 3 s would outlast the whole route, so a sequence still running would have switched the car on.
  Frames(30);
  EXPECT_FALSE(car->activeSelf());
}

}  // namespace
}  // namespace tarvelo
