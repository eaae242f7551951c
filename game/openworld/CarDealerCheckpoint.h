#pragma once
// A car dealer in the streets: its trigger (tag "CarDealer") offers one car of the scene's car
// list at a price.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"

namespace tarvelo {

class Text;

class CarDealerCheckpoint : public Component {
  TARVELO_COMPONENT(CarDealerCheckpoint)
 public:
  SceneEvent<> OnEnterEvent;
  SceneEvent<> OnExitEvent;
  bool StopCar = false;  // the car is held 0.3 s after it drives in
  std::vector<Handle<Text>> pricetxt;
  int CarPriceInt = 0;
  int thisCarIndex = 0;  // into GameController.Cars

  void SetPriceofCar(int carPrice);
  void BuyInGameCar();
};

}  // namespace tarvelo
