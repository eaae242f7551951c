/*
 * Copies the state of each prize into the slot of the same index, reading the time left afresh on
 * each refresh.
 */
#include "kits/rewards/TimedRewardsScreen.h"

#include <string>

#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kits/rewards/TimedRewards.h"

namespace tarvelo {

void TimedRewardsScreen::Refresh() {
  TimedRewards* timed = rewards.Get() ? rewards.Get() : TimedRewards::instance.Get();
  // Without a rewards component the slots keep what they last showed.
  if (!timed) return;
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    const TimedRewardSlot& slot = slots[static_cast<size_t>(i)];
    const TimedPrize* prize = timed->GetPrize(i);
    // This is 0 for a slot without a prize as well, so the button and countdown below test the
    // prize too.
    const long long left = timed->SecondsLeft(i);
    if (Text* amount = slot.amount.Get()) amount->SetText(prize ? std::to_string(prize->reward) + " " + prize->unit : "");
    // A slot without a prize keeps its old sprite.
    if (Image* picture = slot.picture.Get(); picture && prize) picture->sprite = prize->picture;
    if (Button* button = slot.button.Get()) button->SetInteractable(prize && left == 0);
    if (Text* countdown = slot.countdown.Get()) countdown->SetText(!prize ? "" : left == 0 ? "READY" : FormatCountdown(left));
  }
}

TARVELO_REGISTER(TimedRewardSlot) { TARVELO_FIELDS(amount, picture, button, countdown); }
TARVELO_REGISTER(TimedRewardsScreen) {
  TARVELO_FIELDS(rewards, slots);
  TARVELO_OPERATIONS(Refresh);
}

}  // namespace tarvelo
