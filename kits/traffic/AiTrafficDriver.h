#pragma once
// Drives a traffic car with the vehicle kit's AI car controller: it chases an aim point the
// traffic system moves along the car's path, at the speed the plan allows.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "kits/traffic/TrafficCar.h"

namespace tarvelo {

class AiCarController;

class AiTrafficDriver : public TrafficDriver {
 public:
  // For a car of the vehicle kit: its AI car controller drives it (one is added when the car
  // has none). Null for anything else.
  static std::unique_ptr<TrafficDriver> For(GameObject& car);

  AiTrafficDriver(AiCarController& ai, GameObject& car);
  void Drive(const glm::vec3& aim, float speed) override;
  float Speed() const override;
  float RideHeight() const override;
  void Placed(float speed) override;

 private:
  Handle<AiCarController> ai_;
  Handle<GameObject> car_;
  Handle<Transform> aim_;
};

}  // namespace tarvelo
