#pragma once
// Daily prizes: one a local calendar day, in a row. The row moves on one prize each next day and
// starts again at prize 0 after a day without a claim or after its last prize. The state is two
// keys of the settings store, written before the claim event is raised:
//   "DailyRewards.LastDay"  int  the local day (days since 1970) of the last claim; absent: never
//   "DailyRewards.Next"     int  the prize the row comes to next
// A clock set back before the last claim keeps the row where it is: that day counts as the day
// of the last claim, so the next prize falls due on the next local day. The clock is WallClock.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"
#include "kits/rewards/RewardPrize.h"

namespace tarvelo {

class DailyRewards : public Component {
  TARVELO_COMPONENT(DailyRewards)
 public:
  static constexpr const char* kLastDayKey = "DailyRewards.LastDay";
  static constexpr const char* kNextKey = "DailyRewards.Next";

  std::vector<RewardPrize> rewards;
  SceneEvent<int> onClaimPrize;  // the index of the prize claimed

  // The one the scene holds; a later one replaces it.
  static SingleInstance<DailyRewards> instance;

  void OnCreated() override;

  // The prize at `day` of the list; null outside it.
  const RewardPrize* GetPrize(int day) const;
  // Whether today's prize is still to be claimed.
  bool CanClaim();
  // The prize today's claim gives (or the next day's once claimed); -1 with an empty list.
  int CurrentDay();
  // Prizes of the current row already claimed: they show a tick.
  int ClaimedInRow();
  // Seconds until the next prize falls due; 0 while one is due.
  int64_t SecondsToNext();
  // Claims today's prize: stores the row, then raises onClaimPrize. false when nothing is due.
  bool ClaimPrize();

 private:
  // Reads the stored row, mending a last claim later than today (a clock set back).
  void Settle(int64_t today);
};

}  // namespace tarvelo
