/*
 * Applies look choices, given as list indices, to a garage car and moves them between the selected
 * fields and the stored look. Activation prepares the spoiler copies and the plate at once, then
 * loads the stored look at the end of the frame through the same Update methods that preview a
 * choice. Those methods change the car but not the selected fields, so a caller has to write the
 * field itself before SaveCustomization for the choice to be kept. CarLook does the painting and
 * wheel fitting, while this class holds the list of wheel copies to destroy.
 */
#include "game/garage/VehicleCustomizer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Text3D.h"
#include "game/garage/CarLook.h"
#include "game/garage/ListEntry.h"
#include "game/sound/SoundManager.h"
#include "kits/tween/Tweens.h"
#include "kits/vehicle/Bounds.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

VehicleController* VehicleCustomizer::carController() const { return carController_.Get(); }

bool VehicleCustomizer::CheckVehicle(const VehicleController* vehicle) {
  if (vehicle) return true;
  Log::Error("Vehicle is missing!");
  return false;
}

void VehicleCustomizer::OverrideController(VehicleController* vehicle) { CheckVehicle(vehicle); }

// ---- life ----

void VehicleCustomizer::OnCreated() {
  // Looked up once, on the same game object. The handle can be empty, so each later use tests it
  // first.
  carController_ = gameObject().GetComponent<VehicleController>();
  doorState = false;
  lightState = true;
  spawnedWheels_->clear();
  allSpoilers_->clear();
  if (!customization.rimColor) customization.rimColor = LoadResource<PaintCatalog>("Customization/Rim_Colors");
}

void VehicleCustomizer::OnActivated() {
  InitValues();
  StartRoutine(LoadAtEndOfFrame());
}

void VehicleCustomizer::InitValues() {
  // A filled list is kept across activations, so showing the car again makes no second set of
  // copies. If the catalogue was not there, the list is still empty and the next activation tries
  // again.
  if (allSpoilers_->empty()) {
    if (const SpoilerCatalog* catalog = SpoilerCatalog::Instance()) {
      for (const ChangableSpoilers& entry : catalog->spoilers) {
        GameObject* copy = entry.spoiler ? Instantiate(*entry.spoiler, customization.spoilerContainer.Get()) : nullptr;
        if (copy) copy->SetActive(false);
        allSpoilers_->push_back(copy);  // an entry without a template keeps its index, empty
      }
    }
  }
  // Set here as well as in the load, so the plate does not wait for the end of the frame.
  if (Text3D* plate = customization.txtNumPlate.Get()) plate->SetText(StoredPlate());
}

Routine VehicleCustomizer::LoadAtEndOfFrame() {
  // Until this wait is over the selected fields still hold their earlier values; the load then
  // overwrites whatever was set in between.
  co_await Wait::EndOfFrame();
  LoadCustomization();
}

void VehicleCustomizer::OnFirstFrame() { ShowPriceLabel(); }

void VehicleCustomizer::ShowPriceLabel() {
  Text3D* label = customization.PriceTag.Get();
  if (!label) return;
  // Only the flag and the stored key: a car for 0 coins still shows its price until the garage
  // has evaluated it.
  const bool forSale = !customization.owned && Prefs::GetInt(customization.PrefKey, 0) <= 0;
  // With the owned flag off and a stored value of 0 or none, the price shows; the flag alone, or a
  // stored 1, is enough for "Car Owned".
  label->SetText(forSale ? std::to_string(customization.price) + " $ " : "Car Owned");
}

// Only the wheels go. The spoiler copies stay for the next activation, whose load fits the stored
// wheels again.
void VehicleCustomizer::OnDeactivated() { CarLook::DestroyAll(*spawnedWheels_); }

// ---- showing a choice ----

void VehicleCustomizer::UpdateBodyColor(int clrIndex) {
  // Body and spoiler materials go into one call with the same index and property, which keeps the
  // spoiler in the body colour.
  CarLook::PaintBody(customization.bodyColors, clrIndex, customization.bodyMat.get(), customization.spoilerMat.get(),
                     customization.bodyClrProp);
}

void VehicleCustomizer::UpdateRimColor(int clrIndex) {
  CarLook::PaintRims(customization.rimColor, clrIndex, customization.rimMat.get(), customization.rimClrProp);
}

void VehicleCustomizer::UpdateWheels(int wheelIndex) {
  if (VehicleController* car = carController_.Get()) {
    // The list goes along so that the copies made here are the ones OnDeactivated destroys.
    CarLook::FitWheels(*car, wheelIndex, defaultWheels, defaultBreaks, wheelsScale, customization.applyWheelRedius,
                       *spawnedWheels_);
  }
}

void VehicleCustomizer::UpdateSpoiler(int spoilerIndex) {
  // Every copy is hidden first, so whatever was shown before, at most one copy is visible
  // afterwards.
  for (Handle<GameObject>& s : *allSpoilers_) {
    if (s) s->SetActive(false);
  }
  // Index 0 shows the car's own spoiler, together with copy 0 if that entry has one. Index 2 hides
  // the own spoiler and shows copy 2; index -1 leaves both kinds hidden.
  if (GameObject* own = defaultSpoiler.Get()) own->SetActive(spoilerIndex == 0);
  if (const Handle<GameObject>* copy = Entry(*allSpoilers_, spoilerIndex); copy && *copy) (*copy)->SetActive(true);
}

