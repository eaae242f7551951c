/*
 * Steers the AI car by moving a separate marker object that is its target. Plan picks the nearest
 * goal and fills route_, whose front is the next point; OnFrame replans on a timer, drops a
 * crossing once reached and moves the marker to the front. Distances ignore height throughout.
 */
#include "game/modes/RivalRoute.h"

#include <algorithm>
#include <limits>
#include <queue>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "kits/traffic/RoadGraph.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/AiCarController.h"

namespace tarvelo {

namespace {

glm::vec3 Flat(glm::vec3 p) { return {p.x, 0, p.z}; }

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(Flat(a) - Flat(b)); }

}  // namespace

// Dijkstra's search between the crossings nearest each end, then trimming at both ends. The result
// always ends with the goal, so it is never empty.
std::vector<glm::vec3> RivalRoute::Route(const RoadGraph& graph, const glm::vec3& from, const glm::vec3& to) {
  const size_t n = graph.nodes.size();
  if (n == 0) return {to};
  const Transform& space = graph.transform();
  std::vector<glm::vec3> at(n);
  // Node positions are local to the graph, while both ends are given in world space.
  for (size_t i = 0; i < n; ++i) at[i] = space.TransformPoint(graph.nodes[i].position);
  auto nearest = [&](const glm::vec3& p) {
    size_t best = 0;
    for (size_t i = 1; i < n; ++i) {
      if (Distance(at[i], p) < Distance(at[best], p)) best = i;
    }
    return best;
  };
  const size_t start = nearest(from), goal = nearest(to);
  // Shortest way by length over the lanes.
  std::vector<float> cost(n, std::numeric_limits<float>::max());
  std::vector<int> back(n, -1);
  using Item = std::pair<float, size_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  cost[start] = 0;
  open.push({0, start});
  while (!open.empty()) {
    const auto [c, node] = open.top();
    open.pop();
    // A node may be queued again at a lower cost; its older, dearer entry is skipped here.
    if (c > cost[node] || node == goal) continue;
    for (size_t l = 0; l < graph.lanes.size(); ++l) {
      const RoadLane& lane = graph.lanes[l];
      // Lanes are followed only from their start to their end, so a two-way street needs two.
      if (static_cast<size_t>(lane.from) != node || !graph.LaneUsable(static_cast<int>(l))) continue;
      const size_t next = static_cast<size_t>(lane.to);
      const float via = c + Distance(at[node], at[next]);
      if (via < cost[next]) {
        cost[next] = via;
        back[next] = static_cast<int>(node);
        open.push({via, next});
      }
    }
  }
  std::vector<glm::vec3> route;
  // An unreachable goal leaves the route empty, and the car is then sent straight at it.
  if (goal == start || back[goal] >= 0) {
    for (int k = static_cast<int>(goal); k >= 0; k = back[static_cast<size_t>(k)]) {
      route.push_back(at[static_cast<size_t>(k)]);
      if (static_cast<size_t>(k) == start) break;
    }
    std::reverse(route.begin(), route.end());
  }
  // Half way along the first street already, or the goal short of the last crossing: those
  // crossings are no part of the way.
  if (route.size() >= 2 && Distance(from, route[1]) < Distance(route[0], route[1])) route.erase(route.begin());
  if (route.size() >= 2 && Distance(to, route[route.size() - 2]) < Distance(route.back(), route[route.size() - 2])) {
    route.pop_back();
  }
  // One crossing left, and the goal on this side of it.
  if (route.size() == 1 && Distance(to, from) < Distance(route[0], from)) route.clear();
  // Example along one street: crossings at 0 and 100, car at 30, goal at 80. The first crossing
  // goes (70 < 100), then the second (50 < 70), leaving only the goal.
  route.push_back(to);
  return route;
}

void RivalRoute::OnFirstFrame() {
  if (!roads) roads = FindObjectOfType<RoadGraph>();
  ai_ = gameObject().GetComponent<AiCarController>();
  GameObject* mark = CreateObject(gameObject().name + "Route");
  mark_ = mark;
  if (AiCarController* ai = ai_->Get()) ai->target = &mark->transform();
  Plan();
}

void RivalRoute::OnDeactivated() {
  if (GameObject* mark = mark_->Get()) mark->SetActive(false);
}

void RivalRoute::OnDestroyed() {
  if (GameObject* mark = mark_->Get()) Destroy(mark);
}

glm::vec3 RivalRoute::NextPoint() const {
  GameObject* mark = mark_->Get();
  return mark ? mark->transform().Position() : transform().Position();
}

void RivalRoute::OnFrame() {
  wait_ = wait_ - Time::DeltaTime();
  // More than one point must remain for a crossing to be dropped, so the goal itself stays.
  if (wait_ <= 0) Plan();
  // A crossing reached: on to the next point of the way.
  if (route_->size() > 1 && Distance(transform().Position(), route_->front()) < reachRadius) {
    route_->erase(route_->begin());
  }
  GameObject* mark = mark_->Get();
  if (!mark) return;
  mark->SetActive(true);
  if (!route_->empty()) mark->transform().SetPosition(route_->front());
}

void RivalRoute::Plan() {
  wait_ = replanTime;
  const glm::vec3 here = transform().Position();
  GameObject* goal = nullptr;
  for (GameObject* o : FindObjectsWithTag(goalTag)) {
    if (!goal || Distance(o->transform().Position(), here) < Distance(goal->transform().Position(), here)) goal = o;
  }
  if (!goal) {
    // Without a goal the marker is put where the car stood at this plan.
    route_->clear();
    route_->push_back(here);
    return;
  }
  RoadGraph* graph = roads.Get();
  *route_ = graph ? Route(*graph, here, goal->transform().Position())
                  : std::vector<glm::vec3>{goal->transform().Position()};
  // Route can return a crossing OnFrame has just dropped: 5 m short of it, the car is still before
  // it but within the reach of 9.
  if (route_->size() > 1 && Distance(here, route_->front()) < reachRadius) route_->erase(route_->begin());
}

TARVELO_REGISTER(RivalRoute) {
  TARVELO_FIELDS(goalTag, roads, reachRadius, replanTime);
}

}  // namespace tarvelo
