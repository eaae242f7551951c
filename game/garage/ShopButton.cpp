/*
 * Links one list button to the garage: while the entry is shown it listens to its Button and
 * passes each press to the ShopCtrl above it, with its index and list type.
 */
#include "game/garage/ShopButton.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/garage/ShopCtrl.h"

namespace tarvelo {

Button* ShopButton::btnShop() const { return btnShop_.Get(); }
ShopCtrl* ShopButton::shopCtrl() const { return shopCtrl_.Get(); }

void ShopButton::OnCreated() {
  btnShop_ = gameObject().GetComponent<Button>();
  shopCtrl_ = gameObject().GetComponentInParent<ShopCtrl>();
}

void ShopButton::OnActivated() {
  // The listener captures this component directly, so OnDeactivated has to remove it again.
  if (Button* b = btnShop_.Get()) listener_ = b->onClick.AddListener([this] { ButtonClick(); });
}

void ShopButton::OnDeactivated() {
  // A negative id means that no listener is registered; resetting it below keeps a second call
  // from removing it twice.
  if (Button* b = btnShop_.Get(); b && *listener_ >= 0) b->onClick.RemoveListener(*listener_);
  listener_ = -1;
}

void ShopButton::ButtonClick() {
  if (ShopCtrl* shop = shopCtrl_.Get()) shop->ShopButtonClicked(buttonId_, shopButtonType);
}

TARVELO_ENUM(ShopButtonType, "Color", "Wheel", "Spoiler", "RimClr");

TARVELO_REGISTER(ShopButton) {
  TARVELO_FIELDS(shopButtonType, locked, selected, imgIcon, txtPrice);
  TARVELO_OPERATIONS(ButtonClick);
}

}  // namespace tarvelo
