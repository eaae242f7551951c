#pragma once
// Shows the second coin balance ("Coins", the one missions pay into and repairs are paid from)
// in the Text on its object, after a label of its own, so it is never mistaken for the coin
// display of the spendable coins.
#include <string>

#include "engine/core/Component.h"

namespace tarvelo {

class CoinsBalance : public Component {
  TARVELO_COMPONENT(CoinsBalance)
 public:
  std::string label = "Coins: ";

  void OnActivated() override { Show(); }
  // Every frame while shown: the result screens pay in while they count up.
  void OnFrame() override { Show(); }
  void Show();
};

}  // namespace tarvelo
