// Traffic cars of the vehicle kit: driven with wheels and physics by the kit's AI car controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/physics/BoxCollider.h"
#include "kits/traffic/TrafficSystem.h"
#include "kits/vehicle/AiCarController.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {
namespace {

// Used for the physics step and for the frame alike, so one call to Frame stands for 0.02 s of
// driving.
constexpr float kStep = 0.02f;

// A one-way square loop of 120 m sides on a flat ground, and a car template of the vehicle kit
// (no AI controller of its own: the traffic gives it one). The car's origin rides 0.7 m up.
const char* kScene = R"({"objects": [
  {"name": "Ground", "transform": {"position": [60, -0.5, 60]},
   "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
  {"name": "Sedan", "active": false, "components": [
    {"type": "Rigidbody", "fields": {"mass": 1200, "angularDrag": 0.1, "centerOfMass": [0, -0.3, 0]}},
    {"type": "VehicleController", "fields": {"wheels": [
      {"name": "FrontLeft",  "wheelModel": "Sedan/WheelFL", "radius": 0.35, "suspensionDistance": 0.2},
      {"name": "FrontRight", "wheelModel": "Sedan/WheelFR", "radius": 0.35, "suspensionDistance": 0.2},
      {"name": "RearLeft",   "wheelModel": "Sedan/WheelRL", "radius": 0.35, "suspensionDistance": 0.2},
      {"name": "RearRight",  "wheelModel": "Sedan/WheelRR", "radius": 0.35, "suspensionDistance": 0.2}]}}
   ], "children": [
    {"name": "Body", "transform": {"scale": [1.8, 0.5, 4.2]},
     "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer"}]},
    {"name": "WheelFL", "transform": {"position": [-0.8, -0.35, 1.35]}},
    {"name": "WheelFR", "transform": {"position": [0.8, -0.35, 1.35]}},
    {"name": "WheelRL", "transform": {"position": [-0.8, -0.35, -1.35]}},
    {"name": "WheelRR", "transform": {"position": [0.8, -0.35, -1.35]}}
  ]},
  {"name": "Traffic", "components": [
    {"type": "RoadGraph", "fields": {
      "nodes": [{"position": [0, 0, 0]}, {"position": [120, 0, 0]}, {"position": [120, 0, 120]}, {"position": [0, 0, 120]}],
      "lanes": [{"from": 0, "to": 1}, {"from": 1, "to": 2}, {"from": 2, "to": 3}, {"from": 3, "to": 0}],
      "bendInset": 8}},
    {"type": "TrafficSystem", "fields": {"carTemplates": ["Sedan"], "density": 2.1, "maxCars": 1}}
  ]}
]})";

// Loads the scene above and finds its parts. A pointer stays null if its part did not turn up, so
// each test has to assert the ones it uses before going on.
struct AiWorld {
  TrafficSystem* traffic = nullptr;
  RoadGraph* roads = nullptr;
  TrafficCar* car = nullptr;

  AiWorld() {
    // Step and seed are set before the scene is loaded, so that nothing in it runs with other
    // values.
    Time::SetFixedDeltaTime(kStep);
    Time::SetFixedFrameTime(kStep);
    Random::Seed(12);
    SceneManager::Register("AiLoop", 0, [](Scene& scene, std::vector<std::string>& errors) {
      return LoadSceneText(CurrentContent(), "AiLoop.json", kScene, scene, errors);
    });
    SceneManager::LoadScene("AiLoop");
    Runtime::Frame(kStep);
    // An EXPECT, because googletest's ASSERT macros return from the function and cannot be used in
    // a constructor. The frame before it gives the load time to happen and report.
    EXPECT_TRUE(SceneManager::LastErrors().empty()) << (SceneManager::LastErrors().empty() ? "" : SceneManager::LastErrors()[0]);
    traffic = FindObjectOfType<TrafficSystem>();
    roads = FindObjectOfType<RoadGraph>();
    Runtime::Frame(kStep);
    // maxCars is 1 in the scene, so the first car is the only one.
    if (traffic && !traffic->ActiveCars().empty()) car = traffic->ActiveCars().front();
  }
  // Rounded to the nearest frame: 2 s is 100 frames.
  static void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / kStep + 0.5f); i < n; ++i) Runtime::Frame(kStep);
  }
  // Distance from the car to the nearest point of the lane or turn it is on, seen from above.
  // Project gives the distance along the piece and PointAt turns that back into a position. The
  // height is levelled first, or the 0.7 m the car rides above the road would count as an error.
  // Needs car and roads to be set.
  float OffPath() const {
    glm::vec3 p = car->transform().Position();
    const glm::vec3 on = roads->PointAt(car->piece, roads->Project(car->piece, p));
    p.y = on.y;
    return glm::length(p - on);
  }
};

