// The open-world controller's car services: fuel, the kit's repair, the car's condition, putting
// the car back on the road and buying a car at a dealer. A service paid with a reward video is
// carried out at once; the video is asked for afterwards and nothing waits for it.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/openworld/CarController.h"
#include "game/openworld/DirectionArrow.h"
#include "game/openworld/GameController.h"
#include "game/openworld/Toggles.h"
#include "game/state/GlobalValue.h"
#include "game/state/PlayerData.h"
#include "game/state/StoredKeys.h"
#include "kits/traffic/TrafficSystem.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

using toggles::SetActive;
using toggles::SetText;

namespace {

constexpr int kRepairPrice = 500;
constexpr float kResetCoolDown = 2;    // seconds between resets
constexpr float kResetMaxSpeed = 20;   // km/h

}  // namespace

// ---- Fuel ----

void GameController::RefillFuel() {
  if (VehicleController* kit = carController.Get()) kit->StopEngine();
  // The whole game stands still while the fuel menu is up.
  Time::SetTimeScale(0);
  SetActive(drive_controlls, false);
  SetActive(canvasFuel, true);
}

void GameController::FuelRefill() {
  if (VehicleController* kit = carController.Get()) {
    kit->SetUseFuelConsumption(true);
    kit->FillFuelTank();
    kit->StartEngine();
  }
  isRefilling = false;
  Time::SetTimeScale(1);
  SetActive(canvasFuel, false);
  SetActive(drive_controlls, true);
}

void GameController::WatchVideoToRefill() {
  FuelRefill();
  RequestRewardedVideo();
}

// ---- The kit's repair ----

void GameController::RepairVehicle() {
  if (VehicleController* kit = carController.Get()) {
    kit->repairNow = true;
    kit->Repair();
  }
}

void GameController::WatchVideoToRepair() {
  VehicleController* kit = carController.Get();
  if (!kit || kit->repaired) return;
  watchVideoType = WatchVideoType::Repair;
  RepairVehicle();
  RequestRewardedVideo();
}

// ---- The car's condition ----

void GameController::CarDamageRepair() {
  if (CarController* car = currentPlayer ? currentPlayer->GetComponent<CarController>() : nullptr) {
    car->TotalDamage = 100;
    SetActive(car->FlameParticles, false);
    if (VehicleController* kit = car->car_controlls.Get()) kit->SetCanControl(true);
  }
  Prefs::SetInt(StoredKeys::kTotalDamage, 100);
  if (Image* icon = DamageIcon.Get()) icon->sprite = NoDamage;
  if (Text* text = CarDamageTxt.Get()) text->SetText("100");
  SetActive(CanvasCarDamage, false);
  if (Button* fix = DamageFixBtn.Get()) fix->gameObject().SetActive(false);
}

void GameController::CarRepairByAd() {
  CarDamageRepair();
  RequestRewardedVideo();
}

void GameController::CarRepairByCoins() {
  if (Prefs::GetInt(StoredKeys::kCoins, PlayerData::currency) <= kRepairPrice) {
    // Not a silent refusal: the player is told what the repair needs.
    SetActive(repairCoinsNotice, true);
    return;
  }
  PlayerData::GetCurrency();
  PlayerData::DeductCurrency(kRepairPrice);
  CarDamageRepair();
}

// ---- Putting the car back ----

void GameController::ResetCartoStart() {
  if (!carController || carResetTime <= kResetCoolDown || !currentPlayer || !carSpawnPos) return;
  PlaceCar(*carSpawnPos);
}

void GameController::ResetCartoSamePos() {
  VehicleController* kit = carController.Get();
  if (!kit || kit->speed >= kResetMaxSpeed || carResetTime <= kResetCoolDown) return;
  carResetTime = 0;
  kit->ManualReset();
}

// ---- Buying a car at a dealer ----

void GameController::buyCarInGamewithCoins() {
  const int coins = GlobalValue::TotalCoins();
  const int price = Prefs::GetInt(StoredKeys::kCarPriceInGame, 0);
  if (coins <= price) {
    SetActive(CanvasNotEnoughCoins, true);
    return;
  }
  GlobalValue::SetTotalCoins(coins - price);
  ShowCoins();
  afterBuyCar();
}

void GameController::buyCarInGamewithAd() {
  afterBuyCar();
  RequestRewardedVideo();
}

void GameController::afterBuyCar() {
  GameObject* oldCar = currentPlayer.Get();
  if (oldCar) oldCar->SetActive(false);  // kept in the scene, hidden
  SpawnPlayerCar();
  // The player drives the new car now: fuel, resets, traffic and the contact handling follow it.
  if (GameObject* car = currentPlayer.Get(); car && car != oldCar) {
    carController = car->GetComponent<VehicleController>();
    if (VehicleController* kit = carController.Get()) kit->SetUseFuelConsumption(fuelConsumption);
    if (auto* contacts = car->GetComponent<CarController>()) CarController::ins = contacts;
  }
  // Bought on foot, the player drives off in it too.
  onFoot_ = false;
  if (TrafficSystem* traffic = trafficComponent.Get()) traffic->alsoStopFor = nullptr;
  OnCarEnterEvent.Invoke();
}

}  // namespace tarvelo
