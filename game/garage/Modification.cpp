/*
 * Puts the saved look on the car this component sits on, working through the CarLook helpers and
 * the vehicle controller. OnCreated finds the controller; an activation then sets the plate at
 * once and starts a routine that calls LoadCustomization when the frame ends. LoadCustomization
 * copies the stored choices into the public fields and hands them to the same Update methods that
 * are registered as operations. The wheel and spoiler copies are remembered between calls, so that
 * a new choice can take the old one's place.
 */
#include "game/garage/Modification.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Text3D.h"
#include "game/garage/CarLook.h"
#include "game/garage/ListEntry.h"
#include "game/garage/VehicleCustomizer.h"
#include "kits/vehicle/Bounds.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

VehicleController* Modification::carController() const { return carController_.Get(); }

// LoadCustomization dereferences the car once this returns true, so the check has to turn down
// null.
bool Modification::CheckVehicle(const VehicleController* vehicle) { return VehicleCustomizer::CheckVehicle(vehicle); }
void Modification::OverrideController(VehicleController* vehicle) { CheckVehicle(vehicle); }

void Modification::OnCreated() { carController_ = gameObject().GetComponent<VehicleController>(); }

void Modification::OnActivated() {
  if (Text3D* plate = customization.txtNumPlate.Get()) plate->SetText(StoredPlate());
  StartRoutine(LoadAtEndOfFrame());
}

Routine Modification::LoadAtEndOfFrame() {
  co_await Wait::EndOfFrame();
  LoadCustomization();
}

void Modification::UpdateBodyColor(int clrIndex) {
  CarLook::PaintBody(customization.bodyColors, clrIndex, customization.bodyMat.get(), customization.spoilerMat.get(),
                     customization.bodyClrProp);
}

void Modification::UpdateRimColor(int clrIndex) {
  CarLook::PaintRims(customization.rimColor, clrIndex, customization.rimMat.get(), customization.rimClrProp);
}

void Modification::UpdateWheels(int wheelIndex) {
  // Copies of an earlier showing go with the rest, or a car shown again would wear two sets.
  if (VehicleController* car = carController_.Get()) {
    CarLook::FitWheels(*car, wheelIndex, defaultWheels, defaultBreaks, wheelsScale, customization.applyWheelRedius,
                       *fittedWheels_);
  }
}

void Modification::UpdateSpoiler(int spoilerIndex) {
  // Index 0 stands for the car's own spoiler. With entries 0 and 2 in the catalogue, going from 0
  // to 2 hides it and adds a copy of entry 2; going back to 0 shows it again and removes that
  // copy.
  if (GameObject* own = defaultSpoiler.Get()) own->SetActive(spoilerIndex == 0);
  const SpoilerCatalog* catalog = SpoilerCatalog::Instance();
  const ChangableSpoilers* entry = catalog ? Entry(catalog->spoilers, spoilerIndex) : nullptr;
  if (!entry) return;
  if (GameObject* old = fittedSpoiler_->Get()) Destroy(old);
  *fittedSpoiler_ = entry->spoiler ? Instantiate(*entry->spoiler, customization.spoilerContainer.Get()) : nullptr;
}

// Changes the car only: suspensionFront and the stored look keep their values. The three methods
// below work the same way.
void Modification::ChangeFrontSuspension(float val) {
  if (VehicleController* car = carController_.Get()) car->SetFrontSuspensionDistances(val);
}
void Modification::ChangeRearSuspension(float val) {
  if (VehicleController* car = carController_.Get()) car->SetRearSuspensionDistances(val);
}
void Modification::ChangeFrontCamber(float val) {
  if (VehicleController* car = carController_.Get()) car->SetFrontCambers(val);
}
void Modification::ChangeRearCamber(float val) {
  if (VehicleController* car = carController_.Get()) car->SetRearCambers(val);
}

// Stored first, because the plate is filled from StoredPlate() and not from the argument. The key
// carries no car name, so cars share one plate text.
void Modification::ChangeNumberPlateText(const std::string& txtToWrite) {
  Prefs::SetString(std::string(LookKeys::kNumberPlate), txtToWrite);
  if (Text3D* plate = customization.txtNumPlate.Get()) plate->SetText(StoredPlate());
}

void Modification::LoadCustomization() {
  VehicleController* car = carController_.Get();
  if (!CheckVehicle(car)) return;
  // The public fields and the Update calls below both take what ShownChoices returns, so the
  // numbers in the fields match what is put on the car.
  const StoredLook look =
      ShownChoices(ReadLook(customization.PrefKey, *car), customization.PrefKey, customization.bodyColors,
                   customization.rimColor, *loggedIndices_);
  selectedColor = look.color;
  selectedWheel = look.wheel;
  selectedSpoiler = look.spoiler;
  selectedRimClr = look.rimColor;
  suspensionFront = look.suspensionFront;
  suspensionRear = look.suspensionRear;
  camberFront = look.camberFront;
  camberRear = look.camberRear;
  UpdateBodyColor(selectedColor);
  UpdateWheels(selectedWheel);
  UpdateSpoiler(selectedSpoiler);
  UpdateRimColor(selectedRimClr);
  ApplySuspension(*car, look);
}

TARVELO_REGISTER(Modification) {
  TARVELO_FIELDS(customization, selectedWheel, selectedSpoiler, selectedColor, selectedRimClr, suspensionFront,
                 suspensionRear, camberFront, camberRear, wheelsScale, defaultSpoiler, defaultWheels, defaultBreaks);
  TARVELO_OPERATIONS(UpdateBodyColor, UpdateRimColor, UpdateWheels, UpdateSpoiler, ChangeFrontSuspension,
                     ChangeRearSuspension, ChangeFrontCamber, ChangeRearCamber, ChangeNumberPlateText,
                     LoadCustomization);
}

}  // namespace tarvelo
