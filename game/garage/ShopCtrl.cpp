// The garage's car side: showing, buying and choosing cars, and leaving the garage.
#include "game/garage/ShopCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/garage/VehicleCustomizer.h"
#include "game/sound/SoundManager.h"
#include "game/state/GlobalValue.h"
#include "game/state/StoredKeys.h"
#include "kits/tween/Tweens.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

namespace {
// Added to the balance every time a garage opens.
constexpr int kGarageGift = 5432;
// Replaces the balance after the gift has been added, so a testing garage opens with exactly
// 100000 coins, not 105432.
constexpr int kTestingBalance = 100000;
}  // namespace

VehicleCustomizer* ShopCtrl::vehicleCustomizer() const { return vehicleCustomizer_.Get(); }
VehicleController* ShopCtrl::activeVehicleController() const { return activeVehicleController_.Get(); }

// Gives null when the number is outside the list or the object behind the handle is gone, so
// callers test the result.
GameObject* ShopCtrl::CarOnShow() const {
  if (currentVehicle < 0 || currentVehicle >= static_cast<int>(vehicles.size())) return nullptr;
  return vehicles[static_cast<size_t>(currentVehicle)].Get();
}

// Settles the car number first, since the component lookups and ShowCar depend on it. With 3 cars
// and a stored 5, currentVehicle and selectedVehicle both become 0 while GlobalValue still holds
// 5.
void ShopCtrl::OnCreated() {
  const int stored = GlobalValue::SelectedVehicle();
  int shown = stored;
  if (stored < 0 || stored >= static_cast<int>(vehicles.size())) {
    // A stored car the garage does not have (content that shrank): car 0 is shown, and the
    // stored number stays until the player picks a car.
    shown = 0;
    if (!*loggedStoredCar_) Log::Warn("ShopCtrl: the stored car ", stored, " is not in this garage; showing car 0");
    loggedStoredCar_ = true;
  }
  currentVehicle = selectedVehicle = shown;
  if (GameObject* car = CarOnShow()) {
    vehicleCustomizer_ = car->GetComponent<VehicleCustomizer>();
    activeVehicleController_ = car->GetComponent<VehicleController>();
  }
  Listen();
  UpdateValues();
  GlobalValue::SetTotalCoins(GlobalValue::TotalCoins() + kGarageGift);
  if (isTesting) GlobalValue::SetTotalCoins(kTestingBalance);
  // The garage opens on the stored car, the only one shown.
  ShowCar(currentVehicle);
}

// The listeners hold a handle and not a bare this: a slider or field that outlives the garage then
// finds null and does nothing.
void ShopCtrl::Listen() {
  const Handle<ShopCtrl> self(this);
  auto forward = [self](void (ShopCtrl::*handler)(float)) {
    return [self, handler](float v) {
      if (ShopCtrl* shop = self.Get()) (shop->*handler)(v);
    };
  };
  if (Slider* s = sliderFrontSuspension.Get()) s->onValueChanged.AddListener(forward(&ShopCtrl::ChangeFrontSuspension));
  if (Slider* s = sliderRearSuspension.Get()) s->onValueChanged.AddListener(forward(&ShopCtrl::ChangeRearSuspension));
  if (Slider* s = sliderFrontCamber.Get()) s->onValueChanged.AddListener(forward(&ShopCtrl::ChangeFrontCamber));
  if (Slider* s = sliderRearCamber.Get()) s->onValueChanged.AddListener(forward(&ShopCtrl::ChangeRearCamber));
  if (InputField* f = inputNumPlate.Get()) {
    f->onValueChanged.AddListener([self](const std::string& text) {
      if (ShopCtrl* shop = self.Get()) shop->ChangeNumPlateText(text);
    });
  }
}

void ShopCtrl::OnFirstFrame() { StartRoutine(CopyChoicesAtEndOfFrame()); }

// Waits for the end of the frame, so choices the customizer sets during the first frame are
// included. The UpdateValues call here picks up the gift, which OnCreated adds after its own call.
Routine ShopCtrl::CopyChoicesAtEndOfFrame() {
  co_await Wait::EndOfFrame();
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) {
    selectedClr = c->selectedColor;
    selectedWheel = c->selectedWheel;
    selectedSpoiler = c->selectedSpoiler;
  }
  UpdateValues();
  SpecsUpdate();
}

// Runs the label to the balance over 2 seconds. The getter and setter hold a bare label pointer,
// so the link to the label's object has to stay: the tween must not outlive the label.
void ShopCtrl::UpdateValues() {
  Text* label = txtTotalCoins.Get();
  if (!label) return;
  Tweens::Text([label] { return label->text; }, [label](const std::string& t) { label->SetText(t); },
               std::to_string(GlobalValue::TotalCoins()), 2, true, Scramble::Numerals)
      ->SetLink(&label->gameObject());
}

