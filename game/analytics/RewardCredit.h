#pragma once
// What both prize integrations do with a claimed prize.
#include "kits/rewards/RewardPrize.h"

namespace tarvelo::reward_credit {

inline constexpr const char* kTotalKey = "MY_REWARD_KEY";

// Logs the prize, adds it to "Coins" and to the running total, and saves the store. `afterCredit`
// runs between the two (the timed one logs the balance there).
void Credit(const RewardPrize& prize, void (*afterCredit)() = nullptr);

}  // namespace tarvelo::reward_credit
