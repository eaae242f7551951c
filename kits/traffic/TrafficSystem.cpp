/*
 * Keeps a number of cars on the road graph and moves them along it. Each frame fixes the car
 * count, records where cars and the player stand, settles who may cross the junctions, then plans
 * and moves each car, and last brings cars that are far, stuck or lost back elsewhere. The steps
 * share the state_ lists and the plan fields on TrafficCar, so their order matters. Cars without a
 * driver are set on their path directly; driven ones get an aim point and a speed, and their
 * progress is read back from where they are.
 */
#include "kits/traffic/TrafficSystem.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "kits/traffic/AiTrafficDriver.h"

namespace tarvelo {

TARVELO_ENUM(TrafficWait, "None", "Junction", "Player", "Car");

TARVELO_REGISTER(TrafficCar) {
  TARVELO_FIELDS(speedFactor, rideHeight);
}

TARVELO_REGISTER(TrafficSystem) {
  TARVELO_FIELDS(roads, carTemplates, density, maxCars, player, alsoStopFor, viewer, minSpawnDistance, spawnRadius,
                 despawnDistance, sightDistance, behindMargin, spawnClearance, maxSpawnsPerFrame, carLength,
                 carWidth, minGap, acceleration, comfortBraking, maxBraking, turnGrip, junctionApproach,
                 stuckTime, aimDistance);
  t.Operation("SetPlayer", &TrafficSystem::SetPlayerObject);  // the object form of SetPlayer
  TARVELO_OPERATIONS(ClearPlayer, SetDensity);
  t.Range("maxCars", &TrafficSystem::maxCars, 0, 500);  // each car is a template copy
}

namespace {

// Stands for no limit or no stop line, so it can be compared with real speeds and distances.
constexpr float kFar = 1e9f;
// Standing still means slower than this (m/s).
constexpr float kStanding = 0.3f;
// A driven car this far off its path has lost it.
constexpr float kLostDistance = 12.0f;

// Yaw is counted from +Z, so heading +X gives 90 degrees. A climbing direction gives a negative
// pitch.
glm::quat Heading(const glm::vec3& dir) {
  const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
  const float pitch = -glm::degrees(std::asin(std::clamp(dir.y, -1.0f, 1.0f)));
  return Transform::FromEuler({pitch, yaw, 0});
}

float SegmentDistance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Clamped to the segment's ends; a segment without length is treated as the point a.
  const float f = len2 > 1e-9f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * f));
}

const std::array<Color, 8> kPaint = {Color(0.75f, 0.12f, 0.10f), Color(0.12f, 0.30f, 0.70f), Color(0.92f, 0.92f, 0.90f),
                                     Color(0.15f, 0.15f, 0.17f), Color(0.95f, 0.75f, 0.10f), Color(0.20f, 0.55f, 0.25f),
                                     Color(0.55f, 0.57f, 0.60f), Color(0.45f, 0.20f, 0.50f)};

// How far what a car draws reaches below its origin (every primitive mesh spans half a unit
// each way, the capsule a whole one).
float DrawnDepth(GameObject& car) {
  const glm::vec3 origin = car.transform().Position();
  const glm::quat inv = glm::inverse(car.transform().Rotation());
  // Starting at 0 means a car drawn wholly above its origin gives 0, not a negative depth.
  float lowest = 0;
  for (MeshRenderer* r : car.GetComponentsInChildren<MeshRenderer>(true)) {
    const float half = r->mesh == MeshKind::Capsule ? 1.0f : 0.5f;
    const glm::mat4& m = r->transform().LocalToWorld();
    for (int i = 0; i < 8; ++i) {
      // The three bits of i choose the sign on each axis, giving the eight corners of the mesh's
      // box.
      const glm::vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? half : -half, i & 4 ? 0.5f : -0.5f);
      // Only the car's place and rotation are undone, not its scale, so the depth stays in world
      // metres and a car on a slope measures the same.
      const glm::vec3 local = inv * (glm::vec3(m * glm::vec4(corner, 1)) - origin);
      lowest = std::min(lowest, local.y);
    }
  }
  return -lowest;
}

float LaneSpeed(const RoadGraph& g, int lane) {
  // Pace for an unknown lane index, so the plan still has a finite speed.
  if (lane < 0 || static_cast<size_t>(lane) >= g.lanes.size()) return 8.0f;
  return std::max(g.lanes[static_cast<size_t>(lane)].speedLimit, 0.0f);
}

}  // namespace

// ---- Lookups ----

