/*
 * Listens for claimed daily prizes and hands each one found to reward_credit. The component
 * remembers which DailyRewards instance holds its listener, so the removal goes to that instance
 * even when another has become current.
 */
#include "game/analytics/IntegrationDailyRewards.h"

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "game/analytics/RewardCredit.h"
#include "kits/rewards/DailyRewards.h"

namespace tarvelo {

void IntegrationDailyRewards::OnActivated() { Subscribe(); }

// The prizes' instance may be created after this component: the first frame tries again.
void IntegrationDailyRewards::Subscribe() {
  DailyRewards* daily = DailyRewards::instance.Get();
  // A second listener on the same instance would credit each claim twice.
  if (!daily || subscribed_->Get() == daily) return;
  // Drops the listener on an earlier instance before moving to the new one.
  OnDeactivated();
  subscribed_ = Handle<DailyRewards>(daily);
  listener_ = daily->onClaimPrize.AddListener([this](int day) { OnClaimPrizeDailyRewards(day); });
}

void IntegrationDailyRewards::OnDeactivated() {
  if (DailyRewards* daily = subscribed_->Get()) daily->onClaimPrize.RemoveListener(*listener_);
  subscribed_ = Handle<DailyRewards>();
  listener_ = 0;
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
  const DailyRewards* daily = DailyRewards::instance.Get();
  // The claim brings only the day, so the prize is looked up here; a missing instance or prize is
  // logged and credits nothing.
  const RewardPrize* prize = daily ? daily->GetPrize(day) : nullptr;
  if (!prize) {
    Log::Warn("daily prizes: no prize ", day, " to credit");
    return;
  }
  reward_credit::Credit(*prize);
}

TARVELO_REGISTER(IntegrationDailyRewards) { TARVELO_OPERATIONS(OnClaimPrizeDailyRewards); }

}  // namespace tarvelo