void ShopCtrl::SpecsUpdate() {
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  if (!c) return;
  if (Image* picture = MainDpImage.Get()) picture->sprite = c->MainDP;
  // A rating is used unscaled as the bar's fill amount. A bar that is not set is skipped without
  // stopping the others.
  const std::pair<const Handle<Image>*, float> bars[] = {
      {&TopSpeed, c->Topspeed}, {&Acceleration, c->Acceleration}, {&Handling, c->Handling}, {&Nitro, c->Nitro}};
  for (const auto& [bar, value] : bars) {
    Image* image = bar->Get();
    if (!image) continue;
    Tweens::Float([image] { return image->fillAmount; }, [image](float f) { image->SetFillAmount(f); }, value, 1)
        ->SetLink(&image->gameObject());
  }
}

// ---- showing a car ----

void ShopCtrl::ShowCar(int carNo) {
  // The order matters: SpawnVehicle finds the car by currentVehicle and refreshes
  // vehicleCustomizer_, and the ownership check then reads that customizer's item. Checked
  // earlier, the price and panels would belong to the previous car.
  currentVehicle = carNo;
  SpawnVehicle();
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) CheckIfVehiclePurchased(c->customization);
}

void ShopCtrl::VehicleSelect(int CarNo) {
  if (CarNo < 0 || CarNo >= static_cast<int>(vehicles.size())) return;
  ShowCar(CarNo);
  StartRoutine(DelayVehicleChangeButton(1));
  SpecsUpdate();
}

void ShopCtrl::NextVhcl() {
  const int count = static_cast<int>(vehicles.size());
  if (count == 0) return;
  // Wraps at the end: with 4 cars, car 3 leads to (3 + 1) % 4 = 0. The empty list is turned away
  // first because a remainder by 0 is undefined.
  VehicleSelect((currentVehicle + 1) % count);
}

void ShopCtrl::PrevVhcl() {
  const int count = static_cast<int>(vehicles.size());
  if (count == 0) return;
  // Adding count keeps the left side from going negative: with 4 cars, car 0 gives (0 - 1 + 4) % 4
  // = 3. Without it C++ yields -1, which VehicleSelect ignores.
  VehicleSelect((currentVehicle - 1 + count) % count);
}

void ShopCtrl::SpawnVehicle() {
  GameObject* car = CarOnShow();
  if (!car) return;
  // Clears any speed left from an earlier showing, so the car does not carry on moving when it is
  // activated.
  if (Rigidbody* body = car->GetComponent<Rigidbody>()) {
    body->SetVelocity(glm::vec3(0));
    body->SetAngularVelocity(glm::vec3(0));
  }
  car->SetActive(true);
  // Both handles follow the car on show, because the doors, lights, purchases and sliders act
  // through them. A car without the component leaves its handle null, and those calls then do
  // nothing.
  vehicleCustomizer_ = car->GetComponent<VehicleCustomizer>();
  activeVehicleController_ = car->GetComponent<VehicleController>();
  const VehicleCustomizer* c = vehicleCustomizer_.Get();
  if (GameObject* tab = btnSpoilers.Get()) tab->SetActive(c && c->customization.hasSpoiler);
}

// Ownership decides the panels: play and customise for an owned car, the seller for one that is
// not. It also moves selectedVehicle for owned cars only, so browsing from owned car 0 to unowned
// car 2 leaves it at 0, the number LastSelectedVehicle goes back to.
bool ShopCtrl::CheckIfVehiclePurchased(const Item& shopItem) {
  const bool owned = EvaluateOwnership(shopItem);
  const std::string price = std::to_string(shopItem.price);
  if (Text* t = txtPriceCar.Get()) t->SetText(price);
  if (Text* t = txtPriceOnDialogue.Get()) t->SetText(price);
  if (GameObject* o = PlayBtnCarSelectoin.Get()) o->SetActive(owned);
  if (GameObject* o = customizationBtn.Get()) o->SetActive(owned);
  if (GameObject* o = dealwithSellerpnl.Get()) o->SetActive(!owned);
  if (owned) selectedVehicle = currentVehicle;
  return owned;
}

Routine ShopCtrl::DelayVehicleChangeButton(float time) {
  for (const Handle<Button>& b : TabSelect) {
    if (b) b->SetInteractable(false);
  }
  co_await Wait::Seconds(time);
  // The handles are tested again because a button can be destroyed during the wait.
  for (const Handle<Button>& b : TabSelect) {
    if (b) b->SetInteractable(true);
  }
}

void ShopCtrl::OpenCloseDoors() {
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) c->ChangeDoorState();
}

void ShopCtrl::LightOnOff() {
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) c->ChangeLightState();
}

// ---- buying a car ----

