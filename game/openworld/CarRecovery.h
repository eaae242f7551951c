#pragma once
// Puts the player's car back on the road when it cannot go on by itself: fallen below the
// world, sunk in the water (outside a mission; a mission's water ends the mission, which places
// the car itself), or lying on its roof or side for a few seconds. The car is set on the
// nearest lane of the road graph, facing along it, at rest. The car is `car` when set, else the
// open world's player car, else the career level's.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class RoadGraph;

class CarRecovery : public Component {
  TARVELO_COMPONENT(CarRecovery)
 public:
  Handle<RoadGraph> roads;
  Handle<GameObject> car;    // the car looked after; empty: the player's (city or career)
  float lowestHeight = -20;  // below this the car has left the world
  float waterHeight = -1;    // the car's origin below this: it is in the water
  float sunkTime = 2;        // seconds in the water before it is put back
  float flippedTime = 3;     // seconds on its roof or side, nearly still

  void OnFrame() override;
  // Sets the car on the lane nearest to it; false when there is no road to put it on.
  bool PutBack(GameObject& target);

 private:
  Fresh<float> inWater_;
  Fresh<float> flipped_;
};

}  // namespace tarvelo
