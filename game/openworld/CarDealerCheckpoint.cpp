/*
 * Shows a dealer's price on its labels and makes the dealer's car the selected vehicle, through
 * GlobalValue and Prefs.
 */
#include "game/openworld/CarDealerCheckpoint.h"

#include <string>

#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/state/GlobalValue.h"
#include "game/state/StoredKeys.h"

namespace tarvelo {

void CarDealerCheckpoint::SetPriceofCar(int carPrice) {
  for (auto& text : pricetxt) {
    // Label slots left empty in the scene are skipped.
    if (text) text->SetText(std::to_string(carPrice));
  }
  CarPriceInt = carPrice;
  // The offered car becomes the selected one as soon as its price is shown.
  GlobalValue::SetSelectedVehicle(thisCarIndex);
  // Stored as well as kept in CarPriceInt, so the price can be read without a reference to this
  // dealer.
  Prefs::SetInt(StoredKeys::kCarPriceInGame, carPrice);
}

void CarDealerCheckpoint::BuyInGameCar() { GlobalValue::SetSelectedVehicle(thisCarIndex); }

TARVELO_REGISTER(CarDealerCheckpoint) {
  TARVELO_FIELDS(OnEnterEvent, OnExitEvent, StopCar, pricetxt, CarPriceInt, thisCarIndex);
  TARVELO_OPERATIONS(SetPriceofCar, BuyInGameCar);
}

}  // namespace tarvelo
