// The garage's part side: the lists of colours, rim colours, wheels and spoilers with their
// previews and purchases, the suspension and camber sliders, the plate and the close-ups.
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Text3D.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/garage/Catalogs.h"
#include "game/garage/ListEntry.h"
#include "game/garage/ShopCtrl.h"
#include "game/garage/VehicleCustomizer.h"
#include "game/sound/SoundManager.h"
#include "game/state/GlobalValue.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

namespace {

// An unset or destroyed object is skipped, so callers can pass optional panels and marks without a
// test.
void Show(const Handle<GameObject>& o, bool on) {
  if (GameObject* object = o.Get()) object->SetActive(on);
}

void DressColor(ShopButton& button, const VehicleColor& entry) {
  if (Image* icon = button.imgIcon.Get()) icon->color = entry.color;
}

void DressWheel(ShopButton& button, const ChangableWheels& entry) {
  if (Image* icon = button.imgIcon.Get()) {
    icon->sprite = entry.icon;
    // Comes after the sprite, since the native size is taken from it.
    icon->SetNativeSize();
  }
}

void DressSpoiler(ShopButton& button, const ChangableSpoilers& entry) {
  if (Image* icon = button.imgIcon.Get()) icon->sprite = entry.icon;
}

// The result is a reference, so the empty list is static to outlive the call. A car without a
// palette gets a list with no buttons.
const std::vector<VehicleColor>& Colors(const PaintCatalog* palette) {
  static const std::vector<VehicleColor> none;
  return palette ? palette->colors : none;
}

}  // namespace

// ---- the lists ----

template <class Entry>
void ShopCtrl::FillList(GameObject* buttonTemplate, Transform* container, const std::vector<Entry>& entries, int choice,
                        void (*dress)(ShopButton&, const Entry&)) {
  // The buttons of a list shown before stay until Reset takes them away.
  spawnHolder_->clear();
  if (!buttonTemplate) return;
  for (size_t i = 0; i < entries.size(); ++i) {
    GameObject* copy = Instantiate(*buttonTemplate, container);
    if (!copy) return;
    copy->name = buttonTemplate->name + std::to_string(i);  // each entry's button by its own name
    ShopButton* button = copy->GetComponent<ShopButton>();
    if (button) {
      // This check also writes: EvaluateOwnership stores 1 or 0 under the entry's key, so showing
      // a list refreshes the stored flags of its parts.
      Show(button->locked, !CheckIfPartPurchased(entries[i]));
      dress(*button, entries[i]);
      Show(button->selected, static_cast<int>(i) == choice);
      // The id is the entry's index; it comes back through ShopButtonClicked and is looked up in
      // the same catalogue or palette again.
      button->SetButtonId(static_cast<int>(i));
    }
    // Comes last, once the picture, marks and id are set, so a copy of an inactive template does
    // not appear half dressed.
    copy->SetActive(true);
    // Kept even when the copy has no ShopButton, so that position i in spawnHolder_ stays entry i;
    // the code that marks a button by index depends on it.
    spawnHolder_->push_back(copy);
  }
}

void ShopCtrl::ShowBodyColors() {
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  if (!c) return;
  // Taken from the customizer, so the mark lands on the colour of the car now on show and not on
  // one left from another car. The other three lists do the same.
  selectedClr = c->selectedColor;
  FillList(btnColorPrefab.Get(), colorBtnsContainer.Get(), Colors(c->customization.bodyColors), selectedClr,
           &DressColor);
}

void ShopCtrl::ShowRimColor() {
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  if (!c) return;
  selectedRimClr = c->selectedRimClr;
  FillList(btnRimClrPrefab.Get(), rimBtnsContainer.Get(), Colors(c->customization.rimColor), selectedRimClr,
           &DressColor);
}

void ShopCtrl::ShowWheels() {
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  const WheelCatalog* catalog = WheelCatalog::Instance();
  if (!c || !catalog) return;
  selectedWheel = c->selectedWheel;
  FillList(btnWheelPrefab.Get(), wheelBtnsContainer.Get(), catalog->wheels, selectedWheel, &DressWheel);
}

