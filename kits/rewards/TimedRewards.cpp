/*
 * Works out which prizes are due from the wall clock and a stored start second per prize.
 * Questions about the time left go through WaitStart, which writes a new start when the stored one
 * cannot be used, so even asking may change the settings.
 */
#include "kits/rewards/TimedRewards.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"

namespace tarvelo {

SingleInstance<TimedRewards> TimedRewards::instance;

std::string TimedRewards::ClaimedKey(int index) { return "TimedRewards." + std::to_string(index) + ".Claimed"; }

void TimedRewards::OnCreated() {
  instance = this;
  const int64_t now = WallClock::Now();
  Prefs::Batch starts;
  for (int i = 0; i < static_cast<int>(rewards.size()); ++i) WaitStart(i, now);
}

const TimedPrize* TimedRewards::GetPrize(int index) const {
  if (index < 0 || index >= static_cast<int>(rewards.size())) return nullptr;
  return &rewards[static_cast<size_t>(index)];
}

int64_t TimedRewards::WaitStart(int index, int64_t now) {
  const std::string key = ClaimedKey(index);
  const std::string stored = Prefs::GetString(key);
  int64_t start = 0;
  const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), start);
  // The whole text must be one number: an empty, partly numeric or overflowing value counts as
  // never claimed.
  const bool read = error == std::errc() && end == stored.data() + stored.size() && !stored.empty();
  if (read && start <= now) return start;
  if (read) Log::Info("timed prizes: prize ", index, " was claimed later than now (clock set back); its wait starts now");
  Prefs::SetString(key, std::to_string(now));
  return now;
}

int64_t TimedRewards::SecondsLeft(int index) {
  const TimedPrize* prize = GetPrize(index);
  if (!prize) return 0;
  const int64_t now = WallClock::Now();
  const int64_t wait = std::max(0, prize->waitSeconds);
  // With a wait of 600 begun at 1000, 150 seconds are left at 1450 and 0 at 1700.
  return std::clamp<int64_t>(WaitStart(index, now) + wait - now, 0, wait);
}

// SecondsLeft also gives 0 for an index outside the list, so the prize itself is checked first.
bool TimedRewards::CanClaim(int index) { return GetPrize(index) && SecondsLeft(index) == 0; }

bool TimedRewards::AnyDue() {
  for (int i = 0; i < static_cast<int>(rewards.size()); ++i) {
    if (CanClaim(i)) return true;
  }
  return false;
}

bool TimedRewards::ClaimPrize(int index) {
  if (!CanClaim(index)) return false;
  // The new wait and whatever the listeners credit for the prize are saved as one.
  Prefs::Batch claim;
  // The wait restarts before the event, so a listener claiming again is refused unless the wait is
  // zero.
  Prefs::SetString(ClaimedKey(index), std::to_string(WallClock::Now()));
  onClaimPrize.Invoke(index);
  return true;
}

TARVELO_REGISTER(TimedRewards) {
  TARVELO_FIELDS(rewards, onClaimPrize);
  t.Operation("ClaimPrize", &TimedRewards::ClaimPrize);
}

}  // namespace tarvelo
