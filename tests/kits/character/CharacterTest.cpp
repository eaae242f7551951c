// Third-person walking on the capsule: camera-relative moves, turning, slopes, steps and
// ledges; and the follow camera's orbit and its stop short of walls.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "kits/character/FollowCamera.h"
#include "kits/character/ThirdPersonWalker.h"

namespace tarvelo {
namespace {

GameObject* Box(const char* name, glm::vec3 at, glm::vec3 size, glm::vec3 euler = {0, 0, 0}) {
  GameObject* o = CreateObject(name);
  o->transform().SetPositionAndRotation(at, Transform::FromEuler(euler));
  o->AddComponent<BoxCollider>()->size = size;
  return o;
}

struct World {
  ThirdPersonWalker* walker = nullptr;
  Transform* view = nullptr;
};

// A figure 1.8 m tall standing at the origin, a camera looking along +Z.
World NewWorld() {
  Runtime::NewScene("Test", 0);
  Box("Ground", {0, -0.5f, 0}, {200, 1, 200});
  World w;
  GameObject* figure = CreateObject("Walker");
  figure->transform().SetPosition({0, 0.95f, 0});
  auto* capsule = figure->AddComponent<CharacterCapsule>();
  capsule->radius = 0.3f;
  capsule->height = 1.8f;
  capsule->stepOffset = 0.35f;
  w.walker = figure->AddComponent<ThirdPersonWalker>();
  w.view = &CreateObject("View")->transform();
  w.walker->cameraTransform = w.view;
  return w;
}

// Held as a player holds the stick (and the run key), for `seconds` of 0.02 s frames.
void Walk(World&, glm::vec2 input, float seconds, bool run = false) {
  Input::SetAxisOverride("Horizontal", input.x);
  Input::SetAxisOverride("Vertical", input.y);
  Input::SetKey("leftshift", run);
  for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) Runtime::Frame(0.02);
}

glm::vec3 Feet(const World& w) { return w.walker->transform().Position() - glm::vec3(0, 0.9f, 0); }

TEST(ThirdPersonWalker, MovesRelativeToTheCameraTurnsTowardTheMoveAndRunsFaster) {
  World w = NewWorld();
  w.view->SetRotation(Transform::FromEuler({20, 90, 0}));  // looking along +X, tilted down
  Walk(w, {0, 1}, 1);
  const glm::vec3 afterWalk = Feet(w);
  EXPECT_GT(afterWalk.x, 1.2f);
  EXPECT_NEAR(afterWalk.z, 0, 1e-3);
  EXPECT_NEAR(w.walker->Speed(), w.walker->walkSpeed, 1e-3);
  EXPECT_NEAR(w.walker->transform().Forward().x, 1, 1e-3) << "faces where it goes";
  Walk(w, {-1, 0}, 1, true);  // to the left of a view along +X: +Z
  EXPECT_GT(Feet(w).z, 3.0f);
  EXPECT_NEAR(w.walker->Speed(), w.walker->runSpeed, 1e-3);
  Walk(w, {0, 0}, 1);
  EXPECT_EQ(w.walker->Speed(), 0) << "stops when let go";
  EXPECT_TRUE(w.walker->IsGrounded());
}

TEST(ThirdPersonWalker, ClimbsStepsAndGentleSlopesStopsAtSteepOnesAndFallsOffLedges) {
  struct Case {
    const char* what;
    glm::vec3 at, size, euler;
    float minX, maxX;      // where the feet end up after 3 s of walking +X
    float minY, maxY;
  };
  const Case cases[] = {
      {"step", {3, 0.15f, 0}, {2, 0.3f, 4}, {0, 0, 0}, 4.5f, 100, -0.05f, 0.05f},  // up it and down again
      // A 15 degree ramp rising from the ground at x = 2: on the way up it after 5 m.
      {"slope", {5.864f, 0.938f, 0}, {8, 0.2f, 4}, {0, 0, 15}, 4.8f, 100, 0.6f, 1.2f},
      {"wall", {3, 1, 0}, {0.4f, 2, 4}, {0, 0, 0}, 2.0f, 2.8f, -0.05f, 0.05f},
  };
  for (const Case& c : cases) {
    World w = NewWorld();
    w.view->SetRotation(Transform::FromEuler({0, 90, 0}));
    Box(c.what, c.at, c.size, c.euler);
    Walk(w, {0, 1}, 3);
    const glm::vec3 f = Feet(w);
    EXPECT_GE(f.x, c.minX) << c.what;
    EXPECT_LE(f.x, c.maxX) << c.what;
    EXPECT_GE(f.y, c.minY) << c.what;
    EXPECT_LE(f.y, c.maxY) << c.what;
  }

  // Off a ledge: falls under gravity and lands below.
  World w = NewWorld();
  Box("Ledge", {0, 2.5f, 0}, {2, 1, 2});
  w.walker->transform().SetPosition({0, 3.95f, 0});
  Walk(w, {0, 0}, 0.2f);
  EXPECT_TRUE(w.walker->IsGrounded());
  EXPECT_NEAR(Feet(w).y, 3, 0.06f);
  Walk(w, {0, 1}, 0.9f);
  EXPECT_GT(Feet(w).y, 0.3f) << "still falling just after the edge";
  EXPECT_LT(Feet(w).y, 2.9f);
  Walk(w, {0, 0}, 1.5f);
  EXPECT_NEAR(Feet(w).y, 0, 0.06f);
  EXPECT_TRUE(w.walker->IsGrounded());
}

TEST(FollowCamera, OrbitsByTheLookAxesWithinItsPitchAndStopsShortOfWalls) {
  World w = NewWorld();
  auto* cam = CreateObject("Camera")->AddComponent<FollowCamera>();
  cam->target = &w.walker->transform();
  cam->gameObject().SetActive(false);
  cam->gameObject().SetActive(true);  // snaps behind the figure
  Runtime::Frame(0.02);
  const glm::vec3 pivot = w.walker->transform().Position() + glm::vec3(0, cam->lookHeight, 0);
  EXPECT_NEAR(glm::distance(cam->transform().Position(), pivot), cam->distance, 0.01f);
  EXPECT_LT(cam->transform().Position().z, -3) << "behind the figure";

  // The mouse alone, without its button, does not turn it; a look area's axis does.
  Input::AddMouseMotion({100, 0});
  Runtime::Frame(0.02);
  EXPECT_NEAR(cam->Yaw(), 0, 1e-4);
  Input::SetVirtualAxis("Mouse X", 45 / cam->sensitivity);
  Input::SetVirtualAxis("Mouse Y", -1000);
  Runtime::Frame(0.02);
  EXPECT_NEAR(cam->Yaw(), 45, 1e-3);
  EXPECT_EQ(cam->Pitch(), cam->maxPitch);
  Input::ClearVirtualAxis("Mouse X");
  Input::ClearVirtualAxis("Mouse Y");

  // A wall behind the figure: the camera comes in front of it.
  cam->gameObject().SetActive(false);
  Box("Wall", {0, 1, -2}, {10, 6, 0.4f});
  cam->gameObject().SetActive(true);
  Runtime::Frame(0.02);
  EXPECT_GT(cam->transform().Position().z, -1.8f + cam->collisionRadius - 0.01f);
}

}  // namespace
}  // namespace tarvelo
