#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "kits/traffic/RoadGraph.h"
#include "kits/traffic/TrafficSystem.h"

namespace tarvelo {
namespace {

constexpr double kFrame = 1.0 / 50.0;

void Frames(int n) {
  for (int i = 0; i < n; ++i) Runtime::Frame(kFrame);
}

// The same crossing as the graph tests: centre 0, arms north, east, south, west of 80 m.
// Lane 2k leaves the centre along arm k+1, lane 2k+1 comes back in.
[[maybe_unused]] constexpr int kFromNorth = 1, kFromEast = 3, kFromSouth = 5, kFromWest = 7;
[[maybe_unused]] constexpr int kToNorth = 0, kToEast = 2, kToSouth = 4, kToWest = 6;

struct World {
  RoadGraph* roads;
  TrafficSystem* traffic;
};

// The traffic object holds the graph and the system; the system gets its settings before it
// goes live, as from a scene file.
World Make(void (*roadsOf)(RoadGraph&), int wantedCars) {
  GameObject* o = CreateObject("Traffic");
  o->SetActive(false);
  World w{o->AddComponent<RoadGraph>(), o->AddComponent<TrafficSystem>()};
  roadsOf(*w.roads);
  w.roads->Build();
  // The density that asks for exactly this many cars.
  w.traffic->density = static_cast<float>(wantedCars) * 1000.0f / w.roads->TotalLaneLength();
  o->SetActive(true);
  return w;
}

void CrossRoads(RoadGraph& g) {
  g.nodes = {{{0, 0, 0}}, {{0, 0, 80}}, {{80, 0, 0}}, {{0, 0, -80}}, {{-80, 0, 0}}};
  for (int arm = 1; arm <= 4; ++arm) {
    g.lanes.push_back({0, arm, 1.75f, 11});
    g.lanes.push_back({arm, 0, 1.75f, 11});
  }
  g.junctions.push_back({0, 7, {}});
}

// A long straight two-way road along x, from -600 to 600, with a node every 100 m.
void LongRoad(RoadGraph& g) {
  for (int i = 0; i <= 12; ++i) g.nodes.push_back({{-600.0f + 100.0f * static_cast<float>(i), 0, 0}});
  for (int i = 0; i < 12; ++i) {
    g.lanes.push_back({i, i + 1, 1.75f, 12});
    g.lanes.push_back({i + 1, i, 1.75f, 12});
  }
}

// A one-way square loop, 100 m a side, driven anticlockwise seen from above.
void Loop(RoadGraph& g) {
  g.nodes = {{{0, 0, 0}}, {{100, 0, 0}}, {{100, 0, 100}}, {{0, 0, 100}}};
  g.lanes = {{0, 1, 1.75f, 12}, {1, 2, 1.75f, 12}, {2, 3, 1.75f, 12}, {3, 0, 1.75f, 12}};
}

// Distance from the car to the nearest point of the piece it says it is on.
float OffPath(const RoadGraph& g, const TrafficCar& c) {
  const glm::vec3 p = c.transform().Position();
  return glm::length(p - g.PointAt(c.piece, g.Project(c.piece, p)));
}

TEST(Traffic, CarsKeepTheirLaneRoundTheLoop) {
  Random::Seed(3);
  World w = Make(Loop, 1);
  TrafficCar* car = w.traffic->SpawnAt(0, 10);
  ASSERT_NE(car, nullptr);
  float travelled = 0;
  glm::vec3 last = car->transform().Position();
  std::map<int, int> lanesSeen;
  for (int i = 0; i < 50 * 60; ++i) {
    Runtime::Frame(kFrame);
    const glm::vec3 p = car->transform().Position();
    travelled += glm::length(p - last);
    last = p;
    if (!car->piece.IsTurn()) {
      ++lanesSeen[car->piece.lane];
      // On a lane it sits on the lane's line, 1.75 m right of the centre line.
      const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), w.roads->LaneDirection(car->piece.lane)));
      const glm::vec3 from = w.roads->transform().TransformPoint(w.roads->nodes[static_cast<size_t>(w.roads->lanes[static_cast<size_t>(car->piece.lane)].from)].position);
      ASSERT_NEAR(glm::dot(p - from, right), 1.75f, 0.01f) << "frame " << i;
    }
    ASSERT_LT(OffPath(*w.roads, *car), 0.05f) << "frame " << i;
    // It faces the way it goes.
    ASSERT_GT(glm::dot(car->transform().Forward(), w.roads->DirectionAt(car->piece, car->along)), 0.99f);
  }
  EXPECT_EQ(lanesSeen.size(), 4u) << "went all the way round";
  // A minute at up to 12 m/s less the corners.
  EXPECT_GT(travelled, 400.0f);
  EXPECT_LT(travelled, 12 * 1.1f * 60);
}

