#pragma once
// The garage: the cars on show, their ratings, buying them with coins or for a rewarded video,
// the car to drive and the way out to the career or the open world (ShopCtrl.cpp); and the
// part lists, previews, buying parts, suspension, camber and plate of the car on show
// (ShopCtrlParts.cpp).
//
// The cars are `vehicles`, indexed by the car number the game stores as the selected car. Only
// the car on show is active: the buttons that change it hide every car first, and the garage
// shows the stored car when it opens.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "game/garage/Item.h"
#include "game/garage/ShopButton.h"

namespace tarvelo {

class Button;
class Image;
class InputField;
class Slider;
class Text;
class VehicleController;
class VehicleCustomizer;

class ShopCtrl : public Component {
  TARVELO_COMPONENT(ShopCtrl)

 public:
  bool isTesting = false;  // the balance becomes 100000 when the garage opens
  std::vector<Handle<GameObject>> vehicles;
  int currentVehicle = 0;   // the car on show
  int selectedVehicle = 0;  // the last car on show that was owned
  int currentClr = 0, selectedClr = 0;
  int currentRimClr = 0, selectedRimClr = 0;
  int currentWheel = 0, selectedWheel = 0;
  int currentSpoiler = 0, selectedSpoiler = 0;
  int watchVideoReward = 1000;
  Handle<Text> txtPriceCar;
  Handle<Text> txtPriceItem;
  Handle<Text> txtTotalCoins;
  Handle<Text> txtPriceOnDialogue;
  Handle<GameObject> PlayBtnCarSelectoin;
  Handle<GameObject> buyCarUI;
  Handle<GameObject> buyNotEnough;
  Handle<GameObject> btnSpoilers;
  Handle<GameObject> buyItemUI;
  Handle<GameObject> buyItemCoin;
  Handle<GameObject> buyItemVideo;
  Handle<GameObject> TalkBtn;
  Handle<GameObject> dealwithSellerpnl;
  Handle<GameObject> customizationBtn;
  std::vector<Handle<Button>> TabSelect;  // blocked for a second after each car change
  Handle<InputField> inputNumPlate;
  Handle<GameObject> btnColorPrefab;
  Handle<Transform> colorBtnsContainer;
  Handle<GameObject> btnRimClrPrefab;
  Handle<Transform> rimBtnsContainer;
  Handle<GameObject> btnWheelPrefab;
  Handle<Transform> wheelBtnsContainer;
  Handle<GameObject> btnSpoilerPrefab;
  Handle<Transform> spoilerBtnsContainer;
  Handle<Slider> sliderFrontSuspension;
  Handle<Slider> sliderRearSuspension;
  Handle<Slider> sliderFrontCamber;
  Handle<Slider> sliderRearCamber;
  Handle<Image> TopSpeed;
  Handle<Image> Acceleration;
  Handle<Image> Handling;
  Handle<Image> Nitro;
  Handle<Image> MainDpImage;
  Item clickedItem;
  ShopButtonType clickedBtnType = ShopButtonType::Color;

  VehicleCustomizer* vehicleCustomizer() const;
  VehicleController* activeVehicleController() const;
  // The list buttons on show, in catalogue order.
  const std::vector<Handle<GameObject>>& spawnHolder() const { return *spawnHolder_; }

  // ---- cars (bound to buttons) ----
  void VehicleSelect(int CarNo);
  void NextVhcl();
  void PrevVhcl();
  void OpenCloseDoors();
  void LightOnOff();
  void Buy();
  void BuyCarByWatchVideo();
  void WatchVideoForCurrency();
  void PlayLevel();
  void LastSelectedVehicle();
  void StartCareerMode();
  void StartOpenWorldMode();
  // The stunt tracks run in a scene of their own, reached through the loading screen.
  void StartStuntsMode();
  // ---- cars, shared with the parts ----
  void UpdateValues();
  void SpecsUpdate();
  void SpawnVehicle();
  bool CheckIfVehiclePurchased(const Item& shopItem);
  Routine DelayVehicleChangeButton(float time);

  // ---- parts (bound to tabs and panel buttons) ----
  void ShowBodyColors();
  void ShowRimColor();
  void ShowWheels();
  void ShowSpoilers();
  void ShowSuspension();
  void ShowCamber();
  void BuyItem();
  void BuyItemByWatchVideo();
  void Reset();
  void Apply();
  void SetNumPlate();
  void CameraChangetoColor(bool isOn);
  void CameraChangetoSpoiler(bool isOn);
  void CameraChangetoNumberplate(bool isOn);
  void CameraChangetoWheel(bool isOn);
  void CameraChangetoSuspension(bool isOn);
  // ---- parts, called by the list buttons, sliders and the plate field ----
  void ShopButtonClicked(int index, ShopButtonType btnType);
  void ColorButtonClicked(int index);
  void RimColorButtonClick(int index);
  void WheelButtonClicked(int index);
  void SpoilerButtonClicked(int index);
  void BuyOptions(bool isPurchased);
  bool CheckIfPartPurchased(const Item& shopItem);
  void SaveBoughtItem();
  void RefreshedSpawnedUI(int selectedIndex);
  void ChangeFrontSuspension(float val);
  void ChangeRearSuspension(float val);
  void ChangeFrontCamber(float val);
  void ChangeRearCamber(float val);
  void ChangeNumPlateText(const std::string& txtToWrite);

  ShopCtrl() = default;
  ShopCtrl(const ShopCtrl&) = default;

  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  // Car side
  void Listen();
  Routine CopyChoicesAtEndOfFrame();
  void ShowCar(int carNo);
  GameObject* CarOnShow() const;
  // Part side
  template <class Entry>
  void FillList(GameObject* buttonTemplate, Transform* container, const std::vector<Entry>& entries, int choice,
                void (*dress)(ShopButton&, const Entry&));
  void PartClicked(const char* sound, int index, const Item& entry, int& current, int& selected, int& customizerField,
                   void (VehicleCustomizer::*preview)(int));
  static void ShowCamera(const Handle<GameObject>& camera, bool on);

  Handle<VehicleCustomizer> vehicleCustomizer_;
  Handle<VehicleController> activeVehicleController_;
  Fresh<std::vector<Handle<GameObject>>> spawnHolder_;
  Fresh<bool> loggedStoredCar_;
};

}  // namespace tarvelo