void ShopCtrl::ShowSpoilers() {
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  const SpoilerCatalog* catalog = SpoilerCatalog::Instance();
  if (!c || !catalog) return;
  selectedSpoiler = c->selectedSpoiler;
  FillList(btnSpoilerPrefab.Get(), spoilerBtnsContainer.Get(), catalog->spoilers, selectedSpoiler, &DressSpoiler);
}

bool ShopCtrl::CheckIfPartPurchased(const Item& shopItem) { return EvaluateOwnership(shopItem); }

// ---- a list entry pressed ----

void ShopCtrl::ShopButtonClicked(int index, ShopButtonType btnType) {
  // Remembered for SaveBoughtItem, which runs later from the buy panel and has to know which list
  // the part came from.
  clickedBtnType = btnType;
  switch (btnType) {
    case ShopButtonType::Color: ColorButtonClicked(index); break;
    case ShopButtonType::Wheel: WheelButtonClicked(index); break;
    case ShopButtonType::Spoiler: SpoilerButtonClicked(index); break;
    case ShopButtonType::RimClr: RimColorButtonClick(index); break;
  }
}

// The path the four lists share. `current` is the entry last pressed and `selected` the one the
// car keeps; the callers pass their own pair by reference. From owned wheel 1, pressing unowned
// wheel 3 sets currentWheel to 3, opens the buy panel and previews wheel 3, while selectedWheel
// stays 1. Pressing owned wheel 2 sets currentWheel, selectedWheel and the customizer's field to 2
// and saves.
void ShopCtrl::PartClicked(const char* sound, int index, const Item& entry, int& current, int& selected,
                           int& customizerField, void (VehicleCustomizer::*preview)(int)) {
  SoundManager::Ins()->PlaySoundFX(sound);
  current = index;
  // Copies just the Item part of the entry, which is all a later purchase needs. It has to come
  // before BuyOptions, which takes the price from clickedItem.
  clickedItem = entry;
  const bool owned = CheckIfPartPurchased(clickedItem);
  BuyOptions(owned);
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  if (owned) {
    // The customizer's field is set before the save, because SaveCustomization is given no
    // arguments and has to find the new choice there.
    selected = customizerField = current;
    if (c) c->SaveCustomization();
    // Clears the marks on the whole list first, so that at most one button ends up marked.
    for (const Handle<GameObject>& b : *spawnHolder_) {
      if (ShopButton* sb = b ? b->GetComponent<ShopButton>() : nullptr) Show(sb->selected, false);
    }
    if (const Handle<GameObject>* b = Entry(*spawnHolder_, current); b && *b) {
      if (ShopButton* sb = (*b)->GetComponent<ShopButton>()) Show(sb->selected, true);
    }
  }
  // Owned or not, the car shows it until the look is saved or reset.
  if (c) (c->*preview)(current);
}

void ShopCtrl::ColorButtonClicked(int index) {
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  const VehicleColor* entry = c ? Entry(Colors(c->customization.bodyColors), index) : nullptr;
  if (!entry) return;
  // entry is non-null only when c is, so c->selectedColor can be bound here without another test.
  // The three handlers below rely on the same rule.
  PartClicked("Recolor", index, *entry, currentClr, selectedClr, c->selectedColor, &VehicleCustomizer::UpdateBodyColor);
}

void ShopCtrl::RimColorButtonClick(int index) {
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  const VehicleColor* entry = c ? Entry(Colors(c->customization.rimColor), index) : nullptr;
  if (!entry) return;
  PartClicked("Recolor", index, *entry, currentRimClr, selectedRimClr, c->selectedRimClr,
              &VehicleCustomizer::UpdateRimColor);
}

void ShopCtrl::WheelButtonClicked(int index) {
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  const WheelCatalog* catalog = WheelCatalog::Instance();
  const ChangableWheels* entry = c && catalog ? Entry(catalog->wheels, index) : nullptr;
  if (!entry) return;
  PartClicked("PartsInstall", index, *entry, currentWheel, selectedWheel, c->selectedWheel,
              &VehicleCustomizer::UpdateWheels);
}