TEST(Traffic, CarsSlowForCornersAndKeepTheirDistance) {
  Random::Seed(5);
  World w = Make(Loop, 2);
  TrafficCar* lead = w.traffic->SpawnAt(0, 40);
  TrafficCar* follower = w.traffic->SpawnAt(0, 5);
  ASSERT_TRUE(lead && follower);
  lead->speedFactor = 0.6f;  // a slow car ahead
  follower->speedFactor = 1.1f;
  float slowestInTurn = 100, closest = 1e9f;
  for (int i = 0; i < 50 * 90; ++i) {
    Runtime::Frame(kFrame);
    if (lead->piece.IsTurn()) slowestInTurn = std::min(slowestInTurn, lead->speed);
    const float gap = glm::length(lead->transform().Position() - follower->transform().Position()) - w.traffic->carLength;
    closest = std::min(closest, gap);
  }
  EXPECT_LT(slowestInTurn, 12 * 0.6f * 0.8f) << "slower through a right angle than on the straight";
  EXPECT_GT(closest, w.traffic->minGap * 0.5f) << "the faster car never runs into the slower one";
  EXPECT_LT(closest, 12.0f) << "it did catch up";
}

// Runs until both cars are through the junction; checks that no two cars from different lanes
// are inside it at once and returns who entered first.
std::string CrossTogether(World& w, TrafficCar* a, TrafficCar* b, int* waitedFrames) {
  std::string first;
  *waitedFrames = 0;
  const float radius = w.roads->junctions[0].radius;
  for (int i = 0; i < 50 * 30; ++i) {
    Runtime::Frame(kFrame);
    const bool inA = glm::length(a->transform().Position()) < radius;
    const bool inB = glm::length(b->transform().Position()) < radius;
    EXPECT_FALSE(inA && inB) << "both in the junction at frame " << i;
    if (first.empty() && inA) first = "a";
    if (first.empty() && inB) first = "b";
    for (TrafficCar* c : {a, b}) {
      if (c->waitingFor == TrafficWait::Junction && c->speed < 0.05f) {
        ++*waitedFrames;
        // Standing at the line, not in the junction.
        EXPECT_GT(glm::length(c->transform().Position()), radius + w.traffic->carLength * 0.5f - 0.01f);
      }
    }
    if (a->piece.lane == kToEast && b->piece.lane == kToNorth && a->along > 20 && b->along > 20) return first;
  }
  ADD_FAILURE() << "not both through";
  return first;
}

TEST(Traffic, CarsTakeTurnsAtAJunction) {
  struct Case {
    std::vector<int> priority;
    const char* expectedFirst;
  };
  // a comes from the west, nearer the junction; b from the south, a little farther. Without
  // priority the nearer goes first; with the south lane given priority, a waits for b.
  for (const Case& c : {Case{{}, "a"}, Case{{kFromSouth}, "b"}}) {
    Runtime::Reset();
    Random::Seed(11);
    World w = Make(CrossRoads, 2);
    w.roads->junctions[0].priorityLanes = c.priority;
    TrafficCar* a = w.traffic->SpawnAt(kFromWest, 50);
    TrafficCar* b = w.traffic->SpawnAt(kFromSouth, 44);
    ASSERT_TRUE(a && b);
    a->nextLane = kToEast;  // straight on across b's way
    b->nextLane = kToNorth;
    int waited = 0;
    EXPECT_EQ(CrossTogether(w, a, b, &waited), c.expectedFirst) << "priority lanes " << c.priority.size();
    EXPECT_GT(waited, 10) << "one of them stood and waited";
  }
}

