#pragma once
// Shows one stored balance in the text on its object, kept up to date while shown, so a prize
// screen shows what its claims credit: the spendable coins ("currency"), the keys
// ("TotalPickUps") or the second coin balance ("Coins").
#include <string>

#include "engine/core/Component.h"

namespace tarvelo {

enum class StoredBalance { Currency, Keys, Coins };

class BalanceText : public Component {
  TARVELO_COMPONENT(BalanceText)
 public:
  StoredBalance balance = StoredBalance::Currency;
  std::string label;  // put before the number

  void OnActivated() override { Show(); }
  void OnFrame() override { Show(); }
  void Show();
};

}  // namespace tarvelo
