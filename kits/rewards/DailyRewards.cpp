/*
 * Works out from the stored day and index whether a prize is due, which one it is and how much of
 * the row is done. Each question about the row reads the clock and the settings store afresh, so
 * the answers change at midnight without any update step. Those questions also settle a clock set
 * back first, which means that merely asking can write to the store.
 */
#include "kits/rewards/DailyRewards.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"

namespace tarvelo {

SingleInstance<DailyRewards> DailyRewards::instance;

void DailyRewards::OnCreated() { instance = this; }

const RewardPrize* DailyRewards::GetPrize(int day) const {
  if (day < 0 || day >= static_cast<int>(rewards.size())) return nullptr;
  return &rewards[static_cast<size_t>(day)];
}

// Must run before the stored day is compared with today. With 20000 stored and today 19990, it
// stores 19990, so the next claim opens on 19991 instead of 20001.
void DailyRewards::Settle(int64_t today) {
  if (Prefs::HasKey(kLastDayKey) && Prefs::GetInt(kLastDayKey) > today) {
    Log::Info("daily prizes: the last claim is later than today (clock set back); the row waits a day");
    Prefs::SetInt(kLastDayKey, static_cast<int>(today));
  }
}

bool DailyRewards::CanClaim() {
  if (rewards.empty()) return false;
  const int64_t today = WallClock::LocalDay(WallClock::Now());
  Settle(today);
  return !Prefs::HasKey(kLastDayKey) || Prefs::GetInt(kLastDayKey) < today;
}

int DailyRewards::CurrentDay() {
  const int n = static_cast<int>(rewards.size());
  if (n == 0) return -1;
  const int64_t today = WallClock::LocalDay(WallClock::Now());
  Settle(today);
  if (!Prefs::HasKey(kLastDayKey)) return 0;
  const int64_t last = Prefs::GetInt(kLastDayKey);
  if (today > last + 1) return 0;  // a day was missed: the row starts again
  const int next = Prefs::GetInt(kNextKey);
  return next >= 0 && next < n ? next : 0;  // a row past a shortened list starts again too
}

int DailyRewards::ClaimedInRow() {
  const int n = static_cast<int>(rewards.size());
  if (n == 0 || !Prefs::HasKey(kLastDayKey)) return 0;
  const int64_t today = WallClock::LocalDay(WallClock::Now());
  Settle(today);
  const int64_t last = Prefs::GetInt(kLastDayKey);
  // The clamp covers a list shortened since the last claim: a stored 5 with 3 prizes left counts
  // as 3.
  const int next = std::clamp(Prefs::GetInt(kNextKey), 0, n);
  if (last == today) return next == 0 ? n : next;  // today's claim ended the row: all of it shows
  if (last + 1 == today) return next;
  return 0;
}

int64_t DailyRewards::SecondsToNext() {
  if (rewards.empty() || CanClaim()) return 0;
  const int64_t now = WallClock::Now();
  const int64_t due = WallClock::LocalDayStart(WallClock::LocalDay(now) + 1);
  // Never reports more than one day, even where a local day lasts 25 hours.
  return std::clamp<int64_t>(due - now, 0, 86400);
}

bool DailyRewards::ClaimPrize() {
  if (!CanClaim()) return false;
  // Taken before the writes below, after which CurrentDay would already answer with the following
  // prize.
  const int day = CurrentDay();
  const int64_t today = WallClock::LocalDay(WallClock::Now());
  // The row and whatever the listeners credit for it are saved as one.
  Prefs::Batch claim;
  Prefs::SetInt(kLastDayKey, static_cast<int>(today));
  // Wraps after the last prize: with 7 prizes, day 6 stores 0. The size isn't zero here, as
  // CanClaim refuses an empty list.
  Prefs::SetInt(kNextKey, (day + 1) % static_cast<int>(rewards.size()));
  onClaimPrize.Invoke(day);
  return true;
}

TARVELO_REGISTER(DailyRewards) {
  TARVELO_FIELDS(rewards, onClaimPrize);
  t.Operation("ClaimPrize", &DailyRewards::ClaimPrize);
}

}  // namespace tarvelo
