/*
 * Shows a mark while a prize can be claimed, asking the single daily or timed rewards instance
 * according to kind.
 */
#include "kits/rewards/RewardsBadge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "kits/rewards/DailyRewards.h"
#include "kits/rewards/TimedRewards.h"

namespace tarvelo {

void RewardsBadge::OnActivated() {
  sinceCheck_ = 0;
  Refresh();
}

void RewardsBadge::OnFrame() {
  // Unscaled time keeps the checks going at the same pace when game time is slowed or stopped.
  sinceCheck_ += Time::UnscaledDeltaTime();
  if (sinceCheck_ < 0.25f) return;
  sinceCheck_ = 0;
  Refresh();
}

void RewardsBadge::Refresh() {
  bool due = false;
  if (kind == RewardsKind::Daily) {
    DailyRewards* daily = DailyRewards::instance.Get();
    due = daily && daily->CanClaim();
    GameObject* screen = openWhenDue.Get();
    const int today = static_cast<int>(WallClock::LocalDay(WallClock::Now()));
    if (due && screen && Prefs::HasKey(DailyRewards::kLastDayKey) && Prefs::GetInt(kOfferedKey, -1) != today) {
      // Stored before the screen is shown, so closing it does not bring it back the same day.
      Prefs::SetInt(kOfferedKey, today);
      screen->SetActive(true);
    }
  } else {
    TimedRewards* timed = TimedRewards::instance.Get();
    due = timed && timed->AnyDue();
  }
  // Switches the mark only on a change, not at each check.
  if (GameObject* mark = badge.Get(); mark && mark->activeSelf() != due) mark->SetActive(due);
}

TARVELO_ENUM(RewardsKind, "Daily", "Timed");
TARVELO_REGISTER(RewardsBadge) {
  TARVELO_FIELDS(kind, badge, openWhenDue);
  TARVELO_OPERATIONS(Refresh);
}

}  // namespace tarvelo
