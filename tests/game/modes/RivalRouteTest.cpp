// The rivals' way to the lit cone over a small grid of streets 50 m apart.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/modes/RivalRoute.h"
#include "kits/traffic/RoadGraph.h"

namespace tarvelo {
namespace {

// Nodes at x, z in {0, 50, 100}, index z * 3 + x; lanes both ways between neighbours, but
// `oneWay` lanes only from the lower index to the higher.
RoadGraph& Grid(const std::vector<std::pair<int, int>>& oneWay = {}) {
  auto* g = CreateObject("Roads")->AddComponent<RoadGraph>();
  for (int z = 0; z < 3; ++z) {
    for (int x = 0; x < 3; ++x) g->nodes.push_back({{50.0f * x, 0, 50.0f * z}});
  }
  auto link = [&](int a, int b) {
    g->lanes.push_back({a, b});
    bool single = false;
    for (auto [p, q] : oneWay) single |= (p == a && q == b);
    if (!single) g->lanes.push_back({b, a});
  };
  for (int z = 0; z < 3; ++z) {
    for (int x = 0; x < 3; ++x) {
      if (x < 2) link(z * 3 + x, z * 3 + x + 1);
      if (z < 2) link(z * 3 + x, (z + 1) * 3 + x);
    }
  }
  g->Build();
  return *g;
}

TEST(RivalRoute, FollowsTheStreetsAndLeavesOutCrossingsBehindOrBeyond) {
  Runtime::NewScene("Test", 0);
  RoadGraph& g = Grid();
  struct Case {
    const char* what;
    glm::vec3 from, to;
    std::vector<glm::vec3> route;
  };
  const Case cases[] = {
      {"round a block", {0, 0, 30}, {100, 0, 70}, {{0, 0, 50}, {50, 0, 50}, {100, 0, 50}, {100, 0, 70}}},
      {"on its street, before the crossing", {0, 0, 10}, {0, 0, 40}, {{0, 0, 40}}},
      {"on its street, past the crossing", {0, 0, 40}, {0, 0, 60}, {{0, 0, 50}, {0, 0, 60}}},
      {"half way along the first street", {25, 0, 0}, {100, 0, 30},
       {{50, 0, 0}, {100, 0, 0}, {100, 0, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<glm::vec3> route = RivalRoute::Route(g, c.from, c.to);
    ASSERT_EQ(route.size(), c.route.size());
    for (size_t i = 0; i < route.size(); ++i) EXPECT_LT(glm::length(route[i] - c.route[i]), 1e-3f) << i;
  }
}

TEST(RivalRoute, KeepsToTheWayTheLanesGo) {
  Runtime::NewScene("Test", 0);
  // 0 -> 1 one way: from node 1 to node 0 the way goes round by the row above.
  RoadGraph& g = Grid({{0, 1}});
  const std::vector<glm::vec3> route = RivalRoute::Route(g, {50, 0, -5}, {-5, 0, 0});
  const std::vector<glm::vec3> want = {{50, 0, 0}, {50, 0, 50}, {0, 0, 50}, {0, 0, 0}, {-5, 0, 0}};
  ASSERT_EQ(route.size(), want.size());
  for (size_t i = 0; i < route.size(); ++i) EXPECT_LT(glm::length(route[i] - want[i]), 1e-3f) << i;
}

}  // namespace
}  // namespace tarvelo
