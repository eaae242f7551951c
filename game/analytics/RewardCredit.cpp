/*
 * Applies one claimed prize to two stored numbers within a single batch.
 */
#include "game/analytics/RewardCredit.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/state/PlayerData.h"

namespace tarvelo::reward_credit {

void Credit(const RewardPrize& prize, void (*afterCredit)()) {
  Prefs::Batch credit;
  Log::Info(prize.unit);
  Log::Info("my claimed reward  :", prize.reward);
  PlayerData::AddCurrency(prize.reward);
  if (afterCredit) afterCredit();
  // A missing total reads as 0, so prizes of 50 and then 20 leave 70.
  Prefs::SetInt(kTotalKey, Prefs::GetInt(kTotalKey, 0) + prize.reward);
  Prefs::Save();
}

}  // namespace tarvelo::reward_credit
