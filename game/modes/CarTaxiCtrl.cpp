/*
 * Turns a car's lasting overlap with a tagged zone into a single report to the taxi controller.
 * Each physics step in a zone fills the indicator, and the first step that finds it full hides the
 * zone, empties the indicator and reports the pickup or the drop-off. Both kinds of zone share one
 * fill amount.
 */
#include "game/modes/CarTaxiCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/modes/TaxiMissionController.h"

namespace tarvelo {

void CarTaxiCtrl::OnFirstFrame() {
  fillAmount = 0;
  if (TaxiMissionController* taxi = TaxiMissionController::ins.Get()) {
    parkImg = taxi->imgParking;
    imgParkFill = taxi->imgParkFill;
  }
}

void CarTaxiCtrl::OnTriggerStay(Collider& other) {
  GameObject& zone = other.gameObject();
  if (zone.CompareTag("Pick") && !pickPark) {
    // Tested before filling, so the report comes one step after the indicator is full: steps of
    // 0.02 s add 0.04 each, about 25 of them.
    if (fillAmount >= 1) {
      // While this is set, stay and exit events of pickup zones are ignored. ParkPicked clears it
      // for the next passenger.
      pickPark = true;
      ParkPicked(zone);
      return;
    }
    Fill();
  } else if (zone.CompareTag("Drop") && !dropPark) {
    if (fillAmount >= 1) {
      dropPark = true;
      ParkDrop(zone);
      return;
    }
    Fill();
  }
}

void CarTaxiCtrl::Fill() {
  if (GameObject* img = parkImg.Get()) img->SetActive(true);
  // Called once per physics step: half a second of steps fills it.
  fillAmount += 2 * Time::FixedDeltaTime();
  if (Image* fill = imgParkFill.Get()) fill->SetFillAmount(fillAmount);
}

void CarTaxiCtrl::OnTriggerExit(Collider& other) {
  GameObject& zone = other.gameObject();
  if ((zone.CompareTag("Pick") && !pickPark) || (zone.CompareTag("Drop") && !dropPark)) HideIndicator();
}

void CarTaxiCtrl::HideIndicator() {
  fillAmount = 0;
  if (Image* fill = imgParkFill.Get()) fill->SetFillAmount(0);
  if (GameObject* img = parkImg.Get()) img->SetActive(false);
}

void CarTaxiCtrl::ParkPicked(GameObject& zone) {
  zone.SetActive(false);
  HideIndicator();
  pickPark = false;
  if (TaxiMissionController::ins) TaxiMissionController::ins->PassengerPick();
}

void CarTaxiCtrl::ParkDrop(GameObject& zone) {
  zone.SetActive(false);
  HideIndicator();
  dropPark = false;
  if (TaxiMissionController::ins) TaxiMissionController::ins->RideComplete();
}

TARVELO_REGISTER(CarTaxiCtrl) {
  TARVELO_FIELDS(parkImg, imgParkFill, fillAmount, pickPark, dropPark, passengerSitPos);
}

}  // namespace tarvelo