RoadGraph* TrafficSystem::Graph() const { return roads.Get(); }

RoadGraph* TrafficSystem::ResolveGraph() {
  RoadGraph* g = roads.Get();
  if (!g) {
    g = gameObject().GetComponent<RoadGraph>();
    if (!g) g = FindObjectOfType<RoadGraph>();
    // Remembered, so the search through the scene is not repeated while this graph exists.
    roads = g;
  }
  // The graph may not have been created yet when traffic first asks for it.
  if (g && !g->Built()) g->Build();
  return g;
}

int TrafficSystem::TargetCount() const {
  const RoadGraph* g = roads.Get();
  if (!g || !g->Built()) return 0;
  // Density is cars per kilometre of usable lane: 10 over 2500 m asks for 25 cars, before the
  // maxCars cap.
  const double wanted = std::max(0.0f, density) * g->TotalLaneLength() / 1000.0;
  return std::clamp(static_cast<int>(std::lround(wanted)), 0, std::max(maxCars, 0));
}

std::vector<TrafficCar*> TrafficSystem::ActiveCars() const {
  std::vector<TrafficCar*> out;
  for (const auto& h : state_->cars) {
    TrafficCar* c = h.Get();
    if (c && c->gameObject().activeInHierarchy() && !c->gameObject().IsBeingDestroyed()) out.push_back(c);
  }
  return out;
}

std::vector<TrafficCar*> TrafficSystem::AllCars() const {
  std::vector<TrafficCar*> out;
  for (const auto& h : state_->cars) {
    // Parked cars are included, which is how PutOnRoad finds one to use again.
    if (TrafficCar* c = h.Get()) out.push_back(c);
  }
  return out;
}

Transform* TrafficSystem::Viewer() const {
  if (Transform* v = viewer.Get()) return v;
  if (Camera* cam = Camera::Main()) return &cam->transform();
  return player.Get();
}

bool TrafficSystem::OutOfSight(const glm::vec3& p) const {
  // Close to the player nothing counts as hidden, even behind the camera.
  if (Transform* pl = player.Get(); pl && glm::length(p - pl->Position()) < minSpawnDistance) return false;
  Transform* v = Viewer();
  if (!v) return true;
  const glm::vec3 eye = v->Position();
  if (glm::length(p - eye) >= sightDistance) return true;
  // Behind the viewer by more than behindMargin, measured along its view direction. Points to the
  // side or just behind still count as seen.
  return glm::dot(p - eye, v->Forward()) < -behindMargin;
}

// ---- Cars ----

TrafficCar* TrafficSystem::MakeCar() {
  Scene* scene = gameObject().scene();
  if (!scene) return nullptr;
  // Parked cars stay in this list, so the count gives new cars further numbers and paints.
  const size_t made = state_->cars.size();
  GameObject* o = nullptr;
  std::vector<GameObject*> templates;
  for (const auto& h : carTemplates) {
    if (GameObject* t = h.Get()) templates.push_back(t);
  }
  if (!templates.empty()) {
    o = Instantiate(*templates[static_cast<size_t>(Random::Range(0, static_cast<int>(templates.size())))], &transform());
  } else {
    // A plain box car: body, cabin and wheels in one of a few paints.
    o = scene->Create("Traffic Car", &gameObject());
    // Stays inactive while it is built; PutOnRoad switches it on once it has a place.
    o->SetActive(false);
    const Color paint = kPaint[made % kPaint.size()];
    auto part = [&](const char* name, MeshKind kind, glm::vec3 at, glm::vec3 size, Color c) {
      GameObject* p = scene->Create(name, o);
      p->transform().SetLocalPosition(at);
      p->transform().SetLocalScale(size);
      auto* r = p->AddComponent<MeshRenderer>();
      r->mesh = kind;
      r->material.color = c;
      return r;
    };
    part("Body", MeshKind::Box, {0, 0.75f, 0}, {carWidth, 0.8f, carLength}, paint)->blobShadow = true;
    part("Cabin", MeshKind::Box, {0, 1.4f, -0.25f}, {carWidth * 0.86f, 0.55f, carLength * 0.5f},
         Color(paint.r * 0.6f, paint.g * 0.6f, paint.b * 0.6f));
    const float wx = carWidth * 0.5f - 0.15f, wz = carLength * 0.5f - 0.8f;
    for (const glm::vec3 w : {glm::vec3(-wx, 0.35f, wz), glm::vec3(wx, 0.35f, wz), glm::vec3(-wx, 0.35f, -wz),
                              glm::vec3(wx, 0.35f, -wz)}) {
      part("Wheel", MeshKind::Wheel, w, {0.3f, 0.7f, 0.7f}, Color(0.08f, 0.08f, 0.08f));
    }
    auto* box = o->AddComponent<BoxCollider>();
    box->center = {0, 0.8f, 0};
    box->size = {carWidth, 1.3f, carLength};
    auto* rb = o->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->mass = 1200;
  }
  if (!o) return nullptr;
  // Numbered, so scripts and logs can tell the cars apart.
  o->name = (templates.empty() ? std::string("Traffic Car") : o->name) + " " + std::to_string(made + 1);
  TrafficCar* car = o->GetComponent<TrafficCar>();
  // A template need not carry the component; one that does keeps its own settings, such as
  // rideHeight.
  if (!car) car = o->AddComponent<TrafficCar>();
  PrepareCar(*car);
  state_->cars.emplace_back(car);
  return car;
}