void ShopCtrl::SpoilerButtonClicked(int index) {
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  const SpoilerCatalog* catalog = SpoilerCatalog::Instance();
  const ChangableSpoilers* entry = c && catalog ? Entry(catalog->spoilers, index) : nullptr;
  if (!entry) return;
  PartClicked("PartsInstall", index, *entry, currentSpoiler, selectedSpoiler, c->selectedSpoiler,
              &VehicleCustomizer::UpdateSpoiler);
}

// The price is written even when the panel stays closed. Coins and video are both offered,
// whatever the item's priceType.
void ShopCtrl::BuyOptions(bool isPurchased) {
  if (Text* price = txtPriceItem.Get()) price->SetText(std::to_string(clickedItem.price));
  Show(buyItemUI, !isPurchased);
  Show(buyItemCoin, true);
  Show(buyItemVideo, true);
}

// ---- buying a part ----

void ShopCtrl::BuyItem() {
  // A part takes no more than its price: the whole balance will do.
  if (GlobalValue::TotalCoins() >= clickedItem.price) {
    // At a price of 300, a balance of 300 is enough and leaves 0; with 299 nothing is stored and
    // the not-enough panel opens. The batch lasts to the end of this branch, so SaveBoughtItem has
    // to stay inside it.
    Prefs::Batch purchase;  // the coins, the part and the look it makes are saved as one
    GlobalValue::SetTotalCoins(GlobalValue::TotalCoins() - clickedItem.price);
    SoundManager::Ins()->PlaySoundFX("Buy");
    Show(buyItemUI, false);
    StoreBought(clickedItem);
    SaveBoughtItem();
  } else {
    Show(buyNotEnough, true);
  }
  UpdateValues();
}

void ShopCtrl::BuyItemByWatchVideo() {
  // The part first: a video that cannot be shown takes nothing back.
  SoundManager::Ins()->PlaySoundFX("Buy");
  Show(buyItemUI, false);
  {
    // The inner block ends the batch before the video is asked for.
    Prefs::Batch gift;  // the part and the look it makes are saved as one
    StoreBought(clickedItem);
    SaveBoughtItem();
  }
  if (AdsManager::Instance) AdsManager::Instance->ShowRewardedVideoAd({});
}

// Turns the entry last pressed into the car's choice. Only the list named by clickedBtnType moves
// from current to selected: after buying wheel 3, selectedWheel and the customizer's selectedWheel
// become 3, while a colour that was only previewed does not reach selectedClr.
void ShopCtrl::SaveBoughtItem() {
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  int current = 0;
  switch (clickedBtnType) {
    case ShopButtonType::Color:
      selectedClr = currentClr;
      if (c) c->selectedColor = currentClr;
      current = currentClr;
      break;
    case ShopButtonType::Wheel:
      selectedWheel = currentWheel;
      if (c) c->selectedWheel = currentWheel;
      current = currentWheel;
      break;
    case ShopButtonType::Spoiler:
      selectedSpoiler = currentSpoiler;
      if (c) c->selectedSpoiler = currentSpoiler;
      current = currentSpoiler;
      break;
    case ShopButtonType::RimClr:
      selectedRimClr = currentRimClr;
      if (c) c->selectedRimClr = currentRimClr;
      current = currentRimClr;
      break;
  }
  RefreshedSpawnedUI(current);
  if (c) c->SaveCustomization();
}

// Does the marking of PartClicked and also takes the lock off, since the entry has just been
// bought. An index with no button, as after the list is cleared, marks nothing.
void ShopCtrl::RefreshedSpawnedUI(int selectedIndex) {
  for (const Handle<GameObject>& b : *spawnHolder_) {
    if (ShopButton* sb = b ? b->GetComponent<ShopButton>() : nullptr) Show(sb->selected, false);
  }
  if (const Handle<GameObject>* b = Entry(*spawnHolder_, selectedIndex); b && *b) {
    if (ShopButton* sb = (*b)->GetComponent<ShopButton>()) {
      Show(sb->selected, true);
      Show(sb->locked, false);
    }
  }
  Show(buyCarUI, false);
}

