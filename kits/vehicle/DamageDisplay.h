#pragma once
// Shows an object (a repair button, a warning) while the player's car carries the kit's damage
// (dents from knocks) and hides it once the car is repaired.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "kits/vehicle/PlayerCar.h"

namespace tarvelo {

class GameObject;
class VehicleController;

class DamageDisplay : public Component {
  TARVELO_COMPONENT(DamageDisplay)

 public:
  Handle<VehicleController> car;          // empty: the car the player drives
  Handle<GameObject> shownWhileDamaged;

  void OnFrame() override;

 private:
  Fresh<PlayerCarWatch> watch_;
};

}  // namespace tarvelo
