/*
 * Turns nodes, lanes and junctions into world-space lane segments and the curves that join them,
 * then answers questions about points, lengths and headings along them. Build works in two passes:
 * the first places the lanes, the second links each usable lane to those that follow it and shapes
 * the curves between. The lookups read that stored result, not the editable lists, so edits show
 * up after another Build. Distances along a curve go through its arc length table.
 */
#include "kits/traffic/RoadGraph.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace tarvelo {

TARVELO_REGISTER(RoadNode) { TARVELO_FIELDS(position); }

TARVELO_REGISTER(RoadLane) {
  TARVELO_FIELDS(from, to, offset, speedLimit);
}

TARVELO_REGISTER(RoadJunction) {
  TARVELO_FIELDS(node, radius, priorityLanes);
}

TARVELO_REGISTER(RoadGraph) {
  TARVELO_FIELDS(nodes, lanes, junctions, bendInset);
  TARVELO_OPERATIONS(Build);
}

namespace {

// NextLanes returns a reference, so unusable lanes need a lasting empty list to refer to.
const std::vector<int> kNone;

// Heading on the ground plane with unit length; a vertical or zero vector gives +Z instead of a
// division by zero.
glm::vec3 Flat(const glm::vec3& v) {
  glm::vec3 f(v.x, 0, v.z);
  const float l = glm::length(f);
  return l > 1e-6f ? f / l : glm::vec3(0, 0, 1);
}

}  // namespace

void RoadGraph::Build() {
  geo_->lanes.assign(lanes.size(), {});
  geo_->turns.assign(lanes.size(), {});
  geo_->total = 0;
  const int nodeCount = static_cast<int>(nodes.size());
  std::vector<int> junctionAt(nodes.size(), -1);
  for (size_t j = 0; j < junctions.size(); ++j) {
    const int n = junctions[j].node;
    // When several junctions name the same node, the first one keeps it.
    if (n >= 0 && n < nodeCount && junctionAt[static_cast<size_t>(n)] < 0) junctionAt[static_cast<size_t>(n)] = static_cast<int>(j);
  }
  auto world = [&](int n) { return transform().TransformPoint(nodes[static_cast<size_t>(n)].position); };
  auto inset = [&](int n) {
    const int j = junctionAt[static_cast<size_t>(n)];
    return j >= 0 ? std::max(junctions[static_cast<size_t>(j)].radius, 0.0f) : std::max(bendInset, 0.0f);
  };

  for (size_t i = 0; i < lanes.size(); ++i) {
    const RoadLane& l = lanes[i];
    LaneGeo& g = geo_->lanes[i];
    if (l.from < 0 || l.from >= nodeCount || l.to < 0 || l.to >= nodeCount || l.from == l.to) {
      Log::Warn("RoadGraph ", gameObject().Path(), ": lane ", i, " names nodes ", l.from, " and ", l.to,
                ", which is no road; left out");
      continue;
    }
    const glm::vec3 a = world(l.from), b = world(l.to);
    const float full = glm::length(b - a);
    // Nodes at practically the same spot give no direction to divide out; the lane stays unusable.
    if (full < 1e-3f) continue;
    g.dir = (b - a) / full;
    // Up crossed with the heading points to the right: a lane running along +Z is shifted towards
    // +X.
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), Flat(g.dir)));
    // Each inset takes at most 40 percent of the road, so the ends cannot pass each other: 10 m
    // between two junctions of radius 7 loses 4 m at each end and keeps 2 m.
    const float in0 = std::min(inset(l.from), full * 0.4f), in1 = std::min(inset(l.to), full * 0.4f);
    g.start = a + g.dir * in0 + right * l.offset;
    g.end = b - g.dir * in1 + right * l.offset;
    g.length = glm::length(g.end - g.start);
    g.usable = true;
    g.junctionAtEnd = junctionAt[static_cast<size_t>(l.to)];
    g.junctionAtStart = junctionAt[static_cast<size_t>(l.from)];
    geo_->total += g.length;
  }
  // A second pass, because linking needs the usable flag and start point of lanes later in the
  // list.
  for (size_t i = 0; i < lanes.size(); ++i) {
    LaneGeo& g = geo_->lanes[i];
    if (!g.usable) continue;
    int back = -1;
    for (size_t k = 0; k < lanes.size(); ++k) {
      if (!geo_->lanes[k].usable || lanes[k].from != lanes[i].to) continue;
      if (lanes[k].to == lanes[i].from) back = static_cast<int>(k);
      else g.next.push_back(static_cast<int>(k));
    }
    if (g.next.empty() && back >= 0) g.next.push_back(back);  // a dead end: turn round
    for (int k : g.next) {
      const LaneGeo& n = geo_->lanes[static_cast<size_t>(k)];
      Turn t;
      t.lane = static_cast<int>(i);
      t.next = k;
      const glm::vec3 d1 = Flat(g.dir), d2 = Flat(n.dir);
      // The angle in right angles, measured on the flattened headings so a slope does not count as
      // a bend.
      t.sharpness = std::acos(std::clamp(glm::dot(d1, d2), -1.0f, 1.0f)) / (3.14159265f / 2);
      // For a U-turn between lanes offset 1.75 m the chord is 3.5 m; 40 percent would be 1.4 m, so
      // the 2.5 m minimum applies.
      const float chord = glm::length(n.start - g.end);
      // A third of the chord keeps a straight run even; a U-turn needs room to swing round.
      const float reach = t.sharpness < 0.2f ? chord / 3 : std::max(chord * 0.4f, t.sharpness > 1.5f ? 2.5f : 0.0f);
      t.p[0] = g.end;
      // The inner control points lie along the lanes' own directions, so a car leaves one lane and
      // enters the next without a jump in heading.
      t.p[1] = g.end + g.dir * reach;
      t.p[2] = n.start - n.dir * reach;
      t.p[3] = n.start;
      glm::vec3 prev = t.p[0];
      for (int s = 1; s <= Turn::kSamples; ++s) {
        const glm::vec3 q = Bezier(t, static_cast<float>(s) / Turn::kSamples);
        // Running total of the straight steps between samples; the last entry serves as the
        // curve's length.
        t.arc[s] = t.arc[s - 1] + glm::length(q - prev);
        prev = q;
      }
      geo_->turns[i].push_back(t);
    }
  }
  geo_->built = true;
}

