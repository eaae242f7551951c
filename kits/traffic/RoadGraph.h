#pragma once
// The city's roads as scene data: nodes (points on the road centre lines), lanes (one direction
// of travel from one node to another, kept to the right of the centre line) and junctions
// (nodes where cars take turns).
//
// A lane stops short of its end nodes by the node's inset (the junction radius, or bendInset at
// other nodes), and a car passes from one lane to the next on a curve through the node. At a
// junction node those curves lie inside the junction, where the traffic system lets one
// stream of cars through at a time.
//
// Positions are in the graph object's space; Build() turns them into world space (call it again
// after moving the graph or editing it).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"

namespace tarvelo {

struct RoadNode {
  glm::vec3 position{0.0f};
};

struct RoadLane {
  int from = 0;
  int to = 0;
  float offset = 1.75f;      // metres to the right of the centre line from -> to
  float speedLimit = 11.0f;  // m/s (about 40 km/h)
};

struct RoadJunction {
  int node = 0;
  float radius = 7.0f;              // the area cars cross one stream at a time
  std::vector<int> priorityLanes;   // incoming lanes that go before the others
};

// One stretch of a car's way: a lane, or the curve from a lane into the next one.
struct RoadPiece {
  int lane = -1;
  int next = -1;  // with a lane: the curve from `lane` into `next`
  bool IsTurn() const { return next >= 0; }
  bool operator==(const RoadPiece&) const = default;
};

class RoadGraph : public Component {
  TARVELO_COMPONENT(RoadGraph)
 public:
  std::vector<RoadNode> nodes;
  std::vector<RoadLane> lanes;
  std::vector<RoadJunction> junctions;
  float bendInset = 3.0f;  // metres lanes stop short of nodes that are no junction

  void OnCreated() override { Build(); }

  // Recomputes the world-space geometry. Lanes naming a missing node (or the same node twice)
  // are left out of every route and logged.
  void Build();
  bool Built() const { return geo_->built; }

  bool LaneUsable(int lane) const;
  // Lanes leaving where `lane` ends, without the way straight back unless it is the only one.
  const std::vector<int>& NextLanes(int lane) const;
  // The junction at the node where `lane` ends, -1 when there is none.
  int JunctionAtEnd(int lane) const;
  // The junction at the node where `lane` starts, -1 when there is none.
  int JunctionAtStart(int lane) const;
  float TotalLaneLength() const;  // metres, usable lanes only

  // Geometry of a piece: its length, and the point and unit direction `s` metres along it
  // (clamped to the piece).
  float Length(const RoadPiece& piece) const;
  glm::vec3 PointAt(const RoadPiece& piece, float s) const;
  glm::vec3 DirectionAt(const RoadPiece& piece, float s) const;
  // How far along `piece` the point nearest `p` lies.
  float Project(const RoadPiece& piece, const glm::vec3& p) const;
  // Where a lane's usable part starts and ends, and its direction.
  glm::vec3 LaneStart(int lane) const;
  glm::vec3 LaneEnd(int lane) const;
  glm::vec3 LaneDirection(int lane) const;
  // How sharp the curve from `lane` into `next` is: 0 straight on, 1 a right angle, 2 a U-turn.
  float TurnSharpness(int lane, int next) const;

 private:
  struct LaneGeo {
    bool usable = false;
    glm::vec3 start{0.0f}, end{0.0f}, dir{0, 0, 1};
    float length = 0;
    std::vector<int> next;
    int junctionAtEnd = -1, junctionAtStart = -1;
  };
  // Cubic curve from one lane's end into the next lane's start, with a table of arc lengths.
  struct Turn {
    int lane = -1, next = -1;
    glm::vec3 p[4];
    static constexpr int kSamples = 12;
    float arc[kSamples + 1] = {};
    float sharpness = 0;
  };
  const Turn* FindTurn(int lane, int next) const;
  static glm::vec3 Bezier(const Turn& t, float u);
  static glm::vec3 BezierTangent(const Turn& t, float u);
  static float ParamAt(const Turn& t, float s);

  struct Geometry {
    std::vector<LaneGeo> lanes;
    std::vector<std::vector<Turn>> turns;  // by lane, one per next lane
    float total = 0;
    bool built = false;
  };
  Fresh<Geometry> geo_;  // a copy builds its own
};

}  // namespace tarvelo