TEST(Traffic, CarsFromTheSameLaneFollowThroughTogether) {
  Random::Seed(2);
  World w = Make(CrossRoads, 3);
  TrafficCar* lead = w.traffic->SpawnAt(kFromWest, 55);
  TrafficCar* next = w.traffic->SpawnAt(kFromWest, 45);
  TrafficCar* side = w.traffic->SpawnAt(kFromNorth, 30);
  lead->nextLane = next->nextLane = kToEast;
  side->nextLane = kToSouth;
  bool bothInside = false, sideCrossed = false;
  for (int i = 0; i < 50 * 20; ++i) {
    Runtime::Frame(kFrame);
    sideCrossed = sideCrossed || side->piece.lane == kToSouth;
    const bool inLead = glm::length(lead->transform().Position()) < 9;
    const bool inNext = glm::length(next->transform().Position()) < 9;
    bothInside = bothInside || (inLead && inNext) || (lead->mayCross && next->mayCross);
  }
  EXPECT_TRUE(bothInside) << "the second car of a stream is let through behind the first";
  EXPECT_TRUE(sideCrossed) << "and the side road got its turn after";
}

struct Player {
  GameObject* car;
  explicit Player(const glm::vec3& at, float yaw = 0) : car(CreateObject("PlayerCar")) {
    car->transform().SetPosition(at);
    car->transform().SetEulerAngles({0, yaw, 0});
  }
};

TEST(Traffic, CarsStopForThePlayerAheadAndGoOnWhenItMoves) {
  Random::Seed(4);
  World w = Make(LongRoad, 1);
  w.traffic->despawnDistance = 10000;
  // Eastbound lanes run at z = -1.75.
  TrafficCar* car = w.traffic->SpawnAt(6, 5);
  ASSERT_NE(car, nullptr);
  const float startX = car->transform().Position().x;
  Player p({startX + 60, 0, -1.75f}, 90);
  // Another parked in the other lane, beside the way: no reason to stop.
  Player beside({startX + 30, 0, 1.75f}, -90);
  w.traffic->SetPlayer(&p.car->transform());
  Frames(50 * 15);
  EXPECT_LT(car->speed, 0.05f);
  EXPECT_EQ(car->waitingFor, TrafficWait::Player);
  const float gap = p.car->transform().Position().x - car->transform().Position().x - w.traffic->carLength;
  EXPECT_GT(gap, w.traffic->minGap * 0.5f);
  EXPECT_LT(gap, w.traffic->minGap + 1.5f);

  // The player backs into the car's way from the side at close range: an emergency stop.
  p.car->transform().SetPosition({car->transform().Position().x + 80, 0, 20});
  Frames(50 * 2);
  EXPECT_GT(car->speed, 1.0f) << "going again";
  p.car->transform().SetPosition({car->transform().Position().x + w.traffic->carLength + 1.0f, 0, -1.75f});
  Frames(2);
  const float x = car->transform().Position().x;
  Frames(50);
  EXPECT_LT(car->transform().Position().x - x, 0.5f) << "it stopped at once and stayed";
  EXPECT_LT(p.car->transform().Position().x - car->transform().Position().x - w.traffic->carLength, 2.0f);
}

