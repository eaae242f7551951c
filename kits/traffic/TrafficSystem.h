#pragma once
// The city traffic: cars driven along the lanes of a road graph. They keep their lane, slow for
// curves, wait their turn at junctions, keep their distance from the car ahead and stop for the
// player's car in their way. Cars that end up far from the player, or stuck, are moved to a
// free lane out of the player's sight: farther than minSpawnDistance from the player and either
// behind the camera or beyond sightDistance. How many cars drive is density (cars per kilometre
// of lane), at most maxCars.
//
// The game sets the player reference (SetPlayer) to the car it spawned; without one the traffic
// drives on, stops for nobody and spawns anywhere.
//
// Junctions: a car asks to cross when it comes within junctionApproach metres of the stop line,
// and is let through once it could still stop there. Cars through the junction at the same time
// come from the same lane; the others wait in the order they came, cars on a junction's priority
// lanes first.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "kits/traffic/RoadGraph.h"
#include "kits/traffic/TrafficCar.h"

namespace tarvelo {

class TrafficSystem : public Component {
  TARVELO_COMPONENT(TrafficSystem)
 public:
  Handle<RoadGraph> roads;                      // empty: the graph on this object, else the scene's
  std::vector<Handle<GameObject>> carTemplates;  // empty: plain box cars
  float density = 4.0f;                          // cars per kilometre of lane
  int maxCars = 40;
  Handle<Transform> player;                      // the player's car, set by the game
  Handle<Transform> alsoStopFor;                 // one more thing in the way (a parked car), or none
  Handle<Transform> viewer;                      // the camera; empty: the main camera, else the player

  // Where cars may appear and when they are taken away (metres).
  float minSpawnDistance = 40;
  float spawnRadius = 140;
  float despawnDistance = 180;
  float sightDistance = 160;
  float behindMargin = 5;      // how far behind the camera's plane a hidden spot must lie
  float spawnClearance = 12;   // free road round a new car
  int maxSpawnsPerFrame = 2;

  // Driving.
  float carLength = 4.4f;
  float carWidth = 1.9f;
  float minGap = 2.5f;          // metres kept to what is ahead when standing
  float acceleration = 2.5f;    // m/s²
  float comfortBraking = 3.5f;  // m/s² planned for
  float maxBraking = 8.0f;      // m/s² used when something appears close
  float turnGrip = 3.0f;        // m/s² of sideways acceleration taken in curves
  float junctionApproach = 25;  // metres before the stop line a car asks to cross
  float stuckTime = 20;         // seconds standing before a car is moved (out of sight)
  float aimDistance = 3;        // metres ahead a driven car aims, plus 0.4 s of travel

  // ---- Operations ----
  void SetPlayer(Transform* car) { player = car; }
  void SetPlayerObject(GameObject* car) { player = car ? &car->transform() : nullptr; }
  void ClearPlayer() { player = nullptr; }
  void SetDensity(float carsPerKm) { density = carsPerKm < 0 ? 0 : carsPerKm; }
  // Puts a car on a lane now, `along` metres from its start (scripted scenes, tests). It counts
  // toward the density like any other. Null when the lane is unusable.
  TrafficCar* SpawnAt(int lane, float along);

  // ---- Read ----
  RoadGraph* Graph() const;
  // The number of cars density asks for on this graph.
  int TargetCount() const;
  std::vector<TrafficCar*> ActiveCars() const;
  // Every car made so far, driving or parked in the pool.
  std::vector<TrafficCar*> AllCars() const;
  // True when a point is hidden from the player: far enough, and behind the camera or too far
  // to be seen. Always true with nobody watching.
  bool OutOfSight(const glm::vec3& p) const;
  // Whether the car may cross the junction it is waiting at (tests and diagnostics).
  bool MayCross(const TrafficCar& car) const { return car.mayCross; }

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDeactivated() override;

 private:
  struct Request {
    Handle<TrafficCar> car;
    int fromLane = -1;
    double arrival = 0;
    bool priority = false;
    bool granted = false;
  };
  struct JunctionState {
    std::vector<Request> requests;
  };
  struct Obstacle {
    const TrafficCar* car = nullptr;  // null: the player
    glm::vec3 center{0.0f};
    glm::vec3 forward{0, 0, 1};
    float halfLength = 0;
  };
  // Running state; a copied system starts afresh.
  struct State {
    std::vector<Handle<TrafficCar>> cars;
    std::vector<JunctionState> junctions;
    std::vector<Obstacle> obstacles;
    bool filled = false;
  };

  RoadGraph* ResolveGraph();
  Transform* Viewer() const;
  TrafficCar* MakeCar();
  void PrepareCar(TrafficCar& car);
  bool FindSpawn(const RoadGraph& g, bool initial, int& lane, float& along) const;
  void Place(TrafficCar& car, const RoadGraph& g, int lane, float along);
  void Park(TrafficCar& car);
  // A parked car, else a new one, placed on a lane and switched on; null when none can be made.
  TrafficCar* PutOnRoad(const RoadGraph& g, int lane, float along);
  void AdjustCount(RoadGraph& g);
  void UpdateJunctions(const RoadGraph& g);
  void LeaveJunction(TrafficCar& car);
  void Drive(TrafficCar& car, const RoadGraph& g, float dt);
  float PlanSpeed(TrafficCar& car, const RoadGraph& g);
  float GapAhead(const TrafficCar& car, const RoadGraph& g, bool& isPlayer) const;
  glm::vec3 Ahead(const TrafficCar& car, const RoadGraph& g, float distance) const;
  int ChooseNext(const RoadGraph& g, int lane) const;
  void Advance(TrafficCar& car, const RoadGraph& g);
  void Respawn(RoadGraph& g);
  float StopLineDistance(const TrafficCar& car, const RoadGraph& g) const;

  Fresh<State> state_;
};

}  // namespace tarvelo
