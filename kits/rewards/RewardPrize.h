#pragma once
// One prize of a prize list: its unit ("coins", "keys"), amount and picture (a sprite name).
// Timed prizes also wait: `waitSeconds` from their last claim.
#include <string>

namespace tarvelo {

struct RewardPrize {
  std::string unit;
  int reward = 0;
  std::string picture;
};

struct TimedPrize : RewardPrize {
  int waitSeconds = 600;
};

// "05:12:33" for a number of seconds (negative reads as 0; days go into the hours).
std::string FormatCountdown(long long seconds);

}  // namespace tarvelo