void TrafficSystem::PrepareCar(TrafficCar& car) {
  car.speedFactor = Random::Range(0.85f, 1.1f);
  GameObject& o = car.gameObject();
  // A driver is tried first, since the same object must not be both steered by physics and set on
  // its path.
  if (auto driver = AiTrafficDriver::For(o)) {
    car.kinematic = false;
    // A height given by the template wins; a negative one is measured here once and kept for later
    // uses of the car.
    if (car.rideHeight < 0) car.rideHeight = driver->RideHeight();
    car.SetDriver(std::move(driver));
    return;
  }
  car.kinematic = true;
  if (car.rideHeight < 0) car.rideHeight = DrawnDepth(o);
  Rigidbody* rb = o.GetComponent<Rigidbody>();
  // A car with colliders but no body gets one, so that it moves as a kinematic body rather than as
  // fixed geometry.
  if (!rb && o.GetComponentInChildren<Collider>(true)) rb = o.AddComponent<Rigidbody>();
  if (rb) rb->isKinematic = true;  // glides on its path; what it meets does not push it off
}

int TrafficSystem::ChooseNext(const RoadGraph& g, int lane) const {
  const std::vector<int>& options = g.NextLanes(lane);
  // No way on: the car keeps -1 and PlanSpeed brings it to a stand before the lane's end.
  if (options.empty()) return -1;
  return options[static_cast<size_t>(Random::Range(0, static_cast<int>(options.size())))];
}

void TrafficSystem::Place(TrafficCar& car, const RoadGraph& g, int lane, float along) {
  // Must come before the new piece is set, so a request at the old junction does not go on
  // blocking others.
  LeaveJunction(car);
  car.piece = {lane, -1};
  car.along = along;
  car.nextLane = ChooseNext(g, lane);
  // Starts at 60 percent of its own pace: 6.6 m/s on an 11 m/s lane with a factor of 1.
  car.speed = LaneSpeed(g, lane) * car.speedFactor * 0.6f;
  car.targetSpeed = car.speed;
  car.gapAhead = -1;
  car.stuckFor = 0;
  car.waitingFor = TrafficWait::None;
  // A car on wheels is let down onto the road from a hand's breadth above it.
  const glm::vec3 pos = g.PointAt(car.piece, along) + glm::vec3(0, car.rideHeight + (car.kinematic ? 0.0f : 0.05f), 0);
  Physics::Teleport(car.gameObject(), pos, Heading(g.DirectionAt(car.piece, along)));
  // Told after the teleport, because the driver sets the velocity along the car's new heading.
  if (TrafficDriver* d = car.driver()) d->Placed(car.speed);
}

void TrafficSystem::Park(TrafficCar& car) {
  // A parked car must give up its right to cross, or the other streams would wait for it.
  LeaveJunction(car);
  car.gameObject().SetActive(false);
}

