/*
 * Keeps a cached coin balance and writes it through to the settings store on each change.
 */
#include "game/state/PlayerData.h"

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/prefs/Prefs.h"
#include "game/state/StoredKeys.h"

namespace tarvelo {

int PlayerData::currency = 0;

namespace {
// Sums wrap like the original integer arithmetic instead of overflowing.
int Wrapped(int64_t value) { return static_cast<int>(static_cast<uint32_t>(value)); }

// Registers the reset during static initialisation, so the cache can return to 0 without a
// restart.
const bool kResetRegistered = [] {
  RegisterStaticReset([] { PlayerData::currency = 0; });
  return true;
}();
}  // namespace

int PlayerData::GetCurrency() {
  currency = Prefs::GetInt(StoredKeys::kCoins, currency);
  return currency;
}

void PlayerData::AddCurrency(int amount) {
  // Starts from the stored value, not the cache: stored 50 plus 20 gives 70.
  currency = Wrapped(static_cast<int64_t>(Prefs::GetInt(StoredKeys::kCoins, currency)) + amount);
  SaveCurrency();
}

void PlayerData::DeductCurrency(int amount) {
  // The result may go negative: 5 minus 8 stores -3, and further deductions then change nothing.
  if (currency > 0) currency = Wrapped(static_cast<int64_t>(currency) - amount);
  SaveCurrency();
}

void PlayerData::SaveCurrency() { Prefs::SetInt(StoredKeys::kCoins, currency); }

}  // namespace tarvelo