// ---- leaving a tab, applying ----

void ShopCtrl::Reset() {
  // Destroyed before the clear, because spawnHolder_ is how this class finds the buttons again;
  // cleared first, they would stay in their container.
  for (const Handle<GameObject>& b : *spawnHolder_) {
    if (GameObject* button = b.Get()) Destroy(button);
  }
  spawnHolder_->clear();
  Show(buyCarUI, false);
  Show(buyItemUI, false);
  // The saved look back on the car: every preview goes.
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) c->LoadCustomization();
}

void ShopCtrl::Apply() {
  SoundManager::Ins()->PlaySoundFX("PartsInstall");
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) c->SaveCustomization();
}

// ---- suspension and camber ----

void ShopCtrl::ShowSuspension() {
  VehicleController* car = activeVehicleController_.Get();
  // The right wheel stands for its axle on the sliders, and the front and rear lookups need a car
  // with four wheels.
  if (!car || car->wheels.size() < 4) return;
  // A slider that moves runs its handler, which sets both wheels of the axle.
  if (Slider* s = sliderFrontSuspension.Get()) s->SetValue(car->FrontRightWheel().suspensionDistance);
  if (Slider* s = sliderRearSuspension.Get()) s->SetValue(car->RearRightWheel().suspensionDistance);
}

void ShopCtrl::ShowCamber() {
  VehicleController* car = activeVehicleController_.Get();
  if (!car || car->wheels.size() < 4) return;
  if (Slider* s = sliderFrontCamber.Get()) s->SetValue(car->FrontRightWheel().camber);
  if (Slider* s = sliderRearCamber.Get()) s->SetValue(car->RearRightWheel().camber);
}

// Reached from the slider through Listen, and also when ShowSuspension moves the slider. It goes
// through the customizer, so it acts on the car on show.
void ShopCtrl::ChangeFrontSuspension(float val) {
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) c->ChangeFrontSuspension(val);
}
void ShopCtrl::ChangeRearSuspension(float val) {
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) c->ChangeRearSuspension(val);
}
void ShopCtrl::ChangeFrontCamber(float val) {
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) c->ChangeFrontCamber(val);
}
void ShopCtrl::ChangeRearCamber(float val) {
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) c->ChangeRearCamber(val);
}

// ---- the plate ----

void ShopCtrl::ChangeNumPlateText(const std::string& txtToWrite) {
  // Runs as the field's text changes and touches only the plate on the car; storing is left to
  // SetNumPlate.
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  if (Text3D* plate = c ? c->customization.txtNumPlate.Get() : nullptr) plate->SetText(txtToWrite);
}

void ShopCtrl::SetNumPlate() {
  InputField* field = inputNumPlate.Get();
  VehicleCustomizer* c = vehicleCustomizer_.Get();
  // An empty field is ignored, so the plate stored before stays.
  if (field && c && !field->text.empty()) c->ChangeNumberPlateText(field->text);
}

// ---- close-ups ----

void ShopCtrl::ShowCamera(const Handle<GameObject>& camera, bool on) { Show(camera, on); }

// The camera comes from the customizer of the car on show, so the same control serves different
// cars. The four methods below work alike, each with its own camera.
void ShopCtrl::CameraChangetoColor(bool isOn) {
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) ShowCamera(c->PaintCamera, isOn);
}
void ShopCtrl::CameraChangetoSpoiler(bool isOn) {
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) ShowCamera(c->SpoilerCamera, isOn);
}
void ShopCtrl::CameraChangetoNumberplate(bool isOn) {
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) ShowCamera(c->NumberPlateCamera, isOn);
}
void ShopCtrl::CameraChangetoWheel(bool isOn) {
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) ShowCamera(c->TyreCamera, isOn);
}
void ShopCtrl::CameraChangetoSuspension(bool isOn) {
  if (VehicleCustomizer* c = vehicleCustomizer_.Get()) ShowCamera(c->tyreTiltCamera, isOn);
}

}  // namespace tarvelo
