#pragma once
// Shows the medium rectangle while its object (a panel) is active; ShowMrecAd and HideMrecAd do
// the same for buttons.
#include "engine/core/Component.h"

namespace tarvelo {

class ShowMrec : public Component {
  TARVELO_COMPONENT(ShowMrec)
 public:
  void OnActivated() override { ShowMrecAd(); }
  void OnDeactivated() override { HideMrecAd(); }
  void ShowMrecAd();
  void HideMrecAd();
};

}  // namespace tarvelo