// The bounds come from the built geometry, so lanes added since the last Build are not usable yet.
bool RoadGraph::LaneUsable(int lane) const {
  return lane >= 0 && static_cast<size_t>(lane) < geo_->lanes.size() && geo_->lanes[static_cast<size_t>(lane)].usable;
}

const std::vector<int>& RoadGraph::NextLanes(int lane) const {
  return LaneUsable(lane) ? geo_->lanes[static_cast<size_t>(lane)].next : kNone;
}

int RoadGraph::JunctionAtEnd(int lane) const {
  return LaneUsable(lane) ? geo_->lanes[static_cast<size_t>(lane)].junctionAtEnd : -1;
}

int RoadGraph::JunctionAtStart(int lane) const {
  return LaneUsable(lane) ? geo_->lanes[static_cast<size_t>(lane)].junctionAtStart : -1;
}

float RoadGraph::TotalLaneLength() const { return geo_->total; }

glm::vec3 RoadGraph::LaneStart(int lane) const {
  return LaneUsable(lane) ? geo_->lanes[static_cast<size_t>(lane)].start : glm::vec3(0.0f);
}
glm::vec3 RoadGraph::LaneEnd(int lane) const {
  return LaneUsable(lane) ? geo_->lanes[static_cast<size_t>(lane)].end : glm::vec3(0.0f);
}
glm::vec3 RoadGraph::LaneDirection(int lane) const {
  return LaneUsable(lane) ? geo_->lanes[static_cast<size_t>(lane)].dir : glm::vec3(0, 0, 1);
}

const RoadGraph::Turn* RoadGraph::FindTurn(int lane, int next) const {
  if (!LaneUsable(lane)) return nullptr;
  for (const Turn& t : geo_->turns[static_cast<size_t>(lane)]) {
    if (t.next == next) return &t;
  }
  // No curve: next does not follow this lane, or the way back was left out because others exist.
  return nullptr;
}

float RoadGraph::TurnSharpness(int lane, int next) const {
  const Turn* t = FindTurn(lane, next);
  return t ? t->sharpness : 0.0f;
}

