#pragma once
// Credits every daily prize claimed while it is active to the "Coins" balance and to the running
// total "MY_REWARD_KEY", whatever the prize's unit (daily prizes are coins), and saves at once.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class DailyRewards;

class IntegrationDailyRewards : public Component {
  TARVELO_COMPONENT(IntegrationDailyRewards)
 public:
  void OnActivated() override;
  void OnFirstFrame() override { Subscribe(); }
  void OnDeactivated() override;

  void OnClaimPrizeDailyRewards(int day);

 private:
  void Subscribe();

  Fresh<Handle<DailyRewards>> subscribed_;
  Fresh<int> listener_{0};
};

}  // namespace tarvelo