bool TrafficSystem::FindSpawn(const RoadGraph& g, bool initial, int& lane, float& along) const {
  const float half = carLength * 0.5f;
  Transform* pl = player.Get();
  const glm::vec3 centre = pl ? pl->Position() : glm::vec3(0.0f);
  // Lanes long enough to hold a car, and within reach of the player when there is one.
  std::vector<int> candidates;
  std::vector<float> weights;
  float total = 0;
  for (int i = 0; i < static_cast<int>(g.lanes.size()); ++i) {
    if (!g.LaneUsable(i)) continue;
    const float len = g.Length({i, -1});
    // The extra metre leaves half a metre free beyond each bumper, which the range for s below
    // relies on.
    if (len < carLength + 1) continue;
    if (pl && SegmentDistance(centre, g.LaneStart(i), g.LaneEnd(i)) > spawnRadius) continue;
    candidates.push_back(i);
    weights.push_back(len);
    total += len;
  }
  if (candidates.empty()) return false;
  const std::vector<TrafficCar*> active = ActiveCars();
  // The first fill may come nearer to the player, down to three car lengths if that is less than
  // minSpawnDistance.
  const float nearest = initial ? std::min(minSpawnDistance, carLength * 3) : minSpawnDistance;
  for (int attempt = 0; attempt < 40; ++attempt) {
    // Picks lanes in proportion to length. With lanes of 30 and 70 m, a pick of 50 passes the
    // first with 20 left over and lands in the second.
    float pick = Random::Range(0.0f, total);
    size_t k = 0;
    while (k + 1 < candidates.size() && pick > weights[k]) pick -= weights[k++];
    const int l = candidates[k];
    const float len = weights[k];
    // With a 4 m car on a 20 m lane the centre falls between 2.5 and 17.5 m.
    const float s = Random::Range(half + 0.5f, std::max(half + 0.5f, len - half - 0.5f));
    const glm::vec3 p = g.PointAt({l, -1}, s);
    if (pl) {
      const float d = glm::length(p - centre);
      if (d > spawnRadius || d < nearest) continue;
    }
    if (!initial && !OutOfSight(p)) continue;
    bool clear = true;
    for (TrafficCar* c : active) {
      // Distance between the car's origin and the road point, whichever lane the other car is on,
      // so opposite lanes count too.
      if (glm::length(c->transform().Position() - p) < spawnClearance) {
        clear = false;
        break;
      }
    }
    if (!clear) continue;
    lane = l;
    along = s;
    return true;
  }
  // Forty random tries failed; callers leave it for another frame rather than search on.
  return false;
}

void TrafficSystem::AdjustCount(RoadGraph& g) {
  const int target = TargetCount();
  std::vector<TrafficCar*> active = ActiveCars();
  int count = static_cast<int>(active.size());
  // The first fill happens before anyone has seen the street: all at once, anywhere.
  int budget = state_->filled ? std::max(maxSpawnsPerFrame, 0) : INT_MAX;
  const bool initial = !state_->filled;
  // Set even if no spot is found, so cars missing after the first fill come in a few per frame and
  // out of sight.
  state_->filled = true;
  while (count < target && budget > 0) {
    int lane = -1;
    float along = 0;
    if (!FindSpawn(g, initial, lane, along)) break;
    if (!PutOnRoad(g, lane, along)) break;
    ++count;
    --budget;
  }
  if (count <= target) return;
  // Fewer wanted: the cars nobody sees go, the farthest first.
  Transform* pl = player.Get();
  const glm::vec3 centre = pl ? pl->Position() : glm::vec3(0.0f);
  std::sort(active.begin(), active.end(), [&](TrafficCar* a, TrafficCar* b) {
    return glm::length(a->transform().Position() - centre) > glm::length(b->transform().Position() - centre);
  });
  for (TrafficCar* c : active) {
    if (count <= target) break;
    // Cars in view stay, so the count may remain above the target until they can go unseen.
    if (!OutOfSight(c->transform().Position())) continue;
    Park(*c);
    --count;
  }
}

TrafficCar* TrafficSystem::SpawnAt(int lane, float along) {
  RoadGraph* g = ResolveGraph();
  if (!g || !g->LaneUsable(lane)) return nullptr;
  // This may be called before the first frame has sized the junction list, and a size mismatch
  // would leave requests without a place.
  if (state_->junctions.size() != g->junctions.size()) state_->junctions.assign(g->junctions.size(), {});
  // The caller chooses the spot: neither sight nor clearance to other cars is checked here.
  return PutOnRoad(*g, lane, std::clamp(along, 0.0f, g->Length({lane, -1})));
}

// A parked car is used again before a new one is made.
TrafficCar* TrafficSystem::PutOnRoad(const RoadGraph& g, int lane, float along) {
  TrafficCar* car = nullptr;
  for (TrafficCar* c : AllCars()) {
    // activeSelf, not the hierarchy: cars that are off only because a parent is off are not
    // parked.
    if (!c->gameObject().activeSelf()) {
      car = c;
      break;
    }
  }
  if (!car) car = MakeCar();
  if (!car) return nullptr;
  // Placed while still inactive, so a reused car does not appear at its old spot first.
  Place(*car, g, lane, along);
  car->gameObject().SetActive(true);
  return car;
}