TEST(AiTraffic, TheKitsAiCarDrivesTheLanes) {
  AiWorld w;
  ASSERT_NE(w.traffic, nullptr);
  ASSERT_NE(w.car, nullptr);
  EXPECT_FALSE(w.car->kinematic);
  EXPECT_NE(w.car->gameObject().GetComponent<AiCarController>(), nullptr) << "given an AI driver";
  // From the template: the wheels sit 0.35 below the origin and have a radius of 0.35, which puts
  // the ground 0.7 down.
  EXPECT_NEAR(w.car->rideHeight, 0.7f, 0.01f);
  AiWorld::Seconds(2);  // settles on its springs and pulls away
  // Frames spent on each lane; only the number of different lanes is checked.
  std::map<int, int> lanes;
  float worst = 0, travelled = 0;
  glm::vec3 last = w.car->transform().Position();
  // 3000 frames, a minute of driving.
  for (int i = 0; i < 50 * 60; ++i) {
    Runtime::Frame(kStep);
    // Turns are left out, so a lane counts only once the car is on its straight part.
    if (!w.car->piece.IsTurn()) ++lanes[w.car->piece.lane];
    worst = std::max(worst, w.OffPath());
    const glm::vec3 p = w.car->transform().Position();
    travelled += glm::length(p - last);
    last = p;
  }
  EXPECT_EQ(lanes.size(), 4u) << "round the loop";
  EXPECT_LT(worst, 1.5f) << "keeps to its lane";
  // Over a minute this asks for a mean of almost 6 m/s, so a car that crawls or stands for long
  // fails.
  EXPECT_GT(travelled, 350.0f);
  // The y of the up vector is the cosine of the tilt; 0.9 allows about 25 degrees.
  EXPECT_GT(w.car->transform().Up().y, 0.9f) << "on its wheels";
}

TEST(AiTraffic, TheAiCarStopsBehindThePlayer) {
  AiWorld w;
  ASSERT_NE(w.car, nullptr);
  AiWorld::Seconds(3);
  // The player's car stands in the lane 40 m ahead.
  const glm::vec3 ahead = w.roads->PointAt(w.car->piece, w.car->along + 40);
  GameObject* player = CreateObject("PlayerCar");
  // Raised by the same 0.7 m at which the traffic car rides, and turned the same way, so the two
  // stand in line.
  player->transform().SetPositionAndRotation(ahead + glm::vec3(0, 0.7f, 0), w.car->transform().Rotation());
  // As long as the traffic car's body, 4.2 m, which the gap below relies on. It has no Rigidbody
  // and stays where it is put.
  player->AddComponent<BoxCollider>()->size = {1.8f, 1.2f, 4.2f};
  w.traffic->SetPlayer(&player->transform());
  AiWorld::Seconds(12);
  EXPECT_LT(std::abs(w.car->speed), 0.5f);
  EXPECT_EQ(w.car->waitingFor, TrafficWait::Player);
  // From centre to centre, less half of each car: 2.1 + 2.1 = 4.2, so this is the free space
  // between bumpers.
  const float gap = glm::length(player->transform().Position() - w.car->transform().Position()) - 4.2f;
  EXPECT_GT(gap, 3.0f) << "stopped short of it";
  EXPECT_LT(gap, 7.0f);
  AiWorld::Seconds(5);
  // Measured again and compared with the earlier gap, as a slow creep would pass the speed check
  // above.
  EXPECT_LT(std::abs(glm::length(player->transform().Position() - w.car->transform().Position()) - 4.2f - gap), 0.3f)
      << "and stays put, neither creeping on nor backing off";

  // The player drives off the road: the car goes on.
  player->transform().SetPosition(player->transform().Position() + glm::vec3(0, 0, 30));
  AiWorld::Seconds(6);
  // Moving again is not enough; it must have picked up real speed within the six seconds.
  EXPECT_GT(w.car->speed, 3.0f);
  EXPECT_EQ(w.car->waitingFor, TrafficWait::None);
}

}  // namespace
}  // namespace tarvelo
