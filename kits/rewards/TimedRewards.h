#pragma once
// Timed prizes: each falls due `waitSeconds` after its last claim, or after the first run for
// one never claimed. The state is one key per prize in the settings store, written before the
// claim event is raised:
//   "TimedRewards.<i>.Claimed"  text  the wall-clock second (since 1970) its wait counts from
// A clock set back before that second makes the wait count from now: at most one full wait, no
// second pay for one wait. A clock moved forward lets prizes fall due as it says. The clock is
// WallClock.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"
#include "kits/rewards/RewardPrize.h"

namespace tarvelo {

class TimedRewards : public Component {
  TARVELO_COMPONENT(TimedRewards)
 public:
  std::vector<TimedPrize> rewards;
  SceneEvent<int> onClaimPrize;  // the index of the prize claimed

  static SingleInstance<TimedRewards> instance;
  static std::string ClaimedKey(int index);

  // Starts the waits of prizes never claimed.
  void OnCreated() override;

  // The prize at `index`; null outside the list.
  const TimedPrize* GetPrize(int index) const;
  bool CanClaim(int index);
  bool AnyDue();
  // Seconds until prize `index` falls due: 0 when due, never more than its wait.
  int64_t SecondsLeft(int index);
  // Claims prize `index` when it is due: stores the new wait's start, then raises
  // onClaimPrize. Whether it was accepted.
  bool ClaimPrize(int index);

 private:
  // The second the wait of prize `index` counts from, mended to now when it lies ahead.
  int64_t WaitStart(int index, int64_t now);
};

}  // namespace tarvelo
