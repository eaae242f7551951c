#pragma once
// A test car written as scene data (so the fields the kit declares are what builds it), a
// ground, and helpers to drive at the game's fixed step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "kits/vehicle/HandlingPreset.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleSettings.h"

namespace tarvelo::test {

constexpr float kStep = 0.02f;  // the game's fixed step

// A 1200 kg rear-driven car: chassis box 1.8 x 0.5 x 4.2 m, centre of mass 0.3 m below its
// middle, wheels of 0.35 m on 0.2 m of travel. Its origin rides 0.7 m over the ground.
inline const char* kCarScene = R"({
  "objects": [
    {"name": "Car", "components": [
      {"type": "Rigidbody", "fields": {"mass": 1200, "angularDrag": 0.1, "centerOfMass": [0, -0.3, 0]}},
      {"type": "VehicleController", "fields": {
        "inputSource": "External",
        "steeringWheel": "Car/Cabin/SteeringWheel",
        "wheels": [
          {"name": "FrontLeft",  "wheelModel": "Car/WheelFL", "radius": 0.35, "suspensionDistance": 0.2},
          {"name": "FrontRight", "wheelModel": "Car/WheelFR", "radius": 0.35, "suspensionDistance": 0.2},
          {"name": "RearLeft",   "wheelModel": "Car/WheelRL", "radius": 0.35, "suspensionDistance": 0.2},
          {"name": "RearRight",  "wheelModel": "Car/WheelRR", "radius": 0.35, "suspensionDistance": 0.2}
        ]}}
    ], "children": [
      {"name": "Body", "transform": {"scale": [1.8, 0.5, 4.2]},
       "components": [{"type": "BoxCollider"}]},
      {"name": "Cabin", "transform": {"position": [0, 0.4, -0.3]}, "children": [
        {"name": "SteeringWheel", "transform": {"position": [-0.4, 0.1, 0.5]}}
      ]},
      {"name": "WheelFL", "transform": {"position": [-0.8, -0.35, 1.35]}},
      {"name": "WheelFR", "transform": {"position": [0.8, -0.35, 1.35]}},
      {"name": "WheelRL", "transform": {"position": [-0.8, -0.35, -1.35]}},
      {"name": "WheelRR", "transform": {"position": [0.8, -0.35, -1.35]}}
    ]}
  ]
})";

constexpr float kRideHeight = 0.70f;  // origin over the ground at rest

// Loads the car scene (held inactive, as a template) and returns its root.
inline GameObject* LoadCarTemplate() {
  SceneManager::Register("CarRig", 0, [](Scene& scene, std::vector<std::string>& errors) {
    return LoadSceneText(CurrentContent(), "CarRig.json", kCarScene, scene, errors);
  });
  SceneManager::LoadScene("CarRig");
  Runtime::Frame(kStep);  // the load happens at the end of the frame
  EXPECT_TRUE(SceneManager::LastErrors().empty()) << (SceneManager::LastErrors().empty() ? "" : SceneManager::LastErrors()[0]);
  GameObject* car = FindObject("Car");
  if (car) car->SetActive(false);
  return car;
}

struct Rig {
  GameObject* carTemplate = nullptr;

  Rig() {
    Time::SetFixedDeltaTime(kStep);
    Time::SetFixedFrameTime(kStep);
    carTemplate = LoadCarTemplate();
    // Something drawn on the body, so knocks have a part to dent.
    if (carTemplate) carTemplate->transform().Find("Body")->gameObject().AddComponent<MeshRenderer>();
  }

  // A static ground of triangles (a box this large makes Bullet's ray tests miss), top at
  // y = 0, tilted up toward +z by `slopePercent`; `size` metres square in 10 x 10 cells.
  static GameObject* Ground(float slopePercent = 0, float size = 3000) {
    GameObject* g = CreateObject("Ground");
    g->transform().SetRotation(glm::angleAxis(-std::atan(slopePercent / 100.0f), glm::vec3(1, 0, 0)));
    auto* mesh = g->AddComponent<MeshCollider>();
    constexpr int kCells = 10;
    for (int i = 0; i <= kCells; ++i) {
      for (int j = 0; j <= kCells; ++j) {
        mesh->vertices.emplace_back(size * (static_cast<float>(i) / kCells - 0.5f), 0.0f,
                                    size * (static_cast<float>(j) / kCells - 0.5f));
      }
    }
    for (uint32_t i = 0; i < kCells; ++i) {
      for (uint32_t j = 0; j < kCells; ++j) {
        const uint32_t a = i * (kCells + 1) + j, b = a + 1, c = a + kCells + 1, d = c + 1;
        mesh->indices.insert(mesh->indices.end(), {a, b, c, b, d, c});
      }
    }
    return g;
  }

  static GameObject* Wall(const glm::vec3& centre, const glm::vec3& size) {
    GameObject* w = CreateObject("Wall");
    w->transform().SetPosition(centre);
    w->AddComponent<BoxCollider>()->size = size;
    return w;
  }

  // A copy of the car at rest on the ground under `position`, heading `yawDeg`, on a ground of
  // `slopePercent` (pitched with it).
  VehicleController* Car(const glm::vec3& position = {0, 0, 0}, float yawDeg = 0, float slopePercent = 0,
                         int preset = -1) {
    const glm::quat tilt = glm::angleAxis(-std::atan(slopePercent / 100.0f), glm::vec3(1, 0, 0));
    const glm::quat rot = tilt * glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0));
    const glm::vec3 groundUp = tilt * glm::vec3(0, 1, 0);
    glm::vec3 p = position;
    p.y = position.z * slopePercent / 100.0f;  // on the tilted ground
    GameObject* copy = Instantiate(*carTemplate, p + groundUp * kRideHeight, rot);
    copy->SetActive(true);
    auto* car = copy->GetComponent<VehicleController>();
    car->handlingPreset = preset;
    return car;
  }
};

inline void Steps(int n) {
  for (int i = 0; i < n; ++i) Runtime::Frame(kStep);
}

inline float Seconds(int steps) { return static_cast<float>(steps) * kStep; }
inline int StepsFor(float seconds) { return static_cast<int>(std::lround(seconds / kStep)); }

inline DriveInput Pedals(float throttle, float brake = 0, float steer = 0, bool handbrake = false) {
  DriveInput in;
  in.throttle = throttle;
  in.brake = brake;
  in.steer = steer;
  in.handbrake = handbrake;
  return in;
}

// Steps until `done` or `maxSeconds`; returns the steps taken.
inline int DriveUntil(VehicleController& car, const DriveInput& in, float maxSeconds,
                      const std::function<bool()>& done) {
  const int limit = StepsFor(maxSeconds);
  for (int i = 0; i < limit; ++i) {
    car.SetInput(in);
    Steps(1);
    if (done()) return i + 1;
  }
  return limit;
}

inline glm::vec3 Pos(const VehicleController& car) { return car.body()->position(); }
inline glm::vec3 Up(const VehicleController& car) { return car.body()->rotation() * glm::vec3(0, 1, 0); }
inline float HeadingDeg(const VehicleController& car) {
  const glm::vec3 f = car.body()->rotation() * glm::vec3(0, 0, 1);
  return glm::degrees(std::atan2(f.x, f.z));
}

// FNV-1a over the bits of positions and rotations.
inline uint64_t HashTransforms(const std::vector<const Transform*>& ts) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xFFu;
      h *= 1099511628211ull;
    }
  };
  for (const Transform* t : ts) {
    const glm::vec3 p = t->Position();
    const glm::quat q = t->Rotation();
    for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(v);
  }
  return h;
}

}  // namespace tarvelo::test
