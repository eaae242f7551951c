#pragma once
// A HUD fuel gauge of the player's car: a bar filled to the share of the tank left, and a warning
// shown while the car burns fuel and less than `lowShare` of it is left, before the engine dies.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/data/Color.h"
#include "kits/vehicle/PlayerCar.h"

namespace tarvelo {

class GameObject;
class Image;
class VehicleController;

class FuelDisplay : public Component {
  TARVELO_COMPONENT(FuelDisplay)

 public:
  Handle<VehicleController> car;  // empty: the car the player drives
  Handle<Image> bar;              // a filled image; its fill is the share left
  Handle<GameObject> warning;     // shown while the tank runs low
  float lowShare = 0.2f;
  Color normalColor{0.32f, 0.72f, 0.53f, 1};
  Color lowColor{0.9f, 0.22f, 0.27f, 1};

  void OnFrame() override;
  // The share of the tank the gauge shows now (0..1).
  float Shown() const { return shown_; }

 private:
  Fresh<PlayerCarWatch> watch_;
  Fresh<float> shown_{1};
};

}  // namespace tarvelo
