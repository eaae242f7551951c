#pragma once
// The look of a garage car: body and rim paint, wheels, spoiler, suspension, camber and plate,
// its doors and lights, its price label, and the saving and loading of its stored look. The
// garage (ShopCtrl) drives it; it sits next to the car's VehicleController.
//
// When the car is shown it makes one hidden copy of every catalogue spoiler under its mount
// (once), sets the stored plate, and at the end of that frame loads the stored look. Hidden
// again, it throws its fitted wheel copies away.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "game/garage/Vehicle.h"

namespace tarvelo {

class VehicleController;

class VehicleCustomizer : public Component {
  TARVELO_COMPONENT(VehicleCustomizer)

 public:
  // The rating bars (0..1) and the picture the garage shows for this car.
  float Topspeed = 0;
  float Acceleration = 0;
  float Handling = 0;
  float Nitro = 0;
  std::string MainDP;
  Vehicle customization;
  // Close-ups of this car the garage switches on and off.
  Handle<GameObject> PaintCamera;
  Handle<GameObject> TyreCamera;
  Handle<GameObject> NumberPlateCamera;
  Handle<GameObject> tyreTiltCamera;
  Handle<GameObject> SpoilerCamera;
  // The current choices (written by the load and by the garage, saved by the save) and the
  // numbers last loaded.
  int selectedWheel = 0;
  int selectedSpoiler = 0;
  int selectedColor = 0;
  int selectedRimClr = 0;
  float suspensionFront = 0;
  float suspensionRear = 0;
  float camberFront = 0;
  float camberRear = 0;
  float wheelsScale = 1;                       // each axis of a fitted wheel copy
  Handle<GameObject> defaultSpoiler;           // the car's own spoiler, may be empty
  std::vector<Handle<GameObject>> defaultWheels;  // the built-in wheels, one per physics wheel in order
  std::vector<Handle<GameObject>> defaultBreaks;  // their brake parts, or none

  bool doorState = false;  // doors open
  bool lightState = true;  // lights on

  VehicleController* carController() const;
  const std::vector<Handle<GameObject>>& spawnedWheels() const { return *spawnedWheels_; }
  const std::vector<Handle<GameObject>>& allSpoilers() const { return *allSpoilers_; }

  // Show a choice on the car without storing it (an index outside its list shows nothing).
  void UpdateBodyColor(int clrIndex);
  void UpdateRimColor(int clrIndex);
  void UpdateWheels(int wheelIndex);
  void UpdateSpoiler(int spoilerIndex);
  // Straight to the kit's setters for both wheels of an axle.
  void ChangeFrontSuspension(float val);
  void ChangeRearSuspension(float val);
  void ChangeFrontCamber(float val);
  void ChangeRearCamber(float val);
  // Stores the plate for every car and shows the stored text.
  void ChangeNumberPlateText(const std::string& txtToWrite);
  void ChangeDoorState();
  void ChangeLightState();
  void SaveCustomization();
  void LoadCustomization();

  // Whether a car controller is there ("Vehicle is missing!" in the log when not).
  static bool CheckVehicle(const VehicleController* vehicle);
  void OverrideController(VehicleController* vehicle);

  VehicleCustomizer() = default;
  VehicleCustomizer(const VehicleCustomizer&) = default;

  void OnCreated() override;
  void OnActivated() override;
  void OnFirstFrame() override;
  void OnDeactivated() override;

 private:
  void InitValues();
  Routine LoadAtEndOfFrame();
  void ShowPriceLabel();

  Handle<VehicleController> carController_;
  // The copies this car made: fitted wheels (thrown away when hidden), one of every spoiler.
  Fresh<std::vector<Handle<GameObject>>> spawnedWheels_;
  Fresh<std::vector<Handle<GameObject>>> allSpoilers_;
  Fresh<unsigned> loggedIndices_;  // stored indices outside their lists, each logged once
};

}  // namespace tarvelo
