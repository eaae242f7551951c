/*
 * Picks a pickup's worth anew on each activation.
 */
#include "game/openworld/PickupCash.h"

#include "engine/core/Random.h"
#include "engine/data/Registry.h"

namespace tarvelo {

void PickupCash::OnActivated() {
  // With no amounts to draw from, cashToCollect keeps its present value.
  if (cashAmounts.empty()) return;
  cashToCollect = cashAmounts[static_cast<size_t>(Random::Range(0, static_cast<int>(cashAmounts.size())))];
}

TARVELO_REGISTER(PickupCash) {
  TARVELO_FIELDS(cashToCollect, cashAmounts);
}

}  // namespace tarvelo
