#pragma once
// On the walking figure: near a car dealer it raises the dealer's events (and shows the shop's
// talk button), in a car-entry zone by a driver's door it shows the open world's get-in button.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class ShopCtrl;

class PlayerController : public Component {
  TARVELO_COMPONENT(PlayerController)
 public:
  Handle<::tarvelo::ShopCtrl> ShopCtrl;  // may be empty

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace tarvelo