// ---- Junctions ----

void TrafficSystem::LeaveJunction(TrafficCar& car) {
  // Also withdraws a permission already given, which frees the junction for other lanes. Calling
  // it for a car with no request changes nothing but the flags.
  if (car.junction >= 0 && static_cast<size_t>(car.junction) < state_->junctions.size()) {
    std::erase_if(state_->junctions[static_cast<size_t>(car.junction)].requests,
                  [&](const Request& r) { return r.car.Get() == &car; });
  }
  car.junction = -1;
  car.mayCross = false;
}

float TrafficSystem::StopLineDistance(const TrafficCar& car, const RoadGraph& g) const {
  if (car.piece.IsTurn() || g.JunctionAtEnd(car.piece.lane) < 0) return kFar;
  // From the front bumper to a line half a metre before the lane's end: on a 50 m lane, a 4 m car
  // at 40 has 7.5 m left. Negative once it is over the line.
  return g.Length(car.piece) - 0.5f - (car.along + carLength * 0.5f);
}

void TrafficSystem::UpdateJunctions(const RoadGraph& g) {
  const double now = Time::TimeSinceStart();
  // Cars that come near a junction ask to cross it.
  for (TrafficCar* car : ActiveCars()) {
    // One request at a time: a car still listed at the last junction asks at the next only after
    // clearing it.
    if (car->junction >= 0 || car->piece.IsTurn()) continue;
    const int j = g.JunctionAtEnd(car->piece.lane);
    if (j < 0 || static_cast<size_t>(j) >= state_->junctions.size()) continue;
    if (StopLineDistance(*car, g) > junctionApproach) continue;
    const auto& pri = g.junctions[static_cast<size_t>(j)].priorityLanes;
    Request r;
    r.car = car;
    r.fromLane = car->piece.lane;
    r.arrival = now;
    r.priority = std::find(pri.begin(), pri.end(), car->piece.lane) != pri.end();
    state_->junctions[static_cast<size_t>(j)].requests.push_back(r);
    car->junction = j;
    car->mayCross = false;
  }
  for (size_t j = 0; j < state_->junctions.size(); ++j) {
    auto& requests = state_->junctions[j].requests;
    // Gone, moved elsewhere, or through and clear of the junction: off the list.
    std::erase_if(requests, [&](const Request& r) {
      TrafficCar* c = r.car.Get();
      if (!c || !c->gameObject().activeInHierarchy() || c->junction != static_cast<int>(j)) return true;
      // Off the curve is not enough: the tail must be out too, so the car keeps its grant until it
      // is a car length into the new lane.
      const bool cleared = !c->piece.IsTurn() && c->piece.lane != r.fromLane &&
                           (g.JunctionAtStart(c->piece.lane) != static_cast<int>(j) || c->along > carLength);
      if (cleared) {
        c->junction = -1;
        c->mayCross = false;
      }
      return cleared;
    });
    // Priority lanes first, then by arrival; the stable sort keeps list order for cars that
    // arrived in the same frame.
    std::stable_sort(requests.begin(), requests.end(), [](const Request& a, const Request& b) {
      if (a.priority != b.priority) return a.priority;
      return a.arrival < b.arrival;
    });
    std::vector<int> pendingPriority;
    for (Request& r : requests) {
      if (r.granted) continue;
      // The handle still points to a car here, since the erase above dropped requests whose car is
      // gone.
      TrafficCar& c = *r.car.Get();
      // Let through only once it could still stop at the line, so it does not hold the
      // junction while far away.
      const float reach = c.speed * c.speed / (2 * std::max(comfortBraking, 0.1f)) + 3.0f;
      // At 10 m/s with comfortBraking 2.5 the reach is 100 / 5 + 3 = 23 m. A priority car beyond
      // its reach is not granted yet, but its lane is noted so that cars without priority let it
      // go first.
      if (StopLineDistance(c, g) > reach) {
        if (r.priority) pendingPriority.push_back(r.fromLane);
        continue;
      }
      bool blocked = false;
      for (const Request& o : requests) {
        // Cars from the same lane may follow one another through; any other lane waits until the
        // granted ones have cleared, even if their curves would not meet.
        if (o.granted && o.fromLane != r.fromLane) blocked = true;
      }
      if (!r.priority) {
        for (int lane : pendingPriority) {
          if (lane != r.fromLane) blocked = true;
        }
      }
      if (blocked) break;  // the first in line waits, and so does everyone after it
      r.granted = true;
      c.mayCross = true;
    }
  }
}

