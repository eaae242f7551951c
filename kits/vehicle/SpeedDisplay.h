#pragma once
// A HUD read-out of the player's car's speed: whole km/h in a text.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "kits/vehicle/PlayerCar.h"

namespace tarvelo {

class Text;
class VehicleController;

class SpeedDisplay : public Component {
  TARVELO_COMPONENT(SpeedDisplay)

 public:
  Handle<VehicleController> car;  // empty: the car the player drives
  Handle<Text> text;              // empty: the Text on this object

  void OnCreated() override;
  void OnFrame() override;

 private:
  Fresh<PlayerCarWatch> watch_;
};

}  // namespace tarvelo