void ShopCtrl::Buy() {
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  if (!c) return;
  const Item& car = c->customization;
  // A car takes more coins than its price: the balance must stay above 0.
  if (GlobalValue::TotalCoins() > car.price) {
    // At a price of 5000, a balance of 5001 buys the car and leaves 1; a balance of 5000 opens the
    // not-enough panel.
    SoundManager::Ins()->PlaySoundFX("Buy");
    // The batch lasts to the end of this branch, so both writes have to stay inside it.
    Prefs::Batch purchase;  // the coins and the car are saved as one
    GlobalValue::SetTotalCoins(GlobalValue::TotalCoins() - car.price);
    StoreBought(car);
  } else if (GameObject* panel = buyNotEnough.Get()) {
    panel->SetActive(true);
  }
  UpdateValues();
  // Has to follow StoreBought: after a purchase it finds the car owned, swaps the seller panel for
  // the play button and makes the car selectedVehicle.
  CheckIfVehiclePurchased(car);
}

void ShopCtrl::BuyCarByWatchVideo() {
  // The car first: a video that cannot be shown takes nothing back.
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) {
    SoundManager::Ins()->PlaySoundFX("Buy");
    if (GameObject* dialog = buyCarUI.Get()) dialog->SetActive(false);
    StoreBought(c->customization);
    UpdateValues();
    CheckIfVehiclePurchased(c->customization);
  }
  if (AdsManager::Instance) AdsManager::Instance->ShowRewardedVideoAd({});
}

void ShopCtrl::WatchVideoForCurrency() {
  GlobalValue::SetTotalCoins(GlobalValue::TotalCoins() + watchVideoReward);
  UpdateValues();
  if (AdsManager::Instance) AdsManager::Instance->ShowRewardedVideoAd({});
}

// ---- leaving ----

void ShopCtrl::PlayLevel() { GlobalValue::SetSelectedVehicle(currentVehicle); }

// Stores the last owned car and not the one being looked at: with car 2 on show and
// selectedVehicle 0, the stored number becomes 0. Only the numbers change; the car in view is not
// swapped.
void ShopCtrl::LastSelectedVehicle() {
  if (currentVehicle != selectedVehicle) currentVehicle = selectedVehicle;
  GlobalValue::SetSelectedVehicle(currentVehicle);
}

// The mode is stored before the scene is loaded, so it is in place for whatever the next scene
// reads.
void ShopCtrl::StartCareerMode() {
  Prefs::SetString(std::string(StoredKeys::kMode), std::string(StoredKeys::kModeCareer));
  SceneManager::LoadScene("LevelSelection");
}

// Only stores the mode, as does StartStuntsMode; unlike StartCareerMode, neither loads a scene
// here.
void ShopCtrl::StartOpenWorldMode() {
  Prefs::SetString(std::string(StoredKeys::kMode), std::string(StoredKeys::kModeMainScene));
}

void ShopCtrl::StartStuntsMode() {
  Prefs::SetString(std::string(StoredKeys::kMode), std::string(StoredKeys::kModeStunts));
}

TARVELO_REGISTER(ShopCtrl) {
  TARVELO_FIELDS(isTesting, vehicles, currentVehicle, selectedVehicle, currentClr, selectedClr, currentRimClr,
                 selectedRimClr, currentWheel, selectedWheel, currentSpoiler, selectedSpoiler, watchVideoReward,
                 txtPriceCar, txtPriceItem, txtTotalCoins, txtPriceOnDialogue, PlayBtnCarSelectoin, buyCarUI,
                 buyNotEnough, btnSpoilers, buyItemUI, buyItemCoin, buyItemVideo, TalkBtn, dealwithSellerpnl,
                 customizationBtn, TabSelect, inputNumPlate, btnColorPrefab, colorBtnsContainer, btnRimClrPrefab,
                 rimBtnsContainer, btnWheelPrefab, wheelBtnsContainer, btnSpoilerPrefab, spoilerBtnsContainer,
                 sliderFrontSuspension, sliderRearSuspension, sliderFrontCamber, sliderRearCamber, TopSpeed,
                 Acceleration, Handling, Nitro, MainDpImage, clickedItem, clickedBtnType);
  // The slider handlers and ShopButtonClicked are not among these operations: Listen connects the
  // former in code, and the list buttons call the latter.
  TARVELO_OPERATIONS(VehicleSelect, NextVhcl, PrevVhcl, OpenCloseDoors, LightOnOff, Buy, BuyCarByWatchVideo,
                     WatchVideoForCurrency, PlayLevel, LastSelectedVehicle, StartCareerMode, StartOpenWorldMode, StartStuntsMode,
                     UpdateValues, SpecsUpdate, SpawnVehicle, ShowBodyColors, ShowRimColor, ShowWheels,
                     ShowSpoilers, ShowSuspension, ShowCamber, BuyItem, BuyItemByWatchVideo, Reset, Apply,
                     SetNumPlate, CameraChangetoColor, CameraChangetoSpoiler, CameraChangetoNumberplate,
                     CameraChangetoWheel, CameraChangetoSuspension);
}

}  // namespace tarvelo
