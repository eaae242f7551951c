/*
 * Listens for claims on the current TimedRewards instance and hands the claimed prize to the
 * shared credit code, trying to subscribe both on activation and on the first frame so that an
 * instance missing at activation is still picked up.
 */
#include "game/analytics/IntegrationTimedRewards.h"

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "game/analytics/RewardCredit.h"
#include "game/state/PlayerData.h"
#include "kits/rewards/TimedRewards.h"

namespace tarvelo {

void IntegrationTimedRewards::OnActivated() { Subscribe(); }

void IntegrationTimedRewards::Subscribe() {
  TimedRewards* timed = TimedRewards::instance.Get();
  if (!timed || subscribed_->Get() == timed) return;
  // Drops the listener on an earlier instance first, since listener_ can hold only one id.
  OnDeactivated();
  subscribed_ = Handle<TimedRewards>(timed);
  listener_ = timed->onClaimPrize.AddListener([this](int index) { OnClaimPrizeTimedRewards(index); });
}

void IntegrationTimedRewards::OnDeactivated() {
  if (TimedRewards* timed = subscribed_->Get()) timed->onClaimPrize.RemoveListener(*listener_);
  // Clearing the handle lets the next activation subscribe again.
  subscribed_ = Handle<TimedRewards>();
  listener_ = 0;
}

void IntegrationTimedRewards::OnClaimPrizeTimedRewards(int index) {
  const TimedRewards* timed = TimedRewards::instance.Get();
  const RewardPrize* prize = timed ? timed->GetPrize(index) : nullptr;
  if (!prize) {
    Log::Warn("timed prizes: no prize ", index, " to credit");
    return;
  }
  reward_credit::Credit(*prize, [] { Log::Info("currency after reward  :", PlayerData::GetCurrency()); });
}

TARVELO_REGISTER(IntegrationTimedRewards) { TARVELO_OPERATIONS(OnClaimPrizeTimedRewards); }

}  // namespace tarvelo