glm::vec3 RoadGraph::Bezier(const Turn& t, float u) {
  const float v = 1 - u;
  return v * v * v * t.p[0] + 3 * v * v * u * t.p[1] + 3 * v * u * u * t.p[2] + u * u * u * t.p[3];
}

glm::vec3 RoadGraph::BezierTangent(const Turn& t, float u) {
  const float v = 1 - u;
  return 3 * v * v * (t.p[1] - t.p[0]) + 6 * v * u * (t.p[2] - t.p[1]) + 3 * u * u * (t.p[3] - t.p[2]);
}

// Equal steps of the curve parameter are not equal distances, so metres are looked up in the table
// and interpolated. If arc[3] is 2 and arc[4] is 3, then s = 2.5 gives 3.5 / 12, about 0.29.
float RoadGraph::ParamAt(const Turn& t, float s) {
  if (s <= 0) return 0;
  if (s >= t.arc[Turn::kSamples]) return 1;
  int i = 1;
  while (i < Turn::kSamples && t.arc[i] < s) ++i;
  const float span = t.arc[i] - t.arc[i - 1];
  const float f = span > 1e-6f ? (s - t.arc[i - 1]) / span : 0.0f;
  return (static_cast<float>(i - 1) + f) / Turn::kSamples;
}

float RoadGraph::Length(const RoadPiece& piece) const {
  if (piece.IsTurn()) {
    const Turn* t = FindTurn(piece.lane, piece.next);
    return t ? t->arc[Turn::kSamples] : 0.0f;
  }
  return LaneUsable(piece.lane) ? geo_->lanes[static_cast<size_t>(piece.lane)].length : 0.0f;
}

glm::vec3 RoadGraph::PointAt(const RoadPiece& piece, float s) const {
  if (piece.IsTurn()) {
    const Turn* t = FindTurn(piece.lane, piece.next);
    return t ? Bezier(*t, ParamAt(*t, s)) : LaneEnd(piece.lane);
  }
  if (!LaneUsable(piece.lane)) return glm::vec3(0.0f);
  const LaneGeo& g = geo_->lanes[static_cast<size_t>(piece.lane)];
  return g.start + g.dir * std::clamp(s, 0.0f, g.length);
}

glm::vec3 RoadGraph::DirectionAt(const RoadPiece& piece, float s) const {
  if (piece.IsTurn()) {
    const Turn* t = FindTurn(piece.lane, piece.next);
    if (!t) return LaneDirection(piece.lane);
    const glm::vec3 d = BezierTangent(*t, std::clamp(ParamAt(*t, s), 0.001f, 0.999f));
    const float l = glm::length(d);
    // Lanes that meet in a single point leave a curve without length or tangent; the next lane's
    // heading stands in.
    return l > 1e-6f ? d / l : LaneDirection(piece.next);
  }
  return LaneDirection(piece.lane);
}

float RoadGraph::Project(const RoadPiece& piece, const glm::vec3& p) const {
  if (piece.IsTurn()) {
    const Turn* t = FindTurn(piece.lane, piece.next);
    if (!t) return 0;
    // Tests the straight steps between the curve samples and keeps the nearest, so the result is
    // as fine as the arc table.
    float best = 1e30f, bestS = 0;
    glm::vec3 a = t->p[0];
    for (int i = 1; i <= Turn::kSamples; ++i) {
      const glm::vec3 b = Bezier(*t, static_cast<float>(i) / Turn::kSamples);
      const glm::vec3 ab = b - a;
      const float len2 = glm::dot(ab, ab);
      const float f = len2 > 1e-9f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
      const float d = glm::length(p - (a + ab * f));
      if (d < best) {
        best = d;
        bestS = t->arc[i - 1] + f * (t->arc[i] - t->arc[i - 1]);
      }
      a = b;
    }
    return bestS;
  }
  if (!LaneUsable(piece.lane)) return 0;
  const LaneGeo& g = geo_->lanes[static_cast<size_t>(piece.lane)];
  // A point before the start or beyond the end gives 0 or the full length, so the result stops
  // moving at the ends.
  return std::clamp(glm::dot(p - g.start, g.dir), 0.0f, g.length);
}

}  // namespace tarvelo
