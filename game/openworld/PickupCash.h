#pragma once
// A cash pickup: each time it appears it is worth one of its amounts, chosen at random.
#include <vector>

#include "engine/core/Component.h"

namespace tarvelo {

class PickupCash : public Component {
  TARVELO_COMPONENT(PickupCash)
 public:
  int cashToCollect = 0;
  std::vector<int> cashAmounts;

  void OnActivated() override;
};

}  // namespace tarvelo
