#pragma once
// The device's calendar clock (seconds since 1970, UTC) as the game reads it for prizes and
// event times. Tests and play scripts move it (`clock-shift`) and may fix the time zone, so a
// day, a missed day or a clock set back can be played in seconds. Frame time (Time) is another
// clock and never moves with this one. Safe from any thread.
#include <cstdint>
#include <optional>

namespace tarvelo {

class WallClock {
 public:
  // Now, in whole seconds since 1970-01-01 UTC, moved by the shift.
  static int64_t Now();
  // Now in milliseconds, for event times.
  static int64_t NowMillis();

  // Moves the clock by `seconds` (negative moves it back); shifts add up.
  static void Shift(int64_t seconds);
  static int64_t ShiftSeconds();

  // Stops the clock where it is (shifts still move it), or lets it run again from there: a test
  // that counts seconds is not upset by the ones its own run takes.
  static void Hold(bool held);

  // The local time zone's distance from UTC at `utc`, in seconds (east positive). The system's
  // zone unless one is fixed.
  static int ZoneOffset(int64_t utc);
  static void FixZone(std::optional<int> offsetSeconds);

  // The local calendar day of `utc`, counted from 1970-01-01: the same number all day long,
  // one more after local midnight.
  static int64_t LocalDay(int64_t utc);
  // When local day `day` begins, in UTC seconds (the zone as it is at that moment's eve).
  static int64_t LocalDayStart(int64_t day);

  // Back to the device's own clock and zone (runtime reset).
  static void Reset();
};

}  // namespace tarvelo
