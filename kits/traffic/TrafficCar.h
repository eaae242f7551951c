#pragma once
// One car of the city traffic. The traffic system plans its way along the road graph each
// frame (what piece it is on, where it turns next, how fast it may go) and hands that to the
// car's driver. A car whose template carries the vehicle kit's AI car controller is driven by
// it with wheels and physics; any other car glides along its path as a kinematic body.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "kits/traffic/RoadGraph.h"

namespace tarvelo {

// What moves a traffic car the way the traffic system plans.
class TrafficDriver {
 public:
  virtual ~TrafficDriver() = default;
  // Every frame: steer for `aim` (a point on the way ahead) and hold `speed` (m/s; 0 stops).
  virtual void Drive(const glm::vec3& aim, float speed) = 0;
  // Speed along the car's heading now, m/s.
  virtual float Speed() const = 0;
  // Height of the car's origin over the road when it stands on its wheels.
  virtual float RideHeight() const = 0;
  // The car was just put somewhere new, moving at `speed` along its heading.
  virtual void Placed(float speed) = 0;
};

enum class TrafficWait { None = 0, Junction = 1, Player = 2, Car = 3 };

class TrafficCar : public Component {
  TARVELO_COMPONENT(TrafficCar)
 public:
  // A car's own pace against the speed limits (set at spawn, 0.85 .. 1.1).
  float speedFactor = 1.0f;
  // Height of its origin over the road; negative: measured from its wheels or what it draws.
  float rideHeight = -1.0f;

  // ---- Read: the plan, kept by the traffic system ----
  RoadPiece piece;            // the lane it is on, or the curve it is taking
  float along = 0;            // metres along that piece
  int nextLane = -1;          // the lane it turns into at the end of its lane
  float speed = 0;            // m/s now
  float targetSpeed = 0;      // m/s the plan allows
  float gapAhead = -1;        // metres to what is in its way, -1 when clear
  TrafficWait waitingFor = TrafficWait::None;
  int junction = -1;          // the junction it asked to cross or is crossing
  bool mayCross = false;      // that junction let it through
  float stuckFor = 0;         // seconds it has wanted to go and stood
  bool kinematic = true;      // no driver of its own: the system moves it

  TrafficDriver* driver() const { return driver_->get(); }
  void SetDriver(std::unique_ptr<TrafficDriver> d) { driver_ = std::move(d); }

 private:
  // A copy (a template's car) starts without a driver; the system gives it one.
  Fresh<std::unique_ptr<TrafficDriver>> driver_;
};

}  // namespace tarvelo
