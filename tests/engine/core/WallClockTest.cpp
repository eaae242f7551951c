// The movable calendar clock: shifts add up and a reset undoes them; local days follow the zone.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/core/WallClock.h"

namespace tarvelo {
namespace {

TEST(WallClock, ShiftsAddUpAndAResetGoesBackToTheDevice) {
  const int64_t device = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
  // 36 hours forward and 12 back leave 24; the tolerance of 2 seconds covers time passing between
  // the two clock readings.
  WallClock::Shift(36 * 3600);
  WallClock::Shift(-12 * 3600);
  EXPECT_NEAR(static_cast<double>(WallClock::Now() - device), 24 * 3600, 2);
  // Two separate readings may fall on either side of a second's turn, hence the 1.
  EXPECT_NEAR(static_cast<double>(WallClock::NowMillis() / 1000 - WallClock::Now()), 0, 1);
  Runtime::Reset();
  EXPECT_EQ(WallClock::ShiftSeconds(), 0);
  EXPECT_NEAR(static_cast<double>(WallClock::Now() - device), 0, 2);
}

TEST(WallClock, AHeldClockStandsStillButStillShifts) {
  WallClock::Hold(true);
  const int64_t held = WallClock::NowMillis();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(WallClock::NowMillis(), held);
  WallClock::Shift(60);
  // The shift is in seconds and the reading in milliseconds, so 60 moves a held clock by exactly
  // 60000.
  EXPECT_EQ(WallClock::NowMillis(), held + 60000);
  WallClock::Hold(false);
  EXPECT_NEAR(static_cast<double>(WallClock::NowMillis() - held), 60000, 1500) << "it goes on from where it stood";
}

TEST(WallClock, LocalDaysTurnAtLocalMidnight) {
  struct Case {
    int zone;
    int64_t utc;
    int64_t day;
  };
  const int64_t d = 20000;  // a day since 1970
  // East of UTC the local day starts earlier: with a zone of 2 hours, day 20000 begins 7200
  // seconds before its UTC midnight, and one second less is still day 19999. Second -1 must give
  // day -1, which needs rounding down; plain integer division would give 0.
  const Case cases[] = {
      {0, d * 86400, d},                      {0, d * 86400 - 1, d - 1},
      {2 * 3600, d * 86400 - 2 * 3600, d},    {2 * 3600, d * 86400 - 2 * 3600 - 1, d - 1},
      {-5 * 3600, d * 86400 + 5 * 3600, d},   {-5 * 3600, d * 86400 + 5 * 3600 - 1, d - 1},
      {0, -1, -1},
  };
  for (const Case& c : cases) {
    WallClock::FixZone(c.zone);
    EXPECT_EQ(WallClock::LocalDay(c.utc), c.day) << "zone " << c.zone << " at " << c.utc;
    EXPECT_EQ(WallClock::LocalDay(WallClock::LocalDayStart(c.day)), c.day);
    // Together with the check above, this pins the start to the day's very first second.
    EXPECT_EQ(WallClock::LocalDay(WallClock::LocalDayStart(c.day) - 1), c.day - 1);
  }
}

}  // namespace
}  // namespace tarvelo