TEST(Traffic, FarCarsReturnOutOfThePlayersSight) {
  Random::Seed(9);
  World w = Make(LongRoad, 12);
  Player p({0, 0, -8}, 90);  // beside the road facing +x; it is also the viewer (no camera)
  w.traffic->SetPlayer(&p.car->transform());
  Frames(1);
  ASSERT_EQ(w.traffic->ActiveCars().size(), 12u);
  for (TrafficCar* c : w.traffic->ActiveCars()) {
    const float d = glm::length(c->transform().Position() - p.car->transform().Position());
    EXPECT_LE(d, w.traffic->spawnRadius + 0.01f) << "the first cars come round the player";
    EXPECT_GE(d, w.traffic->carLength * 3 - 0.01f);
  }
  std::map<const TrafficCar*, glm::vec3> last;
  for (TrafficCar* c : w.traffic->ActiveCars()) last[c] = c->transform().Position();
  int moved = 0;
  for (int i = 0; i < 50 * 60; ++i) {
    Runtime::Frame(kFrame);
    for (TrafficCar* c : w.traffic->ActiveCars()) {
      const glm::vec3 now = c->transform().Position();
      if (glm::length(now - last[c]) > 10) {
        ++moved;
        // Where it reappeared: far enough, within reach, and behind the player's view.
        const glm::vec3 off = now - p.car->transform().Position();
        EXPECT_GE(glm::length(off), w.traffic->minSpawnDistance);
        EXPECT_LE(glm::length(off), w.traffic->spawnRadius + 0.01f);
        EXPECT_LT(off.x, -w.traffic->behindMargin) << "spawned in view";
        // And where it vanished (a frame's drive before): farther than the despawn distance.
        EXPECT_GT(glm::length(last[c] - p.car->transform().Position()), w.traffic->despawnDistance - 1);
        EXPECT_TRUE(w.traffic->OutOfSight(now));
      }
      last[c] = now;
    }
  }
  EXPECT_GT(moved, 5) << "cars driving off were brought back";
  for (TrafficCar* c : w.traffic->ActiveCars()) {
    EXPECT_LE(glm::length(c->transform().Position() - p.car->transform().Position()), w.traffic->despawnDistance + 2);
  }
}

TEST(Traffic, SightRules) {
  World w = Make(LongRoad, 0);
  EXPECT_TRUE(w.traffic->OutOfSight({10, 0, 0})) << "nobody watches";
  Player p({0, 0, 0}, 90);
  w.traffic->SetPlayer(&p.car->transform());
  struct Case {
    glm::vec3 at;
    bool hidden;
  };
  for (const Case c : {Case{{20, 0, 0}, false}, Case{{-20, 0, 0}, false}, Case{{100, 0, 0}, false},
                       Case{{-100, 0, 0}, true}, Case{{-42, 0, 0}, true}, Case{{0, 0, 60}, false},
                       Case{{200, 0, 0}, true}}) {
    EXPECT_EQ(w.traffic->OutOfSight(c.at), c.hidden) << c.at.x << ", " << c.at.z;
  }
  // A camera of its own takes the player's place as the viewer.
  GameObject* cam = CreateObject("Camera");
  cam->transform().SetPosition({0, 5, 0});
  cam->transform().SetEulerAngles({0, -90, 0});
  w.traffic->viewer = &cam->transform();
  EXPECT_TRUE(w.traffic->OutOfSight({100, 0, 0}));
  EXPECT_FALSE(w.traffic->OutOfSight({-100, 0, 0}));
}

TEST(Traffic, DensitySetsTheCount) {
  Random::Seed(6);
  World w = Make(LongRoad, 10);
  const float perCar = 1000.0f / w.roads->TotalLaneLength();
  w.traffic->maxCars = 30;
  Frames(1);
  EXPECT_EQ(w.traffic->ActiveCars().size(), 10u);
  struct Case {
    float cars;
    size_t expected;
  };
  for (const Case c : {Case{20, 20}, Case{4, 4}, Case{0, 0}, Case{50, 30}, Case{12.4f, 12}}) {
    w.traffic->SetDensity(c.cars * perCar);
    EXPECT_EQ(w.traffic->TargetCount(), static_cast<int>(c.expected));
    const size_t before = w.traffic->ActiveCars().size();
    Frames(1);
    if (c.expected > before) {
      EXPECT_LE(w.traffic->ActiveCars().size(), before + static_cast<size_t>(w.traffic->maxSpawnsPerFrame))
          << "new cars come a few a frame";
    }
    Frames(50);
    EXPECT_EQ(w.traffic->ActiveCars().size(), c.expected) << c.cars << " cars' worth";
  }
  EXPECT_LE(w.traffic->AllCars().size(), 30u) << "parked cars are used again";
}

