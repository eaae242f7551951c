#pragma once
// The car the player drives, for the kit's pieces that follow it (camera, HUD, sound): the car a
// scene names, else the first active car with a Player driver. Cars come and go (a purchase
// swaps them), so a watch looks again, a few times a second, while it has none.
#include "engine/core/Handle.h"

namespace tarvelo {

class VehicleController;

// The first active car with a Player driver, or null.
VehicleController* FindPlayerCar();

class PlayerCarWatch {
 public:
  // `named` when it is set and active, else the player's car (looked for at most 4 times a second).
  VehicleController* Get(const Handle<VehicleController>& named);

 private:
  Handle<VehicleController> found_;
  float wait_ = 0;
};

}  // namespace tarvelo
