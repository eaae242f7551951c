#pragma once
// Shows an interstitial when its object becomes active (`onEnable`) and/or when the button on
// the same object is clicked (`onButton`). The click listener is added on each activation and
// removed on each deactivation, so one click asks for one interstitial however often the
// object was shown.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"

namespace tarvelo {

class ShowInterstitial : public Component {
  TARVELO_COMPONENT(ShowInterstitial)
 public:
  bool onEnable = false;
  bool onButton = false;

  void OnActivated() override;
  void OnDeactivated() override;

 private:
  Fresh<int> listener_;  // the id of the click listener added, 0 for none
};

}  // namespace tarvelo
