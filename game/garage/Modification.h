#pragma once
// The stored look on a player's car in the gameplay scenes: when the car is shown it sets the
// stored plate and, at the end of that frame, paints the car, fits its wheels and spoiler and
// sets its suspension and camber from the keys its garage twin saved.
//
// Each showing replaces the wheel and spoiler copies of the one before, so a car shown again
// carries one set.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "game/garage/Vehicle.h"

namespace tarvelo {

class VehicleController;

class Modification : public Component {
  TARVELO_COMPONENT(Modification)

 public:
  Customization customization;
  int selectedWheel = 0;
  int selectedSpoiler = 0;
  int selectedColor = 0;
  int selectedRimClr = 0;
  float suspensionFront = 0;
  float suspensionRear = 0;
  float camberFront = 0;
  float camberRear = 0;
  float wheelsScale = 1;
  Handle<GameObject> defaultSpoiler;
  std::vector<Handle<GameObject>> defaultWheels;
  std::vector<Handle<GameObject>> defaultBreaks;

  VehicleController* carController() const;

  void UpdateBodyColor(int clrIndex);
  void UpdateRimColor(int clrIndex);
  void UpdateWheels(int wheelIndex);
  void UpdateSpoiler(int spoilerIndex);
  void ChangeFrontSuspension(float val);
  void ChangeRearSuspension(float val);
  void ChangeFrontCamber(float val);
  void ChangeRearCamber(float val);
  void ChangeNumberPlateText(const std::string& txtToWrite);
  // The stored look, without the plate (set when the car is shown).
  void LoadCustomization();
  static bool CheckVehicle(const VehicleController* vehicle);
  void OverrideController(VehicleController* vehicle);

  Modification() = default;
  Modification(const Modification&) = default;

  void OnCreated() override;
  void OnActivated() override;

 private:
  Routine LoadAtEndOfFrame();

  Handle<VehicleController> carController_;
  Fresh<std::vector<Handle<GameObject>>> fittedWheels_;
  Fresh<Handle<GameObject>> fittedSpoiler_;
  Fresh<unsigned> loggedIndices_;
};

}  // namespace tarvelo
