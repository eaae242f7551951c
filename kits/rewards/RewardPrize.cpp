/*
 * Writes a number of seconds as a clock text and registers the prize structs' fields.
 */
#include "kits/rewards/RewardPrize.h"

#include <cstdio>

#include "engine/data/Registry.h"

namespace tarvelo {

std::string FormatCountdown(long long seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  // Hours are not wrapped into days: 90061 seconds gives 25:01:01.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

TARVELO_REGISTER(RewardPrize) { TARVELO_FIELDS(unit, reward, picture); }
TARVELO_REGISTER(TimedPrize) {
  t.Base<RewardPrize>();
  TARVELO_FIELDS(waitSeconds);
}

}  // namespace tarvelo
