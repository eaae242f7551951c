/*
 * Reads the chosen balance afresh on activation and on each frame, so whatever changes a balance
 * need not notify the text.
 */
#include "game/analytics/BalanceText.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/Text.h"
#include "game/state/GlobalValue.h"
#include "game/state/PlayerData.h"

namespace tarvelo {

void BalanceText::Show() {
  Text* shown = gameObject().GetComponent<Text>();
  if (!shown) return;
  int value = 0;
  switch (balance) {
    case StoredBalance::Currency: value = GlobalValue::TotalCoins(); break;
    case StoredBalance::Keys: value = GlobalValue::TotalGems(); break;
    case StoredBalance::Coins: value = PlayerData::GetCurrency(); break;
  }
  std::string text = label + std::to_string(value);
  // Show runs each frame, so the text is set only when it differs. With the label "Keys: " and 12
  // keys it becomes "Keys: 12".
  if (shown->text != text) shown->SetText(std::move(text));
}

TARVELO_ENUM(StoredBalance, "Currency", "Keys", "Coins");
TARVELO_REGISTER(BalanceText) { TARVELO_FIELDS(balance, label); }

}  // namespace tarvelo
