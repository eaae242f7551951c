#pragma once
// Credits every timed prize claimed while it is active to the "Coins" balance and to the running
// total "MY_REWARD_KEY", and saves at once.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class TimedRewards;

class IntegrationTimedRewards : public Component {
  TARVELO_COMPONENT(IntegrationTimedRewards)
 public:
  void OnActivated() override;
  void OnFirstFrame() override { Subscribe(); }
  void OnDeactivated() override;

  void OnClaimPrizeTimedRewards(int index);

 private:
  void Subscribe();

  Fresh<Handle<TimedRewards>> subscribed_;
  Fresh<int> listener_{0};
};

}  // namespace tarvelo
