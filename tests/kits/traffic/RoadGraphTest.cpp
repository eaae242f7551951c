/*
 * Builds small road graphs and checks the geometry that comes out: where lanes start and end,
 * which lanes follow which, and how turns join them. Nodes, lanes and junctions are plain data
 * filled in first; Build then derives the rest, and the queries are asked after it. A RoadPiece
 * holds a lane and the lane after it, with -1 as the second for the lane itself, so the same
 * length, point and direction queries serve lanes and turns. The last test gets its graph from
 * scene text, where it is built on going live, and checks that the traffic system finds it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Content.h"
#include "engine/data/Registry.h"
#include "kits/traffic/RoadGraph.h"
#include "kits/traffic/TrafficSystem.h"

namespace tarvelo {
namespace {

// A crossing of two roads: centre 0, arms 1 north (+z), 2 east (+x), 3 south, 4 west, 80 m each,
// both ways on every arm. Lanes 2k run from the centre out along arm k+1, 2k+1 back in.
RoadGraph* Cross(float radius = 7) {
  // The component is filled by hand, so Build has to be called by hand too, after the last field
  // is set.
  auto* g = CreateObject("Roads")->AddComponent<RoadGraph>();
  g->nodes = {{{0, 0, 0}}, {{0, 0, 80}}, {{80, 0, 0}}, {{0, 0, -80}}, {{-80, 0, 0}}};
  for (int arm = 1; arm <= 4; ++arm) {
    // The outgoing lane is added before the incoming one, which gives the even and odd numbers the
    // tests rely on: arm 3 has lanes 4 and 5.
    g->lanes.push_back({0, arm, 1.75f, 11});
    g->lanes.push_back({arm, 0, 1.75f, 11});
  }
  g->junctions.push_back({0, radius, {}});
  g->Build();
  return g;
}

// A failure is reported at the line in here and not at the caller's, so the text passed in has to
// tell which check it was.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol, const std::string& what) {
  EXPECT_LT(glm::length(a - b), tol) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                     << b.y << ", " << b.z << ")";
}

TEST(RoadGraph, LanesKeepRightAndStopShortOfTheirNodes) {
  RoadGraph* g = Cross(7);
  // Lane 1 comes in from the north heading south (-z): its right is -x.
  ExpectNear(g->LaneStart(1), {-1.75f, 0, 80 - 3}, 1e-4f, "start, a bend inset from the dead end");
  // The inset is 3 at a dead end, but at a junction the lane stops at the radius instead.
  ExpectNear(g->LaneEnd(1), {-1.75f, 0, 7}, 1e-4f, "end, at the junction's edge");
  ExpectNear(g->LaneDirection(1), {0, 0, -1}, 1e-5f, "direction");
  // Lane 2 leaves eastward: its right is -z.
  ExpectNear(g->LaneStart(2), {7, 0, -1.75f}, 1e-4f, "outgoing start");
  // 80 less the inset of 3 and the junction radius of 7; the eight lanes are all alike.
  EXPECT_NEAR(g->Length({1, -1}), 70.0f, 1e-3f);
  EXPECT_NEAR(g->TotalLaneLength(), 8 * 70.0f, 1e-2f);
  EXPECT_EQ(g->JunctionAtEnd(1), 0);
  EXPECT_EQ(g->JunctionAtStart(2), 0);
  // Lane 2 ends at the outer node of the east arm, where there is no junction.
  EXPECT_EQ(g->JunctionAtEnd(2), -1);
}

TEST(RoadGraph, TurnsJoinTheLanesSmoothlyAndNeverGoStraightBack) {
  RoadGraph* g = Cross();
  // From the north arm: on to east, south and west, not back north.
  const auto& next = g->NextLanes(1);
  // The order counts as well: the lanes come by rising number. Lane 0, back out along the north
  // arm, is missing.
  EXPECT_EQ(next, (std::vector<int>{2, 4, 6}));
  // A dead end turns round.
  EXPECT_EQ(g->NextLanes(0), (std::vector<int>{1}));

  struct Case {
    int lane, next;
    float sharpness;
  };
  // Sharpness runs from 0 for straight on through 1 for a right angle to 2 for turning back, as
  // one minus the dot product of the two directions would. From lane 1, lane 4 goes on south, and
  // 6 and 2 go off west and east.
  for (const Case c : {Case{1, 4, 0}, Case{1, 6, 1}, Case{1, 2, 1}, Case{0, 1, 2}}) {
    const RoadPiece turn{c.lane, c.next};
    const float len = g->Length(turn);
    const std::string what = std::to_string(c.lane) + " -> " + std::to_string(c.next);
    EXPECT_NEAR(g->TurnSharpness(c.lane, c.next), c.sharpness, 0.02f) << what;
    ExpectNear(g->PointAt(turn, 0), g->LaneEnd(c.lane), 1e-3f, what + " starts where the lane ends");
    ExpectNear(g->PointAt(turn, len), g->LaneStart(c.next), 1e-3f, what + " ends where the next starts");
    ExpectNear(g->DirectionAt(turn, 0), g->LaneDirection(c.lane), 0.05f, what + " leaves along the lane");
    ExpectNear(g->DirectionAt(turn, len), g->LaneDirection(c.next), 0.05f, what + " arrives along the next");
    // Even steps: the arc length parameter moves the point by about as much.
    for (float s = 0.5f; s + 0.5f < len; s += 1.0f) {
      // The two points lie 1 m apart along the curve. The straight line between them is a little
      // shorter where it bends, which the tolerance allows for.
      EXPECT_NEAR(glm::length(g->PointAt(turn, s + 0.5f) - g->PointAt(turn, s - 0.5f)), 1.0f, 0.08f) << what << " at " << s;
      // Project has to undo PointAt: the point at s must be found again at about s.
      EXPECT_NEAR(g->Project(turn, g->PointAt(turn, s)), s, 0.15f) << what << " at " << s;
    }
    // The turn from lane 0 to 1 is at the far end of the north arm, 80 m out. The others cross the
    // junction at the origin, so a point's length is its distance from the centre.
    if (c.sharpness < 2) {
      // Through a junction the curve stays inside it (with a little lane width to spare).
      for (float s = 0; s <= len; s += 0.5f) EXPECT_LT(glm::length(g->PointAt(turn, s)), 7.0f + 0.5f) << what;
    }
  }
}

TEST(RoadGraph, BrokenLanesAreLeftOutAndSaidSo) {
  auto* g = CreateObject("Roads")->AddComponent<RoadGraph>();
  g->nodes = {{{0, 0, 0}}, {{50, 0, 0}}};
  // Lane 1 goes to node 7, which does not exist, and lane 2 goes from node 1 to itself.
  g->lanes = {{0, 1, 1.75f, 11}, {1, 7, 1.75f, 11}, {1, 1, 1.75f, 11}, {1, 0, 1.75f, 11}};
  // Cleared first, so that the lane names looked for below can only come from this build.
  Log::ClearRecent();
  g->Build();
  EXPECT_TRUE(g->LaneUsable(0));
  EXPECT_FALSE(g->LaneUsable(1));
  EXPECT_FALSE(g->LaneUsable(2));
  // Lanes left out keep their place in the list, so the last one is still number 3 and not 1.
  EXPECT_TRUE(g->LaneUsable(3));
  EXPECT_EQ(g->NextLanes(0), (std::vector<int>{3}));
  EXPECT_TRUE(g->NextLanes(1).empty());
  EXPECT_NE(Log::Recent().find("lane 1"), std::string::npos);
  EXPECT_NE(Log::Recent().find("lane 2"), std::string::npos);
  // Each of the two good lanes loses 3 at both ends: 50 - 6 = 44. The broken ones add nothing.
  EXPECT_NEAR(g->TotalLaneLength(), 2 * (50 - 6.0f), 1e-3f);
}

TEST(RoadGraph, ACitySceneHoldsItsRoadsAndTrafficAsData) {
  const std::string text = R"({"objects": [
    {"name": "PlayerCar", "transform": {"position": [30, 0, -100]}},
    {"name": "City", "children": [
      {"name": "Traffic", "components": [
        {"type": "RoadGraph", "fields": {
          "nodes": [{"position": [0, 0, 0]}, {"position": [60, 0, 0]}, {"position": [60, 0, 60]}],
          "lanes": [{"from": 0, "to": 1, "speedLimit": 14}, {"from": 1, "to": 0},
                    {"from": 1, "to": 2, "offset": 2}, {"from": 2, "to": 1, "offset": 2}],
          "junctions": [{"node": 1, "radius": 9, "priorityLanes": [0]}],
          "bendInset": 4}},
        {"type": "TrafficSystem", "fields": {
          "roads": "City/Traffic", "player": "PlayerCar", "density": 20, "maxCars": 2}}
      ]}
    ]}
  ]})";
  // The text is captured by copy, so the loader does not depend on this function's local.
  SceneManager::Register("Roads", 0, [text](Scene& scene, std::vector<std::string>& errors) {
    return LoadSceneText(CurrentContent(), "Roads.json", text, scene, errors);
  });
  ASSERT_TRUE(SceneManager::LoadScene("Roads"));
  Runtime::Frame(0.02);
  ASSERT_EQ(SceneManager::ActiveScene()->name, "Roads") << (SceneManager::LastErrors().empty() ? "" : SceneManager::LastErrors()[0]);
  // A further frame after the scene is live lets the traffic system put its cars on the road.
  Runtime::Frame(0.02);
  auto* g = FindObjectOfType<RoadGraph>();
  auto* traffic = FindObjectOfType<TrafficSystem>();
  ASSERT_TRUE(g && traffic);
  ASSERT_EQ(g->nodes.size(), 3u);
  ASSERT_EQ(g->lanes.size(), 4u);
  EXPECT_FLOAT_EQ(g->lanes[0].speedLimit, 14);
  EXPECT_FLOAT_EQ(g->lanes[2].offset, 2);
  ASSERT_EQ(g->junctions.size(), 1u);
  EXPECT_EQ(g->junctions[0].priorityLanes, std::vector<int>{0});
  EXPECT_TRUE(g->Built()) << "built when it went live";
  // Lane 0 loses the bend inset of 4 at node 0 and the junction's radius of 9 at node 1, which
  // leaves 47.
  EXPECT_NEAR(g->Length({0, -1}), 60 - 4 - 9, 1e-3f);
  // The scene names the graph by its path, City/Traffic, and the player by object name; both must
  // have become live references.
  EXPECT_EQ(traffic->Graph(), g);
  ASSERT_NE(traffic->player.Get(), nullptr);
  EXPECT_EQ(traffic->player->gameObject().name, "PlayerCar");
  EXPECT_EQ(traffic->ActiveCars().size(), 2u) << "density capped by maxCars";
}

}  // namespace
}  // namespace tarvelo
