// Daily and timed prizes on the movable clock: the row across days, missed days, the clock set
// back and forward, a zone change, waits across restarts, and indices outside the lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/WallClock.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kits/rewards/DailyRewards.h"
#include "kits/rewards/DailyRewardsScreen.h"
#include "kits/rewards/RewardsBadge.h"
#include "kits/rewards/TimedRewards.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;
// The clock works in seconds, and so do the constants here.
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
// Noon, local and UTC alike (the zone is fixed at UTC unless a case moves it).
constexpr int64_t kNoon = 20000 * kDay + 12 * kHour;

// WallClock::Shift moves the clock by a difference, so an absolute time is set by shifting from
// the present one. Repeated shifts add up.
void SetClock(int64_t utc) { WallClock::Shift(utc - WallClock::Now()); }

// Gives each test its own data folder and a held clock at noon UTC. Prizes claimed through the
// helpers below are collected in `claims`.
class Rewards : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarvelo-rewards-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // buffer, and `dir` is taken from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetDataFolder(dir.string());
    WallClock::FixZone(0);
    // Held before it is set: the tests compare exact seconds, which a running clock could change
    // between two lines.
    WallClock::Hold(true);
    SetClock(kNoon);
  }
  void TearDown() override {
    Runtime::Reset();
    Prefs::Close();
    Application::SetDataFolder("");
    fs::remove_all(dir);
  }

  // The object is left inactive so a caller can fill in lists and listeners before the component
  // starts. The caller must activate it.
  template <class T>
  T* Make(const char* name) {
    GameObject* o = CreateObject(name);
    o->SetActive(false);
    return o->AddComponent<T>();
  }
  // Prize i pays 100 * (i + 1), so three prizes pay 100, 200 and 300. The listener records the
  // zero-based index of each claim.
  DailyRewards* Daily(int prizes) {
    auto* daily = Make<DailyRewards>("Daily");
    for (int i = 0; i < prizes; ++i) daily->rewards.push_back({"coins", 100 * (i + 1), ""});
    daily->onClaimPrize.AddListener([this](int day) { claims.push_back(day); });
    daily->gameObject().SetActive(true);
    return daily;
  }
  // Two prizes with different waits, 600 and 3600 seconds, so a test can tell whether claiming one
  // disturbs the other.
  TimedRewards* Timed() {
    auto* timed = Make<TimedRewards>("Timed");
    timed->rewards = {TimedPrize{{"coins", 100, ""}, 600}, TimedPrize{{"keys", 3, ""}, 3600}};
    timed->onClaimPrize.AddListener([this](int index) { claims.push_back(index); });
    timed->gameObject().SetActive(true);
    return timed;
  }

  fs::path dir;
  std::vector<int> claims;
};

// Each step moves the clock (seconds, or fixes a zone), then claims; `gives` is the prize the
// claim gave, -1 for a claim refused.
struct Step {
  int64_t move;
  int gives;
  // Seconds east of UTC, set afresh at each step. A step that leaves it out goes back to UTC,
  // which is why the westward case repeats its zone.
  int zone = 0;
};

