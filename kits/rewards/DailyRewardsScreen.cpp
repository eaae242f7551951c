/*
 * Shows the row of daily prizes and passes the player's claim on to it. Each refresh reads the
 * whole state again and overwrites the widgets, so the screen keeps no copy that could go stale.
 * Widgets that aren't set are skipped.
 */
#include "kits/rewards/DailyRewardsScreen.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kits/rewards/DailyRewards.h"

namespace tarvelo {

// The screen's own reference wins over the scene's instance; the result is null when neither is
// there, so callers test it.
DailyRewards* DailyRewardsScreen::Rewards() const {
  if (DailyRewards* own = rewards.Get()) return own;
  return DailyRewards::instance.Get();
}

void DailyRewardsScreen::Claim() {
  if (DailyRewards* daily = Rewards()) daily->ClaimPrize();
  Refresh();
}

void DailyRewardsScreen::Refresh() {
  DailyRewards* daily = Rewards();
  if (!daily) return;
  const bool due = daily->CanClaim();
  const int current = daily->CurrentDay();
  const int claimed = daily->ClaimedInRow();
  for (int i = 0; i < static_cast<int>(days.size()); ++i) {
    const DailyRewardSlot& slot = days[static_cast<size_t>(i)];
    const RewardPrize* prize = daily->GetPrize(i);
    if (Text* amount = slot.amount.Get()) amount->SetText(prize ? std::to_string(prize->reward) : "");
    if (Image* picture = slot.picture.Get(); picture && prize) picture->sprite = prize->picture;
    if (GameObject* tick = slot.tick.Get()) tick->SetActive(i < claimed);
    // Once today's prize is claimed, current already points at the next one, so without the due
    // test the mark would jump ahead.
    if (GameObject* mark = slot.current.Get()) mark->SetActive(due && i == current);
  }
  if (Button* button = claimButton.Get()) button->SetInteractable(due);
  if (Text* next = nextText.Get()) {
    // Indexes start at 0, so prize 0 reads as "Day 1".
    next->SetText(due ? "Day " + std::to_string(current + 1) + " is ready to claim"
                      : "Next prize in " + FormatCountdown(daily->SecondsToNext()));
  }
}

TARVELO_REGISTER(DailyRewardSlot) { TARVELO_FIELDS(amount, picture, tick, current); }
TARVELO_REGISTER(DailyRewardsScreen) {
  TARVELO_FIELDS(rewards, days, claimButton, nextText);
  TARVELO_OPERATIONS(Claim, Refresh);
}

}  // namespace tarvelo