TEST(Traffic, AMissingOrVanishingPlayerIsSafe) {
  Random::Seed(8);
  World w = Make(CrossRoads, 6);
  Frames(50 * 5);
  EXPECT_EQ(w.traffic->ActiveCars().size(), 6u);
  {
    Player p({0, 0, 40});
    w.traffic->SetPlayer(&p.car->transform());
    Frames(50);
    Destroy(p.car);
  }
  Frames(50 * 5);
  EXPECT_FALSE(w.traffic->player);
  w.traffic->SetPlayerObject(nullptr);
  w.traffic->SetPlayer(nullptr);
  Frames(50 * 5);
  EXPECT_EQ(w.traffic->ActiveCars().size(), 6u);
  // Still moving: nobody stands for a missing player.
  int moving = 0;
  for (TrafficCar* c : w.traffic->ActiveCars()) moving += c->speed > 0.5f ? 1 : 0;
  EXPECT_GT(moving, 0);
}

TEST(Traffic, WithoutRoadsNothingHappens) {
  GameObject* o = CreateObject("Traffic");
  auto* t = o->AddComponent<TrafficSystem>();
  Frames(5);
  EXPECT_EQ(t->TargetCount(), 0);
  EXPECT_TRUE(t->ActiveCars().empty());
  EXPECT_EQ(t->SpawnAt(0, 0), nullptr);
}

TEST(Traffic, SceneDataAndBindings) {
  const TypeInfo* info = Registry::Find("TrafficSystem");
  ASSERT_NE(info, nullptr);
  void* self = nullptr;
  for (const char* f : {"roads", "carTemplates", "density", "maxCars", "player", "viewer", "minSpawnDistance",
                        "despawnDistance", "sightDistance"}) {
    EXPECT_NE(info->FindField(f, self), nullptr) << f;
  }
  for (const char* type : {"RoadNode", "RoadLane", "RoadJunction", "RoadGraph", "TrafficCar"}) {
    EXPECT_NE(Registry::Find(type), nullptr) << type;
  }
  World w = Make(LongRoad, 0);
  Player p({0, 0, 0});
  std::string error;
  ASSERT_TRUE(InvokeOperationFromText(w.traffic->gameObject(), "TrafficSystem", "SetPlayer", "PlayerCar", &error)) << error;
  EXPECT_EQ(w.traffic->player.Get(), &p.car->transform());
  ASSERT_TRUE(InvokeOperationFromText(w.traffic->gameObject(), "TrafficSystem", "SetDensity", "2.5", &error)) << error;
  EXPECT_FLOAT_EQ(w.traffic->density, 2.5f);
}

TEST(Traffic, TemplatesAreCopiedAndGlideAsKinematicBodies) {
  Random::Seed(1);
  GameObject* tmpl = CreateObject("Van");
  tmpl->AddComponent<BoxCollider>()->size = {2, 2, 5};
  auto* rb = tmpl->AddComponent<Rigidbody>();
  rb->isKinematic = false;
  tmpl->SetActive(false);
  World w = Make(Loop, 3);
  w.traffic->carTemplates = {tmpl};
  Frames(50);
  ASSERT_EQ(w.traffic->ActiveCars().size(), 3u);
  for (TrafficCar* c : w.traffic->ActiveCars()) {
    EXPECT_EQ(c->gameObject().name.rfind("Van", 0), 0u);
    EXPECT_TRUE(c->kinematic);
    EXPECT_TRUE(c->gameObject().GetComponent<Rigidbody>()->isKinematic);
    EXPECT_LT(OffPath(*w.roads, *c), 0.05f);
  }
  EXPECT_FALSE(tmpl->activeSelf()) << "the template itself stays put";
}

}  // namespace
}  // namespace tarvelo