// ---- Driving ----

glm::vec3 TrafficSystem::Ahead(const TrafficCar& car, const RoadGraph& g, float distance) const {
  RoadPiece p = car.piece;
  // Measured from the start of the current piece, with each piece's length taken off on the way:
  // 47 m along a 50 m lane, looking 7 m ahead lands 4 m into the curve.
  float s = car.along + distance;
  int next = car.nextLane;
  for (int i = 0; i < 3; ++i) {
    const float len = g.Length(p);
    if (s <= len) return g.PointAt(p, s);
    RoadPiece q;
    if (!p.IsTurn()) {
      if (next < 0) break;
      q = {p.lane, next};
      next = -1;
    } else {
      q = {p.next, -1};
    }
    s -= len;
    p = q;
  }
  // Past what is planned: straight on.
  const float len = g.Length(p);
  return g.PointAt(p, len) + g.DirectionAt(p, len) * std::max(0.0f, s - len);
}

float TrafficSystem::GapAhead(const TrafficCar& car, const RoadGraph& g, bool& isPlayer) const {
  isPlayer = false;
  const float half = carLength * 0.5f;
  // Half a car, the gap to keep, the braking distance and 8 m to spare. For a 4 m car with minGap
  // 2, at 10 m/s and comfortBraking 2.5, that is 2 + 2 + 20 + 8 = 32 m.
  const float sense = half + minGap + car.speed * car.speed / (2 * std::max(comfortBraking, 0.1f)) + 8.0f;
  const glm::vec3 here = car.transform().Position();
  std::vector<const Obstacle*> near;
  for (const Obstacle& o : state_->obstacles) {
    if (o.car == &car) continue;
    // A cheap first cut by distance, so the walk along the path tests just the few obstacles that
    // could matter.
    if (glm::length(o.center - here) <= sense + o.halfLength + half) near.push_back(&o);
  }
  if (near.empty()) return -1;
  const float corridor = carWidth + 0.2f;  // both half widths and a little air
  const glm::vec3 lift(0, car.rideHeight, 0);
  // Follows the planned way in steps of a metre from the front bumper, so a car round the bend
  // counts and one straight ahead of a turning car may not.
  for (float d = half; d <= sense; d += 1.0f) {
    const glm::vec3 p = Ahead(car, g, d) + lift;
    for (const Obstacle* o : near) {
      // The obstacle is taken as a line along its length, so a car standing crosswise blocks with
      // its full length.
      const glm::vec3 a = o->center - o->forward * o->halfLength, b = o->center + o->forward * o->halfLength;
      if (SegmentDistance(p, a, b) < corridor) {
        // An entry without a car is the player or the alsoStopFor object; both are reported as the
        // player.
        isPlayer = o->car == nullptr;
        return d - half;
      }
    }
  }
  return -1;
}

namespace {
float TurnSpeed(const RoadGraph& g, int lane, int next, float grip) {
  const float sharp = g.TurnSharpness(lane, next);
  // Nearly straight curves set no limit, which also keeps tiny angles from giving huge radii.
  if (sharp < 0.15f) return kFar;
  const float angle = sharp * 3.14159265f / 2;
  const float chord = glm::length(g.LaneStart(next) - g.LaneEnd(lane));
  // Radius of the circle with this chord and turning angle. A right angle over 10 m gives about
  // 7.1 m, and with a grip of 4 the speed is the root of 28.3, about 5.3 m/s.
  const float radius = chord / (2 * std::max(std::sin(angle / 2), 0.05f));
  return std::max(2.0f, std::sqrt(grip * radius));
}
}  // namespace