// ---- suspension, camber, plate ----

void VehicleCustomizer::ChangeFrontSuspension(float val) {
  // This and the three setters below change the car only. The suspension and camber fields keep
  // the numbers last loaded, and the save is handed the car instead of those fields.
  if (VehicleController* car = carController_.Get()) car->SetFrontSuspensionDistances(val);
}
void VehicleCustomizer::ChangeRearSuspension(float val) {
  if (VehicleController* car = carController_.Get()) car->SetRearSuspensionDistances(val);
}
void VehicleCustomizer::ChangeFrontCamber(float val) {
  if (VehicleController* car = carController_.Get()) car->SetFrontCambers(val);
}
void VehicleCustomizer::ChangeRearCamber(float val) {
  if (VehicleController* car = carController_.Get()) car->SetRearCambers(val);
}

void VehicleCustomizer::ChangeNumberPlateText(const std::string& txtToWrite) {
  // Stored before the label is set, because the label reads the text back through StoredPlate()
  // and would otherwise show the previous plate.
  Prefs::SetString(std::string(LookKeys::kNumberPlate), txtToWrite);
  if (Text3D* plate = customization.txtNumPlate.Get()) plate->SetText(StoredPlate());
}

// ---- doors and lights ----

void VehicleCustomizer::ChangeDoorState() {
  const bool wasOpen = doorState;
  // Flipped at once, not when the swing ends, so a call made in mid-swing already aims for the
  // opposite position.
  doorState = !doorState;
  SoundManager::Ins()->PlaySoundFX(wasOpen ? "DoorClose" : "DoorOpen");
  // Closed means a local rotation of zero for both doors. With the default axis of (0, 45, 0) the
  // left door opens to 45 about y and the right one to -45.
  const glm::vec3 open = doorState ? customization.doorAxis : glm::vec3(0);
  if (Transform* left = customization.leftDoor.Get()) {
    Tweens::LocalRotate(*left, open, customization.doorAnimTime)->SetEase(Ease::InOutQuad);
  }
  if (Transform* right = customization.rightDoor.Get()) {
    Tweens::LocalRotate(*right, -open, customization.doorAnimTime)->SetEase(Ease::InOutQuad);
  }
}

void VehicleCustomizer::ChangeLightState() {
  // OnCreated sets the flag to true without touching the lights object, so that object has to
  // start active for the first call to switch it off.
  lightState = !lightState;
  if (GameObject* lights = customization.lights.Get()) lights->SetActive(lightState);
}

// ---- the stored look ----

void VehicleCustomizer::SaveCustomization() {
  VehicleController* car = carController_.Get();
  if (!CheckVehicle(car)) return;
  SaveLook(customization.PrefKey, selectedWheel, selectedSpoiler, selectedColor, selectedRimClr, *car);
}

void VehicleCustomizer::LoadCustomization() {
  VehicleController* car = carController_.Get();
  if (!CheckVehicle(car)) return;
  const StoredLook look =
      ShownChoices(ReadLook(customization.PrefKey, *car), customization.PrefKey, customization.bodyColors,
                   customization.rimColor, *loggedIndices_);
  // The fields take the look as ShownChoices returns it, so a later save writes these indices and
  // not the ones read from the store.
  selectedColor = look.color;
  selectedWheel = look.wheel;
  selectedSpoiler = look.spoiler;
  selectedRimClr = look.rimColor;
  suspensionFront = look.suspensionFront;
  suspensionRear = look.suspensionRear;
  camberFront = look.camberFront;
  camberRear = look.camberRear;
  if (Text3D* plate = customization.txtNumPlate.Get()) plate->SetText(StoredPlate());
  UpdateBodyColor(selectedColor);
  UpdateWheels(selectedWheel);
  UpdateSpoiler(selectedSpoiler);
  UpdateRimColor(selectedRimClr);
  ApplySuspension(*car, look);
}

TARVELO_REGISTER(VehicleCustomizer) {
  TARVELO_FIELDS(Topspeed, Acceleration, Handling, Nitro, MainDP, customization, PaintCamera, TyreCamera,
                 NumberPlateCamera, tyreTiltCamera, SpoilerCamera, selectedWheel, selectedSpoiler, selectedColor,
                 selectedRimClr, suspensionFront, suspensionRear, camberFront, camberRear, wheelsScale,
                 defaultSpoiler, defaultWheels, defaultBreaks);
  TARVELO_OPERATIONS(UpdateBodyColor, UpdateRimColor, UpdateWheels, UpdateSpoiler, ChangeFrontSuspension,
                     ChangeRearSuspension, ChangeFrontCamber, ChangeRearCamber, ChangeNumberPlateText,
                     ChangeDoorState, ChangeLightState, SaveCustomization, LoadCustomization);
}

}  // namespace tarvelo
