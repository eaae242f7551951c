/*
 * Joins the label and the PlayerData balance into the Text beside it.
 */
#include "game/openworld/CoinsBalance.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/Text.h"
#include "game/state/PlayerData.h"

namespace tarvelo {

void CoinsBalance::Show() {
  if (Text* text = gameObject().GetComponent<Text>()) {
    const std::string shown = label + std::to_string(PlayerData::GetCurrency());
    // Show runs every frame, so the text is set only when it differs.
    if (text->text != shown) text->SetText(shown);
  }
}

TARVELO_REGISTER(CoinsBalance) { TARVELO_FIELDS(label); }

}  // namespace tarvelo