float TrafficSystem::PlanSpeed(TrafficCar& car, const RoadGraph& g) {
  const float brake = std::max(comfortBraking, 0.1f);
  const float half = carLength * 0.5f;
  // A car on wheels stops less exactly than one on rails: it plans to stand a little farther off.
  const float margin = car.kinematic ? 0.0f : 1.5f;
  // Starts from the lane's limit at the car's own pace; the steps below can only lower it.
  float v = LaneSpeed(g, car.piece.IsTurn() ? car.piece.next : car.piece.lane) * car.speedFactor;
  car.waitingFor = TrafficWait::None;
  if (car.piece.IsTurn()) {
    v = std::min(v, TurnSpeed(g, car.piece.lane, car.piece.next, turnGrip));
  } else {
    const float toEnd = g.Length(car.piece) - car.along;
    if (car.nextLane >= 0) {
      const float vt = TurnSpeed(g, car.piece.lane, car.nextLane, turnGrip);
      // The fastest speed from which comfortable braking still reaches the curve's speed in time:
      // with 5 m/s for the curve, braking 2.5 and 15 m to go, the root of 25 + 75 is 10 m/s.
      if (vt < kFar) v = std::min(v, std::sqrt(vt * vt + 2 * brake * std::max(0.0f, toEnd)));
    } else {
      v = std::min(v, std::sqrt(2 * brake * std::max(0.0f, toEnd - half - 0.5f)));  // a dead end
    }
    if (g.JunctionAtEnd(car.piece.lane) >= 0 && !car.mayCross) {
      const float d = StopLineDistance(car, g) - margin;
      // Within 5 cm of the line, or past it, the plan is a full stop, which also keeps the root
      // from a negative distance.
      const float vs = d > 0.05f ? std::sqrt(2 * brake * d) : 0.0f;
      if (vs < v) {
        v = vs;
        car.waitingFor = TrafficWait::Junction;
      }
    }
  }
  bool isPlayer = false;
  car.gapAhead = GapAhead(car, g, isPlayer);
  if (car.gapAhead >= 0) {
    const float room = car.gapAhead - minGap - margin;
    const float vo = room > 0 ? std::sqrt(2 * brake * room) : 0.0f;
    // The reason goes with the tightest limit, so a car ahead replaces the junction as what this
    // car waits for when it demands a lower speed.
    if (vo < v) {
      v = vo;
      car.waitingFor = isPlayer ? TrafficWait::Player : TrafficWait::Car;
    }
  }
  return v;
}

void TrafficSystem::Advance(TrafficCar& car, const RoadGraph& g) {
  // A driven car switches a little before the end, where its projection stops moving.
  const float early = car.kinematic ? 0.0f : 0.25f;
  // Several short pieces may be passed in one frame; the limit of four ends the loop even when
  // pieces have no length.
  for (int i = 0; i < 4; ++i) {
    const float len = g.Length(car.piece);
    // For driven cars the half-length test matters on pieces under half a metre, where switching
    // 0.25 m early would skip much of the piece.
    if (car.along < len - early || (early > 0 && car.along < len * 0.5f)) return;
    const float over = std::max(0.0f, car.along - len);
    if (!car.piece.IsTurn()) {
      // Without permission the car stays on its lane, held at the end, even if it rolled over the
      // stop line.
      if (car.nextLane < 0 || (g.JunctionAtEnd(car.piece.lane) >= 0 && !car.mayCross)) {
        car.along = std::min(car.along, len);
        return;
      }
      car.piece = {car.piece.lane, car.nextLane};
    } else {
      const int lane = car.piece.next;
      car.piece = {lane, -1};
      // Chosen on entering the lane, so the whole lane is there to slow down for the coming curve.
      car.nextLane = ChooseNext(g, lane);
    }
    // The distance beyond the old piece carries over, so a car does not lose ground at the joints.
    car.along = over;
  }
}

void TrafficSystem::Drive(TrafficCar& car, const RoadGraph& g, float dt) {
  const float target = PlanSpeed(car, g);
  car.targetSpeed = target;
  if (car.kinematic) {
    // Speeds up gently but may brake up to maxBraking, harder than the comfortable braking the
    // plan counts on.
    if (target > car.speed) car.speed = std::min(target, car.speed + acceleration * dt);
    else car.speed = std::max(target, car.speed - maxBraking * dt);
    // Never into what is ahead, never over a stop line it was not let across.
    if (car.gapAhead >= 0 && car.gapAhead < minGap * 0.6f) car.speed = 0;
    float step = car.speed * dt;
    if (!car.mayCross && !car.piece.IsTurn() && g.JunctionAtEnd(car.piece.lane) >= 0) {
      // The last guard at the line: braking may come too late, but the step is cut so the front
      // does not cross.
      step = std::min(step, std::max(0.0f, StopLineDistance(car, g)));
    }
    car.along += step;
    Advance(car, g);
    car.transform().SetPositionAndRotation(g.PointAt(car.piece, car.along) + glm::vec3(0, car.rideHeight, 0),
                                           Heading(g.DirectionAt(car.piece, car.along)));
    // A step cut short at the line shows up as a lower speed, so the next plan and stuckFor see
    // that the car stood.
    if (dt > 0) car.speed = std::min(car.speed, step / dt);
  } else if (TrafficDriver* d = car.driver()) {
    // Physics moves this car, so its progress is read from its real position before the pieces are
    // switched.
    car.along = g.Project(car.piece, car.transform().Position());
    Advance(car, g);
    car.speed = d->Speed();
    // The aim moves farther out with speed: with aimDistance 6 and 10 m/s it lies 10 m ahead,
    // which steadies the steering.
    d->Drive(Ahead(car, g, aimDistance + std::max(car.speed, 0.0f) * 0.4f), target);
  }
  // Counts standing for whatever reason, waiting at a junction or behind the player included; any
  // faster frame resets it.
  car.stuckFor = car.speed < kStanding ? car.stuckFor + dt : 0.0f;
}