TEST_F(Rewards, TheDailyRowMovesOnDayByDayAndStartsAgainAfterAMissOrItsEnd) {
  struct Case {
    const char* what;
    int prizes;
    std::vector<Step> steps;
  };
  // Days are local calendar days, not 24-hour spans. In the eastward case 23:30 becomes 01:30 of
  // the next day, so prize 1 falls due with no time passed. In the westward case 03:00 on day
  // 20000 becomes 20:00 on day 19999: the claim is refused, and a day later prize 1 is due
  // although the date is again that of the first claim.
  const Case cases[] = {
      {"consecutive days, one claim a day", 7, {{0, 0}, {0, -1}, {kDay, 1}, {kHour, -1}, {kDay, 2}}},
      {"a missed day", 7, {{0, 0}, {kDay, 1}, {2 * kDay, 0}, {kDay, 1}}},
      {"the last prize", 3, {{0, 0}, {kDay, 1}, {kDay, 2}, {kDay, 0}}},
      {"just past midnight is the next day", 7, {{0, 0}, {12 * kHour, 1}}},
      {"clock set back: nothing due, the row waits a day", 7, {{0, 0}, {kDay, 1}, {-3 * kDay, -1}, {kDay, 2}}},
      {"clock moved forward over a day", 7, {{0, 0}, {kDay, 1}, {3 * kDay, 0}}},
      {"zone moved east past midnight", 7, {{11 * kHour + 1800, 0}, {0, 1, 2 * 3600}}},
      {"zone moved west back a day", 7, {{-11 * kHour, 0, 2 * 3600}, {0, -1, -5 * 3600}, {kDay, 1, -5 * 3600}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored progress outlives the component, so each case clears it before making a new one.
    Prefs::DeleteAll();
    WallClock::FixZone(0);
    SetClock(kNoon);
    claims.clear();
    DailyRewards* daily = Daily(c.prizes);
    std::vector<int> got;
    for (const Step& s : c.steps) {
      WallClock::FixZone(s.zone);
      WallClock::Shift(s.move);
      // Read before the claim, since a successful claim moves the row on. It must name the prize
      // the listener then reports.
      const int before = daily->CurrentDay();
      const bool ok = daily->ClaimPrize();
      got.push_back(ok ? claims.back() : -1);
      if (ok) {
        EXPECT_EQ(before, claims.back());
      }
      // Holds after both outcomes: either today's prize has just been taken, or the claim was
      // refused because none was due. The wait is then more than zero and at most one day.
      EXPECT_FALSE(daily->CanClaim());
      EXPECT_GT(daily->SecondsToNext(), 0);
      EXPECT_LE(daily->SecondsToNext(), kDay);
    }
    std::vector<int> want;
    for (const Step& s : c.steps) want.push_back(s.gives);
    EXPECT_EQ(got, want);
    daily->gameObject().SetActive(false);
    DestroyImmediate(&daily->gameObject());
  }
}

TEST_F(Rewards, TheDailyRowIsStoredBeforeTheClaimIsTold) {
  DailyRewards* daily = Daily(7);
  int storedNext = -1;
  // The listener runs inside ClaimPrize, so it sees what is stored at that moment. The starting -1
  // would remain if it were not called.
  daily->onClaimPrize.AddListener([&](int) { storedNext = Prefs::GetInt(DailyRewards::kNextKey); });
  ASSERT_TRUE(daily->ClaimPrize());
  EXPECT_EQ(storedNext, 1);
  EXPECT_EQ(Prefs::GetInt(DailyRewards::kLastDayKey), 20000);
}

TEST_F(Rewards, AStoredRowPastAShortenedListStartsAgain) {
  // The last claim was yesterday, so the row would go on at index 9. With three prizes that lies
  // past the end, and index 0 is expected instead.
  Prefs::SetInt(DailyRewards::kLastDayKey, 19999);
  Prefs::SetInt(DailyRewards::kNextKey, 9);
  DailyRewards* daily = Daily(3);
  EXPECT_EQ(daily->CurrentDay(), 0);
  EXPECT_TRUE(daily->ClaimPrize());
  EXPECT_EQ(claims, std::vector<int>{0});
  EXPECT_EQ(daily->GetPrize(3), nullptr);
  EXPECT_EQ(daily->GetPrize(-1), nullptr);
  ASSERT_NE(daily->GetPrize(2), nullptr);
  EXPECT_EQ(daily->GetPrize(2)->reward, 300);
}

// Activating the component for the first time starts both waits, so nothing is due until a full
// wait has passed.
TEST_F(Rewards, TimedWaitsCountFromTheFirstRunAndTheLastClaimAcrossRestarts) {
  TimedRewards* timed = Timed();
  EXPECT_EQ(timed->SecondsLeft(0), 600);
  EXPECT_FALSE(timed->ClaimPrize(0));
  WallClock::Shift(599);
  EXPECT_EQ(timed->SecondsLeft(0), 1);
  WallClock::Shift(1);
  EXPECT_TRUE(timed->ClaimPrize(0));
  EXPECT_FALSE(timed->ClaimPrize(0)) << "a second press at once";
  EXPECT_EQ(timed->SecondsLeft(0), 600);
  // Prize 1 has waited 600 of its 3600 seconds, and the claim of prize 0 left that alone.
  EXPECT_EQ(timed->SecondsLeft(1), 3000);

  // A restart keeps both waits where they were.
  WallClock::Shift(300);
  // Destroying and remaking the component stands for a restart: the new one can know the waits
  // only from what was stored. After 300 more seconds, 600 becomes 300 and 3000 becomes 2700.
  DestroyImmediate(&timed->gameObject());
  timed = Timed();
  EXPECT_EQ(timed->SecondsLeft(0), 300);
  EXPECT_EQ(timed->SecondsLeft(1), 2700);
  EXPECT_EQ(claims, std::vector<int>{0});
}

TEST_F(Rewards, AClockSetBackWaitsAtMostOneFullWaitAndNeverPaysTwice) {
  struct Case {
    const char* what;
    int64_t back;
  };
  for (const Case& c : {Case{"an hour", kHour}, Case{"three days", 3 * kDay}, Case{"a minute", 60}}) {
    SCOPED_TRACE(c.what);
    Prefs::DeleteAll();
    SetClock(kNoon);
    claims.clear();
    TimedRewards* timed = Timed();
    WallClock::Shift(kHour);
    ASSERT_TRUE(timed->ClaimPrize(0));
    ASSERT_TRUE(timed->ClaimPrize(1));
    // The stored claims now lie in the future. A minute back, plain subtraction would leave 660
    // seconds for prize 0, more than its full wait of 600.
    WallClock::Shift(-c.back);
    for (int i = 0; i < 2; ++i) {
      EXPECT_FALSE(timed->ClaimPrize(i));
      EXPECT_GT(timed->SecondsLeft(i), 0);
      EXPECT_LE(timed->SecondsLeft(i), timed->rewards[static_cast<size_t>(i)].waitSeconds);
    }
    // In the one-minute case this is just 540 seconds after the first claim, yet the prize is due:
    // its wait has to run from the set-back time, not from the old claim.
    WallClock::Shift(600);
    EXPECT_TRUE(timed->ClaimPrize(0));
    EXPECT_EQ(claims, (std::vector<int>{0, 1, 0}));
    DestroyImmediate(&timed->gameObject());
  }
}

TEST_F(Rewards, AClockMovedForwardLetsEveryPrizeFallDue) {
  TimedRewards* timed = Timed();
  EXPECT_FALSE(timed->AnyDue());
  WallClock::Shift(kDay);
  EXPECT_TRUE(timed->CanClaim(0));
  EXPECT_TRUE(timed->CanClaim(1));
  EXPECT_TRUE(timed->ClaimPrize(1));
  // Prize 0 is still unclaimed, so taking prize 1 must not clear the due state.
  EXPECT_TRUE(timed->AnyDue());
}

TEST_F(Rewards, IndicesOutsideTheTimedListAreRefused) {
  TimedRewards* timed = Timed();
  // Both real prizes are due by now, so a refusal below comes from the index and not from a wait.
  // Index 2 is the first past the end.
  WallClock::Shift(kDay);
  for (int index : {-1, 2, 99}) {
    EXPECT_EQ(timed->GetPrize(index), nullptr);
    EXPECT_FALSE(timed->ClaimPrize(index));
    // Zero is also the answer for an index outside the list, so zero seconds left does not by
    // itself mean a prize can be claimed.
    EXPECT_EQ(timed->SecondsLeft(index), 0);
  }
  EXPECT_TRUE(claims.empty());
}

TEST_F(Rewards, AnUnreadableStoredClaimStartsItsWaitNow) {
  // Stored before the component is made, so that it meets the bad text when it starts. A full wait
  // is expected, not a prize due at once.
  Prefs::SetString(TimedRewards::ClaimedKey(0), "soon");
  TimedRewards* timed = Timed();
  EXPECT_EQ(timed->SecondsLeft(0), 600);
}

TEST_F(Rewards, TheDailyScreenShowsTicksTheDueMarkAndTheTimeToTheNext) {
  DailyRewards* daily = Daily(3);
  GameObject* screenObject = CreateObject("Screen");
  screenObject->SetActive(false);
  auto* screen = screenObject->AddComponent<DailyRewardsScreen>();
  std::vector<GameObject*> ticks, marks;
  for (int i = 0; i < 3; ++i) {
    GameObject* slot = CreateObject("Slot" + std::to_string(i));
    ticks.push_back(CreateObject("Tick", &slot->transform()));
    marks.push_back(CreateObject("Mark", &slot->transform()));
    screen->days.push_back({slot->AddComponent<Text>(), {}, ticks.back(), marks.back()});
  }
  auto* button = CreateObject("Claim")->AddComponent<Button>();
  screen->claimButton = button;
  screen->nextText = CreateObject("Next")->AddComponent<Text>();
  screenObject->SetActive(true);

  // Refreshes the screen and compares each slot. A `mark` of -1 matches no slot, so all marks must
  // then be hidden.
  auto shown = [&](std::vector<bool> want, int mark) {
    screen->Refresh();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ticks[static_cast<size_t>(i)]->activeSelf(), want[static_cast<size_t>(i)]) << "tick " << i;
      EXPECT_EQ(marks[static_cast<size_t>(i)]->activeSelf(), i == mark) << "mark " << i;
    }
  };
  // Checked before the first explicit Refresh, so activating the screen must already have filled
  // in the amounts.
  EXPECT_EQ(screen->days[1].amount->text, "200");
  shown({false, false, false}, 0);
  EXPECT_TRUE(button->interactable);
  screen->Claim();
  shown({true, false, false}, -1);
  EXPECT_FALSE(button->interactable);
  // The next prize comes at local midnight, 12 hours after the noon claim.
  EXPECT_EQ(screen->nextText->text, "Next prize in 12:00:00");
  WallClock::Shift(kDay);
  shown({true, false, false}, 1);
  // The second day passes unclaimed. The claim on the third day gives prize 0 again, which leaves
  // the first tick alone.
  WallClock::Shift(kDay);
  screen->Claim();
  shown({true, false, false}, -1);
  EXPECT_EQ(claims, (std::vector<int>{0, 0})) << "day 2 came a day late: the row started again";
  (void)daily;
}

TEST_F(Rewards, TheDailyScreenOpensItselfOnceADayWhileDueAfterAFirstClaim) {
  DailyRewards* daily = Daily(7);
  GameObject* screen = CreateObject("Screen");
  screen->SetActive(false);
  GameObject* badge = CreateObject("Badge");
  auto* watch = CreateObject("Button")->AddComponent<RewardsBadge>();
  watch->badge = badge;
  watch->openWhenDue = screen;
  watch->Refresh();
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_FALSE(screen->activeSelf()) << "a first run finds the button by itself";
  daily->ClaimPrize();
  watch->Refresh();
  EXPECT_FALSE(badge->activeSelf());
  WallClock::Shift(kDay);
  watch->Refresh();
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_TRUE(screen->activeSelf());
  // Closes the screen as a player would, with the prize still due. Another Refresh on the same day
  // must leave it closed.
  screen->SetActive(false);
  watch->Refresh();
  EXPECT_FALSE(screen->activeSelf()) << "once a day";
}

}  // namespace
}  // namespace tarvelo
