/*
 * Decides whether an item is owned and records it in the preferences.
 */
#include "game/garage/Item.h"

#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"

namespace tarvelo {

bool IsOwned(const Item& item) { return Prefs::GetInt(item.PrefKey, 0) > 0 || item.owned || item.price <= 0; }

// The stored flag is overwritten: a free item gets 1 and so stays owned if its price later rises.
bool EvaluateOwnership(const Item& item) {
  const bool owned = IsOwned(item);
  Prefs::SetInt(item.PrefKey, owned ? 1 : 0);
  return owned;
}

void StoreBought(const Item& item) { Prefs::SetInt(item.PrefKey, 1); }

TARVELO_ENUM(PriceType, "Cash", "WatchVideo");

TARVELO_REGISTER(Item) {
  TARVELO_FIELDS(PrefKey, price, priceType, owned);
}

}  // namespace tarvelo