void TrafficSystem::Respawn(RoadGraph& g) {
  Transform* pl = player.Get();
  int budget = std::max(maxSpawnsPerFrame, 0);
  for (TrafficCar* car : ActiveCars()) {
    if (budget <= 0) return;
    const glm::vec3 pos = car->transform().Position();
    const bool far = pl && glm::length(pos - pl->Position()) > despawnDistance;
    const bool stuck = car->stuckFor > stuckTime;
    const glm::vec3 onPath = g.PointAt(car->piece, car->along) + glm::vec3(0, car->rideHeight, 0);
    // Cars set on their path cannot stray from it, so this test is for driven ones.
    const bool lost = !car->kinematic && glm::length(pos - onPath) > kLostDistance;
    if (!far && !stuck && !lost) continue;
    // Even a stuck or lost car is left alone while it can be seen.
    if (!OutOfSight(pos)) continue;
    int lane = -1;
    float along = 0;
    if (!FindSpawn(g, false, lane, along)) return;  // no free hidden spot this frame
    Place(*car, g, lane, along);
    --budget;
  }
}

// ---- Frame ----

void TrafficSystem::OnFirstFrame() { ResolveGraph(); }

void TrafficSystem::OnFrame() {
  RoadGraph* g = ResolveGraph();
  if (!g) return;
  std::erase_if(state_->cars, [](const Handle<TrafficCar>& h) { return !h; });
  // Old requests make no sense for a different set of junctions; cars still holding an index are
  // put right when they leave or clear.
  if (state_->junctions.size() != g->junctions.size()) state_->junctions.assign(g->junctions.size(), {});
  const float dt = Time::DeltaTime();

  // Comes before the obstacle list, so cars put on the road in this frame are seen by the others
  // at once.
  AdjustCount(*g);

  state_->obstacles.clear();
  const std::vector<TrafficCar*> active = ActiveCars();
  const float half = carLength * 0.5f;
  // Positions are taken once before anyone moves, so the plans do not depend on how far earlier
  // cars in the list have driven this frame.
  for (TrafficCar* c : active) state_->obstacles.push_back({c, c->transform().Position(), c->transform().Forward(), half});
  if (Transform* pl = player.Get(); pl && pl->gameObject().activeInHierarchy()) {
    // The player is given a car's half length along its heading, whatever it really is.
    state_->obstacles.push_back({nullptr, pl->Position(), pl->Forward(), half});
  }
  if (Transform* parked = alsoStopFor.Get(); parked && parked->gameObject().activeInHierarchy()) {
    state_->obstacles.push_back({nullptr, parked->Position(), parked->Forward(), half});
  }

  // Before the cars drive, as PlanSpeed and Advance read the permissions given here.
  UpdateJunctions(*g);
  for (TrafficCar* c : active) {
    if (c->piece.lane < 0 || !g->LaneUsable(c->piece.lane)) {
      // Its lane is gone (the graph was edited): start it afresh somewhere.
      int lane = -1;
      float along = 0;
      // Asks as for the first fill, so the spot may be in view; if none is found the car stands
      // until another frame.
      if (FindSpawn(*g, true, lane, along)) Place(*c, *g, lane, along);
      continue;
    }
    Drive(*c, *g, dt);
  }
  Respawn(*g);
}

void TrafficSystem::OnDeactivated() {
  // The lists and the cars' own flags are cleared together; a car still marked as waiting would
  // not ask again once traffic is switched back on.
  for (auto& j : state_->junctions) j.requests.clear();
  for (TrafficCar* c : AllCars()) {
    c->junction = -1;
    c->mayCross = false;
  }
}

}  // namespace tarvelo
