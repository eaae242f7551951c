/*
 * Turns a button's index into a claim, then looks up the prize by the same index for the picture,
 * the credit and the message.
 */
#include "game/analytics/TimedPrizeScreen.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/GlobalValue.h"
#include "kits/rewards/TimedRewards.h"

namespace tarvelo {

void TimedPrizeScreen::ClaimTimedReward(int index) {
  TimedRewards* timed = timedRewards.Get() ? timedRewards.Get() : TimedRewards::instance.Get();
  if (!timed) return;
  // The claim, the integration's credit and this screen's are saved as one.
  Prefs::Batch claim;
  // Must precede the steps below, which run only for an accepted claim.
  if (!timed->ClaimPrize(index)) return;
  const TimedPrize* prize = timed->GetPrize(index);
  if (!prize) return;
  if (GameObject* panel = resultPanel.Get()) panel->SetActive(true);
  if (Image* image = resultImage.Get()) image->sprite = prize->picture;
  // The match is case-sensitive and finds "keys" anywhere in the unit; "Keys" or a single "key"
  // goes to the coins.
  if (prize->unit.find("keys") != std::string::npos) {
    GlobalValue::SetTotalGems(GlobalValue::TotalGems() + prize->reward);
  } else {
    GlobalValue::SetTotalCoins(GlobalValue::TotalCoins() + prize->reward);
  }
  if (Text* text = resultText.Get()) {
    // A reward below 1 leaves the number out: 5 with unit "keys" gives "You got 5 keys!", 0 gives
    // "You got keys!".
    text->SetText(prize->reward >= 1 ? "You got " + std::to_string(prize->reward) + " " + prize->unit + "!"
                                     : "You got " + prize->unit + "!");
  }
}

TARVELO_REGISTER(TimedPrizeScreen) {
  TARVELO_FIELDS(timedRewards, resultPanel, resultImage, resultText);
  TARVELO_OPERATIONS(ClaimTimedReward);
}

}  // namespace tarvelo
